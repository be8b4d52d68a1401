/*
 * Renders each page as UTF-8 HTML by filling small string templates. page() wraps a body in the
 * common head, style and footer, and the helpers build value tables, error lists, hidden fields
 * and input rows for the two form pages. Received or typed values pass through escaped() wherever
 * they enter markup. Field names, the extra attributes of inputs and the body given to page() go
 * in as they are, so a body must already be escaped. Tables and messages carry ids (the field
 * keys, hatalar, mesaj) by which a value on the page can be found.
 */
#include "webpages.h"

#include "cardcheck.h"

#include <QStringList>

namespace ravel::server {

namespace {

// Escapes everything a received value could use to leave its text node or
// attribute.
QString escaped(const QString &text)
{
    // Escapes both kinds of quote as well as the angle brackets and the ampersand, so the result
    // can sit in a text node or in either kind of quoted attribute. For example, a"<b> becomes
    // a&quot;&lt;b&gt;.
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

QByteArray page(const QString &title, const QString &body)
{
    // The two-argument arg() substitutes both values in one pass, so a %2 inside the escaped title
    // stays as it is rather than being replaced by the body. The title is escaped, but the body is
    // inserted as markup.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\"><title>%1</title>"
               "<style>body{font-family:sans-serif;margin:2em;color:#202020}"
               "h1{color:#0c285c}th{text-align:left;padding-right:1em;color:#505060}"
               "td.value{font-family:monospace}label{display:inline-block;min-width:11em}"
               "form p{margin:.4em 0}.hata{color:#b00020;font-weight:bold}"
               ".tamam{color:#0a6b2e;font-weight:bold}</style></head>\n<body>\n"
               "<h1>%1</h1>\n%2\n<p><small>Ravel Otomotiv &middot; B2B Bayi Sipariş Sistemi</small></p>\n"
               "</body></html>\n")
        .arg(escaped(title), body)
        .toUtf8();
}

// A table of values, each with its id so that tests and people can find them.
QString valueTable(const QList<QPair<QString, QString>> &captions, const PageFields &values)
{
    // Rows follow the order of captions, not of the hash. A key missing from values shows as an
    // empty cell.
    QString rows;
    for (const auto &[key, caption] : captions)
        rows += QStringLiteral("<tr><th>%1</th><td class=\"value\" id=\"%2\">%3</td></tr>\n")
                    .arg(escaped(caption), escaped(key), escaped(values.value(key)));
    return QStringLiteral("<table>\n") + rows + QStringLiteral("</table>\n");
}

QString errorList(const QStringList &errors)
{
    // An empty list yields no markup at all, so a page without errors has no hatalar element.
    if (errors.isEmpty())
        return {};
    QString items;
    for (const QString &e : errors)
        items += QStringLiteral("<li>") + escaped(e) + QStringLiteral("</li>");
    return QStringLiteral("<ul class=\"hata\" id=\"hatalar\">") + items + QStringLiteral("</ul>\n");
}

QString hidden(const QString &name, const QString &value)
{
    // Both the name and the value are escaped, since the value may be one received from the
    // address.
    return QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">\n").arg(escaped(name), escaped(value));
}

struct Input {
    QString name;
    QString caption;
    QString extra;            // further attributes
};

// extra goes in unescaped, so it may only hold fixed attribute text like that in the inputs lists.
// The name serves as both id and form name, so the label points at its input.
QString inputRow(const Input &in, const QString &value)
{
    return QStringLiteral("<p><label for=\"%1\">%2</label> <input id=\"%1\" name=\"%1\" value=\"%3\" %4></p>\n")
        .arg(escaped(in.name), escaped(in.caption), escaped(value), in.extra);
}

} // namespace

QByteArray homePage()
{
    return page(QStringLiteral("Ravel Otomotiv"),
                QStringLiteral("<p>Otomotiv yedek parça dağıtımında bayilerimizin çözüm ortağıyız.</p>\n"
                               "<ul><li><a href=\"/odemeportal.html\">Online Ödeme</a></li>\n"
                               "<li><a href=\"/exe/RavelOtoSetup.exe\">B2B Programını İndir</a></li></ul>"));
}

