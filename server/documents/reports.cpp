// Report 6 (account summary, receivables due) and report 7 (purchases and sales).
#include "reports.h"

#include "htmlparts.h"
#include "pdfrender.h"

namespace ravel::server {

namespace {

// Balances within half a kuruş of zero count as settled, so rounding residues such as 0.004 print
// no side. A positive balance is B and a negative one is A.
QString balanceSide(double balance)
{
    if (balance > 0.005)
        return QStringLiteral("B");
    if (balance < -0.005)
        return QStringLiteral("A");
    return QString();
}

QString balanceWords(double balance)
{
    if (balance > 0.005)
        return money(balance) + QStringLiteral(" TL (Borç)");
    if (balance < -0.005)
        return money(-balance) + QStringLiteral(" TL (Alacak)");
    return QStringLiteral("0,00 TL");
}

// A blank seller name, or ".", means all sellers. Any other name is printed as given, without
// trimming.
QString sellerText(const QString &seller)
{
    return seller.trimmed().isEmpty() || seller.trimmed() == QLatin1String(".") ? QStringLiteral("Tüm Satıcılar")
                                                                                  : seller;
}

} // namespace

// Builds the account's details, then its movements with a running balance, then a summary of the
// totals. All totals are worked out here from the movements.
QByteArray AccountSummaryPdf(const AccountSummary &s)
{
    const QString title = QStringLiteral("Cari Hesap Özeti");
    QString body = documentHeading(s.issuer, title, {QStringLiteral("Tarih: ") + dayText(s.asOf)});

    // The two parts are joined with " / " only when both are present: "Kadıköy" and "İstanbul"
    // give "Kadıköy / İstanbul", a city alone gives just "İstanbul", and neither gives an empty
    // value, whose row detailsTable leaves out.
    QString place = s.district;
    if (!s.city.isEmpty())
        place += (place.isEmpty() ? QString() : QStringLiteral(" / ")) + s.city;
    QString tax = s.taxOffice;
    if (!s.taxNumber.isEmpty())
        tax += (tax.isEmpty() ? QString() : QStringLiteral(" / ")) + s.taxNumber;
    body += detailsTable({
        {QStringLiteral("Cari Kodu:"), s.accountCode},
        {QStringLiteral("Cari Adı:"), s.accountName},
        {QStringLiteral("Adres:"), s.address},
        {QStringLiteral("İlçe / Şehir:"), place},
        {QStringLiteral("Telefon:"), s.phone},
        {QStringLiteral("Vergi Dairesi / No:"), tax},
        {QStringLiteral("Temsilci:"), s.sellerName},
    });

    body += QStringLiteral("<h2>Hesap Hareketleri</h2>");
    DataTable table({QStringLiteral("Tarih"), QStringLiteral("Tür Adı"), QStringLiteral("Evrak No"),
                     QStringLiteral("Açıklama"), QStringLiteral("Borç"), QStringLiteral("Alacak"),
                     QStringLiteral("Bakiye"), QStringLiteral("B/A")},
                    {Cell::Fixed, Cell::Text, Cell::Fixed, Cell::Text, Cell::Number, Cell::Number, Cell::Number, Cell::Fixed});
    // The balance runs in list order, so the movements must already be in statement order for each
    // row's balance to be right.
    double debit = 0, credit = 0, balance = 0;
    for (const StatementMovement &m : s.movements) {
        debit += m.debit;
        credit += m.credit;
        balance += m.debit - m.credit;
        // Each row shows the balance's magnitude and its side. For example, a debit of 100
        // followed by a credit of 150 leaves "50,00" and "A" on the second row.
        table.addRow({dayText(m.date), m.kind, m.documentNo, m.description, money(m.debit),
                      money(m.credit), money(qAbs(balance)), balanceSide(balance)});
    }
    // The total row repeats the final running balance beside the summed debit and credit columns.
    table.setTotalRow({QString(), QStringLiteral("Toplam"), QString(), QString(), money(debit), money(credit),
                       money(qAbs(balance)), balanceSide(balance)});
    body += table.toHtml();

    body += QStringLiteral("<h2>Özet</h2>");
    QList<QPair<QString, QString>> summary = {
        {QStringLiteral("Toplam Borç:"), money(debit) + QStringLiteral(" TL")},
        {QStringLiteral("Toplam Alacak:"), money(credit) + QStringLiteral(" TL")},
        {QStringLiteral("Bakiye:"), balanceWords(balance)},
    };
    // The overdue amount and the delay are printed only when more than half a kuruş is overdue;
    // otherwise the amount reads "Yok" and the delay row is left out.
    if (s.overdueAmount > 0.005) {
        summary.append({QStringLiteral("Vadesi Geçen Tutar:"), money(s.overdueAmount) + QStringLiteral(" TL")});
        summary.append({QStringLiteral("Gecikme:"), QStringLiteral("%1 gün").arg(s.overdueDays)});
    } else {
        summary.append({QStringLiteral("Vadesi Geçen Tutar:"), QStringLiteral("Yok")});
    }
    body += detailsTable(summary);
    return renderHtmlPdf(title, body);
}

QByteArray ReceivablesDuePdf(const ReceivablesDue &r)
{
    const QString title = QStringLiteral("Cari Toplu Alacak Vadeleri");
    // The landscape width is worked out once and passed to the heading and to the table, so their
    // columns are sized for the landscape page the PDF is rendered on.
    const qreal page = pageTextWidth(PageOrientation::Landscape);
    QString body = documentHeading(r.issuer, title,
                                   {QStringLiteral("Tarih: ") + dayText(r.asOf),
                                    QStringLiteral("Satıcı: ") + sellerText(r.sellerName)},
                                   page);
    DataTable table({QStringLiteral("Cari Kodu"), QStringLiteral("Cari Adı"), QStringLiteral("Şehir"),
                     QStringLiteral("Satıcı"), QStringLiteral("Bakiye"), QStringLiteral("Vadesi Geçen"),
                     QStringLiteral("En Eski Vade"), QStringLiteral("Gecikme (Gün)")},
                    {Cell::Fixed, Cell::Text, Cell::Text, Cell::Text, Cell::Number, Cell::Number, Cell::Fixed, Cell::Number},
                    page);
    double balance = 0, overdue = 0;
    for (const ReceivableDue &row : r.rows) {
        balance += row.balance;
        overdue += row.overdueAmount;
        // daysTo is positive when the due date is before asOf: a due date of 01.03 with asOf 11.03
        // gives 10. A missing date gives 0, and a due date not yet reached gives a negative
        // number; both leave the cell blank.
        const qint64 late = row.oldestDueDate.isValid() && r.asOf.isValid() ? row.oldestDueDate.daysTo(r.asOf) : 0;
        table.addRow({row.accountCode, row.accountName, row.city, row.sellerName,
                      money(row.balance), money(row.overdueAmount), dayText(row.oldestDueDate),
                      late > 0 ? QString::number(late) : QString()});
    }
    // The label counts the listed accounts, e.g. "Toplam (12 cari)".
    table.setTotalRow({QString(), QStringLiteral("Toplam (%1 cari)").arg(r.rows.size()), QString(), QString(),
                       money(balance), money(overdue), QString(), QString()});
    body += table.toHtml();
    return renderHtmlPdf(title, body, PageOrientation::Landscape);
}

QByteArray PurchasesSalesPdf(const PurchasesSales &r)
{
    const QString title = QStringLiteral("Cari Alış Satış Tablosu");
    const qreal page = pageTextWidth(PageOrientation::Landscape);
    QString body = documentHeading(r.issuer, title,
                                   {QStringLiteral("Dönem: %1 - %2").arg(dayText(r.from), dayText(r.to))}, page);
    body += detailsTable({
        {QStringLiteral("Cari Kodu:"), r.accountCode},
        {QStringLiteral("Cari Adı:"), r.accountName},
        {QStringLiteral("Satıcı:"), sellerText(r.sellerName)},
    }, page);
    body += QStringLiteral("<h2>Belgeler</h2>");
    DataTable table({QStringLiteral("Tarih"), QStringLiteral("Evrak No"), QStringLiteral("Tür"),
                     QStringLiteral("Satıcı"), QStringLiteral("Satış"), QStringLiteral("Alış"), QStringLiteral("KDV"),
                     QStringLiteral("Net")},
                    {Cell::Fixed, Cell::Fixed, Cell::Text, Cell::Text, Cell::Number, Cell::Number, Cell::Number, Cell::Number},
                    page);
    double sales = 0, purchases = 0, vat = 0;
    for (const PurchasesSalesRow &row : r.rows) {
        sales += row.sales;
        purchases += row.purchases;
        vat += row.vat;
        // Net is sales minus purchases, with VAT shown apart and not included. A row selling 1000
        // and buying 200 nets 800, and the total row nets the column totals in the same way.
        table.addRow({dayText(row.date), row.documentNo, row.kind, row.sellerName,
                      money(row.sales), money(row.purchases), money(row.vat), money(row.sales - row.purchases)});
    }
    table.setTotalRow({QString(), QString(), QStringLiteral("Toplam"), QString(), money(sales), money(purchases),
                       money(vat), money(sales - purchases)});
    body += table.toHtml();
    return renderHtmlPdf(title, body, PageOrientation::Landscape);
}

} // namespace ravel::server
