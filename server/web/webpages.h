#pragma once
// Pages of the demo web host as bytes, separate from the HTTP plumbing and
// from what the forms do. Every received or typed value is HTML-escaped
// before it is shown.

#include "webactions.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QUrlQuery>
#include <optional>

namespace ravel::server {

// Names of the form fields, shared by the pages and what reads the forms.
namespace field {
inline const QString carino = QStringLiteral("carino");
inline const QString kullanici = QStringLiteral("kullanici");
inline const QString id = QStringLiteral("id");
inline const QString sube = QStringLiteral("sube");
inline const QString firmasi = QStringLiteral("firmasi");
inline const QString bakiye = QStringLiteral("bakiye");
inline const QString firmName = QStringLiteral("firmaadi");
inline const QString contact = QStringLiteral("yetkili");
inline const QString phone = QStringLiteral("telefon");
inline const QString mail = QStringLiteral("mail");
inline const QString city = QStringLiteral("sehir");
inline const QString message = QStringLiteral("mesaj");
inline const QString amount = QStringLiteral("tutar");
inline const QString cardHolder = QStringLiteral("kartsahibi");
inline const QString cardNumber = QStringLiteral("kartno");
inline const QString expiry = QStringLiteral("sonkullanma");
inline const QString securityCode = QStringLiteral("cvc");
inline const QString token = QStringLiteral("islem");
} // namespace field

using PageFields = QHash<QString, QString>;

QByteArray homePage();
QByteArray notFoundPage(const QString &path);
// A page with a title and one message, for refusals.
QByteArray messagePage(const QString &title, const QString &message);

// formmailgonder.aspx: the access request form. `received` holds carino,
// kullanici and id from the address (or the form), `typed` what was typed.
QByteArray requestFormPage(const PageFields &received, const PageFields &typed, const QStringList &errors);
QByteArray requestSentPage();

// odemeportal.html: the payment page of an account (nothing when the
// account is not known), with the one-time token of its form.
struct PaymentPageState {
    PageFields received;      // carino, sube, firmasi, bakiye
    std::optional<PayableAccount> account;
    PageFields typed;         // tutar, kartsahibi, sonkullanma
    QString token;
    QStringList errors;
};
QByteArray paymentPage(const PaymentPageState &state);

struct PaymentConfirmation {
    int receiptNo = 0;
    QString documentNo;
    QString accountName;
    double amount = 0;
    QString maskedCardNumber;
};
QByteArray paymentDonePage(const PaymentConfirmation &done);

} // namespace ravel::server
