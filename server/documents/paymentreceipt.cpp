// The receipt of a payment taken by the online card payment service.
#include "reports.h"

#include "htmlparts.h"
#include "pdfrender.h"

namespace ravel::server {

// Sets out the payer and the payment as two label/value tables under the heading; since
// detailsTable leaves out empty values, a receipt without a card holder, bank or description
// simply has fewer rows.
QByteArray PaymentReceiptPdf(const PaymentReceipt &r)
{
    const QString title = QStringLiteral("Sanal POS Ödeme Dekontu");
    QString body = documentHeading(r.issuer, title,
                                   {QStringLiteral("Dekont No: %1").arg(r.receiptNo),
                                    QStringLiteral("İşlem Tarihi: ") + dateTimeText(r.paidAt)});
    body += QStringLiteral("<h2>Ödeyen</h2>");
    body += detailsTable({
        {QStringLiteral("Cari Kodu:"), r.accountCode},
        {QStringLiteral("Cari Adı:"), r.accountName},
        {QStringLiteral("Kart Sahibi:"), r.cardHolder},
        {QStringLiteral("Kart No:"), r.maskedCardNumber},
        {QStringLiteral("Banka:"), r.bankName},
    });
    body += QStringLiteral("<h2>Ödeme</h2>");
    // The amount is formatted in the Turkish style with the currency after it, e.g. 1234.5 and
    // "TL" give "1.234,50 TL". Any installment count of 1 or less prints as "Tek Çekim", and 3
    // prints as "3 Taksit".
    body += detailsTable({
        {QStringLiteral("Tutar:"), money(r.amount) + QLatin1Char(' ') + r.currency},
        {QStringLiteral("Taksit:"), r.installments <= 1 ? QStringLiteral("Tek Çekim")
                                                        : QStringLiteral("%1 Taksit").arg(r.installments)},
        {QStringLiteral("Provizyon No:"), r.authorizationCode},
        {QStringLiteral("Referans No:"), r.referenceNo},
        {QStringLiteral("Açıklama:"), r.description},
    });
    // This closing text is fixed HTML and is appended without escaping, unlike the values in the
    // tables above.
    body += QStringLiteral("<p>Yukarıdaki tutar cari hesabınıza <b>Tahsilat</b> olarak işlenmiştir.</p>"
                           "<p class=\"muted\">Bu belge elektronik ortamda oluşturulmuştur; imza gerektirmez.</p>");
    return renderHtmlPdf(title, body);
}

} // namespace ravel::server
