#include "webpages.h"

#include <QStringList>

namespace ravel::server {

namespace {

// Escapes everything a received value could use to leave its text node or
// attribute.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        default: out += ch;
        }
    }
    return out;
}

QString value(const QUrlQuery &query, const QString &key)
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

QByteArray page(const QString &title, const QString &body)
{
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\"><title>%1</title>"
               "<style>body{font-family:sans-serif;margin:2em;color:#202020}"
               "h1{color:#0c285c}th{text-align:left;padding-right:1em;color:#505060}"
               "td.value{font-family:monospace}</style></head>\n<body>\n"
               "<h1>%1</h1>\n%2\n<p><small>Ravel Otomotiv &middot; B2B Bayi Sipariş Sistemi</small></p>\n"
               "</body></html>\n")
        .arg(escaped(title), body)
        .toUtf8();
}

// A table of the received keys, each with its id so that tests and people
// can find them.
QString receivedTable(const QUrlQuery &query, const QList<QPair<QString, QString>> &keys)
{
    QString rows;
    for (const auto &[key, caption] : keys)
        rows += QStringLiteral("<tr><th>%1</th><td class=\"value\" id=\"%2\">%3</td></tr>\n")
                    .arg(escaped(caption), escaped(key), escaped(value(query, key)));
    return QStringLiteral("<table>\n") + rows + QStringLiteral("</table>");
}

} // namespace

QByteArray homePage()
{
    return page(QStringLiteral("Ravel Otomotiv"),
                QStringLiteral("<p>Otomotiv yedek parça dağıtımında bayilerimizin çözüm ortağıyız.</p>\n"
                               "<ul><li><a href=\"/odemeportal.html\">Online Ödeme</a></li>\n"
                               "<li><a href=\"/exe/RavelOtoSetup.exe\">B2B Programını İndir</a></li></ul>"));
}

QByteArray requestFormPage(const QUrlQuery &query)
{
    return page(QStringLiteral("Ravel Otomotiv B2B İstek Formu"),
                QStringLiteral("<p>Bu bilgisayar için henüz kullanıcı tanımlanmamış. Erişim isteğiniz "
                               "aşağıdaki bilgilerle alınmıştır; temsilciniz sizinle iletişime geçecektir.</p>\n")
                    + receivedTable(query, {{QStringLiteral("carino"), QStringLiteral("Cari No")},
                                            {QStringLiteral("kullanici"), QStringLiteral("Kullanıcı")},
                                            {QStringLiteral("id"), QStringLiteral("Bilgisayar ID")}}));
}

QByteArray paymentPage(const QUrlQuery &query)
{
    return page(QStringLiteral("Online Ödeme"),
                QStringLiteral("<p>Kart bilgilerinizi girerek cari hesabınıza ödeme yapabilirsiniz.</p>\n")
                    + receivedTable(query, {{QStringLiteral("carino"), QStringLiteral("Cari No")},
                                            {QStringLiteral("sube"), QStringLiteral("Şube")},
                                            {QStringLiteral("firmasi"), QStringLiteral("Firma")},
                                            {QStringLiteral("bakiye"), QStringLiteral("Bakiye")}})
                    + QStringLiteral("\n<form><p>Kart No: <input name=\"kart\" size=\"19\"> "
                                     "Tutar: <input name=\"tutar\" size=\"10\"> "
                                     "<button type=\"button\">Öde</button></p></form>"));
}

QByteArray notFoundPage(const QString &path)
{
    return page(QStringLiteral("Sayfa bulunamadı"),
                QStringLiteral("<p>İstenen adres yok: <code>%1</code></p>").arg(escaped(path)));
}

} // namespace ravel::server