QByteArray notFoundPage(const QString &path)
{
    return page(QStringLiteral("Sayfa bulunamadı"),
                QStringLiteral("<p>İstenen adres yok: <code>%1</code></p>").arg(escaped(path)));
}

QByteArray messagePage(const QString &title, const QString &message)
{
    return page(title, QStringLiteral("<p class=\"hata\" id=\"mesaj\">%1</p>").arg(escaped(message)));
}

QByteArray requestFormPage(const PageFields &received, const PageFields &typed, const QStringList &errors)
{
    // These limits repeat those of requestErrors() for the browser's benefit; the server checks
    // them again when the form is posted.
    static const QList<Input> inputs{
        {field::firmName, QStringLiteral("Firma Adı"), QStringLiteral("maxlength=\"200\" required")},
        {field::contact, QStringLiteral("Yetkili"), QStringLiteral("maxlength=\"200\" required")},
        {field::phone, QStringLiteral("Telefon"), QStringLiteral("maxlength=\"200\" required")},
        {field::mail, QStringLiteral("E-posta"), QStringLiteral("type=\"email\" maxlength=\"200\"")},
        {field::city, QStringLiteral("Şehir"), QStringLiteral("maxlength=\"200\"")},
    };
    QString form = QStringLiteral("<form method=\"post\" action=\"/formmailgonder.aspx\" "
                                  "accept-charset=\"utf-8\" id=\"istekformu\">\n");
    // carino, kullanici and id travel back as hidden fields, so the POST carries them along with
    // the typed values and a refused form can show them again.
    for (const QString &key : {field::carino, field::kullanici, field::id})
        form += hidden(key, received.value(key));
    for (const Input &in : inputs)
        form += inputRow(in, typed.value(in.name));
    // The name is a fixed key and goes in unescaped. The typed text sits between the tags, where
    // escaping keeps it from closing the textarea early.
    form += QStringLiteral("<p><label for=\"%1\">Açıklama</label> <textarea id=\"%1\" name=\"%1\" rows=\"4\" "
                           "cols=\"50\" maxlength=\"2000\">%2</textarea></p>\n")
                .arg(field::message, escaped(typed.value(field::message)));
    form += QStringLiteral("<p><button type=\"submit\">Gönder</button></p>\n</form>");
    return page(QStringLiteral("Ravel Otomotiv B2B İstek Formu"),
                QStringLiteral("<p>Bu bilgisayar için henüz kullanıcı tanımlanmamış. Erişim isteğinizi aşağıdaki "
                               "formla gönderebilirsiniz; temsilciniz sizinle iletişime geçecektir.</p>\n")
                    + valueTable({{field::carino, QStringLiteral("Cari No")},
                                  {field::kullanici, QStringLiteral("Kullanıcı")},
                                  {field::id, QStringLiteral("Bilgisayar ID")}},
                                 received)
                    + errorList(errors) + form);
}

QByteArray requestSentPage()
{
    return page(QStringLiteral("Ravel Otomotiv B2B İstek Formu"),
                QStringLiteral("<p class=\"tamam\" id=\"mesaj\">İsteğiniz alınmıştır. Temsilcimiz en kısa sürede "
                               "sizinle iletişime geçecektir.</p>"));
}

