/*
 * Carries out the web host's form actions against the books, through a storage opened on first use
 * and kept afterwards. An access request becomes an outbox mail added inside a transaction, after
 * which the optional queued callback runs. The payment page's account lookup and the card payment
 * both use the aged balance up to today. A card payment checks the account, then the amount
 * against that balance, and books a collection and its receipt in one transaction, reporting the
 * outcome, document number and masked card in a TakenPayment.
 */
#include "webbooks.h"

#include "server/accounting/bookarithmetic.h"
#include "server/accounting/bookentries.h"
#include "server/storage/accountingstore.h"
#include "server/storage/userstore.h"

#include <QRandomGenerator>
#include <QStringList>

namespace ravel::server {

namespace {

const QString kDistributorMail = QStringLiteral("b2b@ravelotomotiv.com.tr");
const QString kRequestFormMethod = QStringLiteral("formmailgonder.aspx");

// The balance the payment page offers and checks: the statement's up to
// today, as CariDurumVer gives it.
double balanceOf(Storage &storage, int account)
{
    const QDate today = QDate::currentDate();
    return agedBalanceOf(storage.accounting().movements(account, today), today).balance;
}

} // namespace

Storage &StorageWebActions::storage()
{
    // The storage is opened on the first call and then kept, so every later call on this object
    // uses the same one.
    if (!m_storage)
        m_storage = m_provider.open();
    return *m_storage;
}

void StorageWebActions::queueAccessRequest(const AccessRequest &r)
{
    OutboxMail mail;
    mail.createdAt = QDateTime::currentDateTimeUtc();
    mail.method = kRequestFormMethod;
    mail.machineId = r.machineId;
    mail.account = r.account;
    // The recipient comes from the firm_mail setting, with the built-in distributor address as its
    // fallback; replies go to the requester's own mail.
    mail.recipient = storage().setting(QStringLiteral("firm_mail"), kDistributorMail);
    mail.replyTo = r.mail;
    mail.subject = QStringLiteral("B2B erişim isteği: ") + r.firmName;
    QString message = r.message;
    // CRLF is replaced first and lone CR second, so "a\r\nb\rc" becomes "a\nb\nc" and a CRLF does
    // not turn into two newlines.
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    mail.body = QStringList{
        QStringLiteral("Bilgisayar ID: ") + r.machineId,
        QStringLiteral("Kullanıcı: ") + r.userName,
        QStringLiteral("Cari No: ") + QString::number(r.account),
        QStringLiteral("Firma Adı: ") + r.firmName,
        QStringLiteral("Yetkili: ") + r.contact,
        QStringLiteral("Telefon: ") + r.phone,
        QStringLiteral("Mail: ") + r.mail,
        QStringLiteral("Şehir: ") + r.city,
        QStringLiteral("Mesaj: ") + message,
    }.join(QLatin1Char('\n'));
    // The mail is added inside a transaction, and the callback runs only after that returns, so a
    // woken sender can find the mail.
    storage().inTransaction([&] { storage().accounting().addOutboxMail(mail); });
    if (m_mailQueued)
        m_mailQueued();
}

std::optional<PayableAccount> StorageWebActions::payableAccount(int number)
{
    // An unknown account number yields nullopt; otherwise the number, the name and the aged
    // balance up to today.
    const std::optional<Account> account = storage().users().account(number);
    if (!account)
        return std::nullopt;
    return PayableAccount{account->number, account->name, balanceOf(storage(), number)};
}

TakenPayment StorageWebActions::takeCardPayment(const CardPayment &payment)
{
    TakenPayment taken;
    Storage &s = storage();
    s.inTransaction([&] {
        taken = {};   // again when the database runs the transaction again
        if (!s.users().account(payment.account)) {
            taken.outcome = TakenPayment::Outcome::UnknownAccount;
            return;
        }
        taken.balance = balanceOf(s, payment.account);
        // The amount is rounded to two places and must then be positive and at most the balance
        // plus half a cent. With a balance of 100.004, 100.00 passes and 100.01 does not (100.01 >
        // 100.009). Zero or negative amounts get the same AboveBalance outcome.
        const double amount = round2(payment.amount);
        if (amount <= 0 || amount > taken.balance + 0.005) {
            taken.outcome = TakenPayment::Outcome::AboveBalance;
            return;
        }
        const QDateTime now = QDateTime::currentDateTime();
        Collection c;
        c.account = payment.account;
        c.date = now.date();
        c.time = now.toString(QStringLiteral("HH:mm"));
        c.means = QStringLiteral("Kredi Kartı");
        c.dueDate = c.date;
        c.amount = amount;
        // The document number is SP followed by the local time down to the millisecond in the
        // yyMMddHHmmsszzz layout, fifteen digits in all.
        c.documentNo = QStringLiteral("SP") + now.toString(QStringLiteral("yyMMddHHmmsszzz"));
        c.description = QStringLiteral("Sanal POS ile kredi kartı ödemesi");
        const int id = bookCollection(s.accounting(), c);

        CardPaymentReceipt r;
        r.collection = id;
        r.paidAt = now;
        r.cardHolder = payment.cardHolder;
        r.maskedCardNumber = QStringLiteral("**** **** **** ") + payment.lastFourDigits;
        r.bankName = QStringLiteral("Ravel Sanal POS");
        // bounded(900000) gives 0 to 899999, so the authorization code always has six digits,
        // 100000 to 999999.
        r.authorizationCode = QString::number(100000 + QRandomGenerator::system()->bounded(900000));
        // The reference is VP and the collection id zero-padded to eight digits: id 42 gives
        // VP00000042.
        r.referenceNo = QStringLiteral("VP%1").arg(id, 8, 10, QLatin1Char('0'));
        taken.receiptNo = s.accounting().addCardPaymentReceipt(r);
        taken.documentNo = c.documentNo;
        taken.maskedCardNumber = r.maskedCardNumber;
    });
    // For an unknown account only the outcome is set; a refused amount also carries the balance.
    // The other fields stay at their defaults.
    return taken;
}

} // namespace ravel::server
