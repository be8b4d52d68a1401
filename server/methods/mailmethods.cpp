/*
 * Holds the remote methods of the mail forms: the caller's account data and the two mail requests,
 * which are stored in the outbox rather than sent here. Both mail handlers first check their
 * required texts, then build the mail through mailOf. mailOf checks that idsi is the caller's own
 * machine, takes the sender data from the logged-in user record and lays out one captioned body
 * line per kBodyFields entry. Each handler then picks the recipient and stores the mail with
 * storeMail. MobilCariBilgisiGetir copies the user record and, when the user has an account, that
 * account's details and totals.
 */
#include "mailmethods.h"

#include "access.h"
#include "server/accounting/bookarithmetic.h"
#include "server/storage/accountingstore.h"
#include "server/storage/userstore.h"

#include <QDateTime>

namespace ravel::server {

namespace {

// The texts both mail methods share, in argument order, each with its
// caption in the mail's body; the subject (baslik) heads the mail instead.
struct MailField {
    // The argument name read with Arguments::text, so it must be a string parameter of every
    // method that builds a mail, or the read throws std::logic_error.
    const char *param;
    const char *caption;
};
// The array order is the order of the body lines; for example, the first line reads "Bilgisayar
// ID: " followed by the idsi text.
const MailField kBodyFields[] = {
    {"idsi", "Bilgisayar ID"}, {"firmaadi", "Firma Adı"}, {"adres1", "Adres"},
    {"adres2", "Adres2"}, {"ilce", "İlçe"}, {"sehir", "Şehir"}, {"telefon", "Telefon"}, {"fax", "Fax"},
    {"vd", "Vergi Dairesi"}, {"vn", "Vergi No"}, {"yetkili", "Yetkili"}, {"kullaniciadi", "Kullanıcı Adı"},
    {"sifre", "Şifre"}, {"mail", "Mail"}, {"kargoambar", "Kargo Ambar"},
};

// The caller's own workstation: nobody asks or mails in another's name.
const TSonucBilgisi &requireOwnMachine(const CallContext &context, const QString &machineId)
{
    // The comparison is exact, so an ID that differs only in case or surrounding spaces is
    // refused.
    const TSonucBilgisi &user = requireUser(context);
    if (machineId != user.BILGISAYARID)
        throw MethodError(QStringLiteral("Bu bilgisayar kimliği adına işlem yapma yetkiniz yok."));
    return user;
}

// Trims before testing, so a text of spaces alone counts as empty and throws the given message.
void requireFilled(const Arguments &a, const char *param, const QString &message)
{
    if (a.text(param).trimmed().isEmpty())
        throw MethodError(message);
}

// A plain mail never carries the dealer's password out of the server: it
// travels as ordinary mail. A password request carries the one asked for.
enum class Password { Masked, Shown };

// Records the method name with each mail so the outbox shows which request made it. A blank or
// all-space mail argument falls back to the user's own address for replies.
OutboxMail mailOf(CallContext &context, const Arguments &a, Password password)
{
    const TSonucBilgisi &user = requireOwnMachine(context, a.text("idsi"));
    OutboxMail mail;
    mail.createdAt = QDateTime::currentDateTimeUtc();
    mail.method = a.method();
    mail.machineId = user.BILGISAYARID;
    mail.user = user.Sirano;
    mail.account = user.CARINO;
    mail.subject = a.text("baslik");
    const QString replyTo = a.text("mail").trimmed();
    mail.replyTo = replyTo.isEmpty() ? user.Kullanicimail : replyTo;
    QStringList body;
    for (const MailField &f : kBodyFields) {
        // Only the sifre line is masked, and only for Masked; with Shown the typed password goes
        // into the body as it is.
        const bool masked = password == Password::Masked && qstrcmp(f.param, "sifre") == 0;
        body.append(QString::fromUtf8(f.caption) + QStringLiteral(": ")
                    + (masked ? QStringLiteral("******") : a.text(f.param)));
    }
    // The lines are joined by LF with no trailing newline, so MailGonserCariNormal starts its
    // message text with its own newline.
    mail.body = body.join(QLatin1Char('\n'));
    return mail;
}

// The one place where both mail handlers hand a mail to the outbox.
void storeMail(CallContext &context, const OutboxMail &mail)
{
    context.storage.accounting().addOutboxMail(mail);
}

} // namespace

MethodResult MobilCariBilgisiGetir(CallContext &context, const Arguments &args)
{
    // This method reads its machine ID from _idsi; the sirano argument is not read here.
    const TSonucBilgisi &user = requireOwnMachine(context, args.text("_idsi"));
    TMobilCariBilgisi info;
    info.BILGISAYARID = user.BILGISAYARID;
    info.KULLANICIADI = user.ADI;
    info.SIFRE = user.SIFRE;
    info.MAIL = user.Kullanicimail;
    info.SATICIADI = user.SaticiAdi;
    info.SATICIMAIL = user.SaticiMail;
    info.SATICITELEFON = user.SaticiTelefon;
    // A user with CARINO 0, or whose account is not found, gets every account field, including the
    // totals, at its default.
    if (const std::optional<Account> a = user.CARINO ? context.storage.users().account(user.CARINO) : std::nullopt) {
        info.CARINO = a->number;
        info.CARIKOD = a->code;
        info.CARIADI = a->name;
        info.ADRES1 = a->address1;
        info.ADRES2 = a->address2;
        info.ILCE = a->district;
        info.SEHIR = a->city;
        info.ULKE = QStringLiteral("TÜRKİYE");
        info.TEL1 = a->phone1;
        info.TEL2 = a->phone2;
        info.FAX1 = a->fax1;
        info.GSM = a->gsm;
        info.EMAIL = a->email;
        info.VERGIDAIRESI = a->taxOffice;
        info.VERGINO = a->taxNumber;
        info.YETKILI = a->contact;
        // The totals come from every movement of the account with no date limit. The promotion
        // methods, by contrast, pass today's date when they read movements.
        const AccountTotals totals = accountTotals(context.storage.accounting().movements(a->number));
        info.TLBORC = totals.debit;
        info.TLALACAK = totals.credit;
        info.TLBAKIYE = totals.balance;
    }
    return {WireValue::obj(Marshal(info)), {}};
}

// The filled checks run before mailOf, so a blank field is reported before the machine ID is
// checked.
MethodResult MailGonserCari(CallContext &context, const Arguments &a)
{
    requireFilled(a, "firmaadi", QStringLiteral("Firma Adı boş olamaz."));
    requireFilled(a, "kullaniciadi", QStringLiteral("Kullanıcı adı boş olamaz."));
    requireFilled(a, "sifre", QStringLiteral("Şifre boş olamaz."));
    requireFilled(a, "mail", QStringLiteral("Mail adresi boş olamaz."));
    OutboxMail mail = mailOf(context, a, Password::Shown);
    // The recipient is the firm's mail setting, or kDefaultFirmMail when that setting is absent.
    mail.recipient = context.storage.setting(QStringLiteral("firm_mail"), kDefaultFirmMail);
    storeMail(context, mail);
    return {WireValue::int32(1), {}};
}

MethodResult MailGonserCariNormal(CallContext &context, const Arguments &a)
{
    requireFilled(a, "baslik", QStringLiteral("Mail başlığı boş olamaz."));
    requireFilled(a, "konu", QStringLiteral("Mail metni boş olamaz."));
    OutboxMail mail = mailOf(context, a, Password::Masked);
    // The representative's address comes from the logged-in user record; when it is blank the mail
    // goes to the firm address instead.
    const QString representative = requireUser(context).SaticiMail;
    mail.recipient = representative.isEmpty() ? context.storage.setting(QStringLiteral("firm_mail"), kDefaultFirmMail)
                                              : representative;
    // Lines end in LF alone, so that no bare CR reaches a listing of the outbox.
    QString message = a.text("konu");
    // CRLF is replaced before lone CR, so "a\r\nb" becomes "a\nb" and not "a\n\nb".
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    mail.body += QStringLiteral("\nMesaj: ") + message;
    storeMail(context, mail);
    return {WireValue::int32(1), {}};
}

// Each name must be in the catalogue and registered once, or MethodRegistry::add throws.
void registerMailMethods(MethodRegistry &registry)
{
    registry.add(QStringLiteral("MobilCariBilgisiGetir"), MobilCariBilgisiGetir);
    registry.add(QStringLiteral("MailGonserCari"), MailGonserCari);
    registry.add(QStringLiteral("MailGonserCariNormal"), MailGonserCariNormal);
}

} // namespace ravel::server