QByteArray paymentPage(const PaymentPageState &state)
{
    // The copy lets the values from the books replace what the address claimed without changing
    // state.
    PageFields shown = state.received;
    QString body = QStringLiteral("<p>Kart bilgilerinizi girerek cari hesabınıza ödeme yapabilirsiniz.</p>\n");
    // Only carino, firmasi and bakiye come from the books; sube is always shown as received.
    if (state.account) {
        // What the books say, not what the address says.
        shown.insert(field::carino, QString::number(state.account->number));
        shown.insert(field::firmasi, state.account->name);
        shown.insert(field::bakiye, turkishMoney(state.account->balance));
    }
    body += valueTable({{field::carino, QStringLiteral("Cari No")},
                        {field::sube, QStringLiteral("Şube")},
                        {field::firmasi, QStringLiteral("Firma")},
                        {field::bakiye, QStringLiteral("Bakiye")}},
                       shown);
    body += errorList(state.errors);
    // Without an account only the table and the errors are shown, so neither a form nor a token
    // goes out.
    if (!state.account)
        return page(QStringLiteral("Online Ödeme"), body);

    static const QList<Input> inputs{
        {field::amount, QStringLiteral("Tutar (TL)"), QStringLiteral("inputmode=\"decimal\" maxlength=\"20\" required")},
        {field::cardHolder, QStringLiteral("Kart Sahibi"), QStringLiteral("maxlength=\"60\" autocomplete=\"cc-name\" required")},
        {field::cardNumber, QStringLiteral("Kart Numarası"),
         QStringLiteral("inputmode=\"numeric\" maxlength=\"23\" autocomplete=\"cc-number\" required")},
        {field::expiry, QStringLiteral("Son Kullanma (AA/YY)"),
         QStringLiteral("maxlength=\"7\" placeholder=\"AA/YY\" autocomplete=\"cc-exp\" required")},
        {field::securityCode, QStringLiteral("Güvenlik Kodu (CVC)"),
         QStringLiteral("inputmode=\"numeric\" maxlength=\"4\" autocomplete=\"cc-csc\" required")},
    };
    QString form = QStringLiteral("<form method=\"post\" action=\"/odemeportal.html\" accept-charset=\"utf-8\" "
                                  "autocomplete=\"off\" id=\"odemeformu\">\n");
    // The token ties this form to one account. carino is taken from the books, while sube, firmasi
    // and bakiye are echoed as received, so a resubmission names the same firm name that matched
    // before.
    form += hidden(field::token, state.token);
    form += hidden(field::carino, QString::number(state.account->number));
    for (const QString &key : {field::sube, field::firmasi, field::bakiye})
        form += hidden(key, state.received.value(key));
    for (const Input &in : inputs) {
        // The card number and security code are never written back into the page, even when the
        // form is shown again with errors. The amount, holder and expiry are refilled.
        const bool secret = in.name == field::cardNumber || in.name == field::securityCode;
        form += inputRow(in, secret ? QString() : state.typed.value(in.name));
    }
    form += QStringLiteral("<p><button type=\"submit\">Öde</button></p>\n</form>");
    return page(QStringLiteral("Online Ödeme"), body + form);
}

QByteArray paymentDonePage(const PaymentConfirmation &done)
{
    // dekont and evrak are keys only this page uses, so they are spelled out here rather than kept
    // in field.
    const PageFields values{
        {QStringLiteral("dekont"), QString::number(done.receiptNo)},
        {QStringLiteral("evrak"), done.documentNo},
        {field::firmasi, done.accountName},
        {field::amount, turkishMoney(done.amount)},
        {field::cardNumber, done.maskedCardNumber},
    };
    // The receipt number appears twice, in the message and in the table row with id dekont.
    return page(QStringLiteral("Online Ödeme"),
                QStringLiteral("<p class=\"tamam\" id=\"mesaj\">Ödemeniz alınmıştır. Dekont No: %1</p>\n")
                        .arg(done.receiptNo)
                    + valueTable({{QStringLiteral("dekont"), QStringLiteral("Dekont No")},
                                  {QStringLiteral("evrak"), QStringLiteral("Evrak No")},
                                  {field::firmasi, QStringLiteral("Firma")},
                                  {field::amount, QStringLiteral("Tutar")},
                                  {field::cardNumber, QStringLiteral("Kart No")}},
                                 values)
                    + QStringLiteral("<p>Dekontunuzu B2B programında Cari Ekstre sayfasından alabilirsiniz.</p>"));
}

} // namespace ravel::server
