#include "mailmethods.h"

#include "server/access.h"
#include "server/accounting/bookarithmetic.h"
#include "server/storage/accountingstore.h"

#include <QDateTime>

namespace ravel::server {

namespace {

const QString kDistributorMail = QStringLiteral("b2b@ravelotomotiv.com.tr");

// Captions of the 16 texts both mail methods share, in argument order.
const char *const kFieldCaptions[] = {
    "Bilgisayar ID", "Başlık", "Firma Adı", "Adres", "Adres2", "İlçe", "Şehir", "Telefon", "Fax",
    "Vergi Dairesi", "Vergi No", "Yetkili", "Kullanıcı Adı", "Şifre", "Mail", "Kargo Ambar",
};
constexpr int kSharedFields = 16;
enum Field { Idsi, Baslik, FirmaAdi = 2, KullaniciAdi = 12, Sifre = 13, Mail = 14, Konu = 16 };

QString text(const QList<WireValue> &args, int i) { return args.at(i).scalar.toString(); }

// The caller's own workstation: nobody asks or mails in another's name.
const TSonucBilgisi &requireOwnMachine(const CallContext &context, const QString &machineId)
{
    const TSonucBilgisi &user = requireUser(context);
    if (machineId != user.BILGISAYARID)
        throw MethodError(QStringLiteral("Bu bilgisayar kimliği adına işlem yapma yetkiniz yok."));
    return user;
}

void requireFilled(const QList<WireValue> &args, int field, const QString &message)
{
    if (text(args, field).trimmed().isEmpty())
        throw MethodError(message);
}

OutboxMail mailOf(CallContext &context, const QList<WireValue> &args, const QString &method)
{
    const TSonucBilgisi &user = requireOwnMachine(context, text(args, Idsi));
    OutboxMail mail;
    mail.createdAt = QDateTime::currentDateTimeUtc();
    mail.method = method;
    mail.machineId = user.BILGISAYARID;
    mail.user = user.Sirano;
    mail.account = user.CARINO;
    mail.subject = text(args, Baslik);
    mail.replyTo = text(args, Mail).trimmed().isEmpty() ? user.Kullanicimail : text(args, Mail).trimmed();
    QStringList body;
    for (int i = 0; i < kSharedFields; ++i) {
        if (i != Baslik)
            body.append(QString::fromUtf8(kFieldCaptions[i]) + QStringLiteral(": ") + text(args, i));
    }
    mail.body = body.join(QLatin1Char('\n'));
    return mail;
}

void storeMail(CallContext &context, const OutboxMail &mail)
{
    context.storage.accounting().addOutboxMail(mail);
}

} // namespace

MethodResult MobilCariBilgisiGetir(CallContext &context, const QList<WireValue> &args)
{
    const TSonucBilgisi &user = requireOwnMachine(context, text(args, 1));
    TMobilCariBilgisi info;
    info.BILGISAYARID = user.BILGISAYARID;
    info.KULLANICIADI = user.ADI;
    info.SIFRE = user.SIFRE;
    info.MAIL = user.Kullanicimail;
    info.SATICIADI = user.SaticiAdi;
    info.SATICIMAIL = user.SaticiMail;
    info.SATICITELEFON = user.SaticiTelefon;
    if (const std::optional<Account> a = user.CARINO ? context.storage.account(user.CARINO) : std::nullopt) {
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
        const AccountTotals totals = accountTotals(context.storage.accounting().movements(a->number));
        info.TLBORC = totals.debit;
        info.TLALACAK = totals.credit;
        info.TLBAKIYE = totals.balance;
    }
    return {WireValue::obj(Marshal(info)), {}};
}

MethodResult MailGonserCari(CallContext &context, const QList<WireValue> &args)
{
    requireFilled(args, FirmaAdi, QStringLiteral("Firma Adı boş olamaz."));
    requireFilled(args, KullaniciAdi, QStringLiteral("Kullanıcı adı boş olamaz."));
    requireFilled(args, Sifre, QStringLiteral("Şifre boş olamaz."));
    requireFilled(args, Mail, QStringLiteral("Mail adresi boş olamaz."));
    OutboxMail mail = mailOf(context, args, QStringLiteral("MailGonserCari"));
    mail.recipient = context.storage.setting(QStringLiteral("firm_mail"), kDistributorMail);
    storeMail(context, mail);
    return {WireValue::int32(1), {}};
}

MethodResult MailGonserCariNormal(CallContext &context, const QList<WireValue> &args)
{
    requireFilled(args, Baslik, QStringLiteral("Mail başlığı boş olamaz."));
    requireFilled(args, Konu, QStringLiteral("Mail metni boş olamaz."));
    OutboxMail mail = mailOf(context, args, QStringLiteral("MailGonserCariNormal"));
    const QString representative = requireUser(context).SaticiMail;
    mail.recipient = representative.isEmpty() ? context.storage.setting(QStringLiteral("firm_mail"), kDistributorMail)
                                              : representative;
    // Lines end in LF alone, so that no bare CR reaches a listing of the outbox.
    QString message = text(args, Konu);
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    mail.body += QStringLiteral("\nMesaj: ") + message;
    storeMail(context, mail);
    return {WireValue::int32(1), {}};
}

void registerMailMethods(MethodRegistry &registry)
{
    registry.add(QStringLiteral("MobilCariBilgisiGetir"), MobilCariBilgisiGetir);
    registry.add(QStringLiteral("MailGonserCari"), MailGonserCari);
    registry.add(QStringLiteral("MailGonserCariNormal"), MailGonserCariNormal);
}

} // namespace ravel::server
