// PDF documents of the server: valid files whose text (read back with
// poppler's pdftotext, not with Qt) carries the data and the sums.
#include "pdftext.h"
#include "server/documents/reports.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ravel::server;
using ravel::test::havePoppler;
using ravel::test::PdfFacts;

namespace {

PdfFacts readPdf(const QByteArray &pdf, const QTemporaryDir &dir)
{
    static int counter = 0;
    return ravel::test::readPdf(pdf, dir.filePath(QStringLiteral("doc%1.pdf").arg(++counter)));
}

// Builds a four-movement summary that several tests reuse. The Turkish capitals in names and
// places must come back unchanged from the PDF text. The last description holds markup characters
// that must appear literally, not as formatting. Totals: debit 100, credit 30+70+50 = 150.
AccountSummary smallSummary()
{
    AccountSummary s;
    s.asOf = QDate(2024, 5, 31);
    s.accountNo = 125;
    s.accountCode = QStringLiteral("120.01.125");
    s.accountName = QStringLiteral("ÖZ ŞAHİN OTOMOTİV LTD. ŞTİ.");
    s.city = QStringLiteral("İSTANBUL");
    s.district = QStringLiteral("İKİTELLİ");
    s.sellerName = QStringLiteral("AYŞE DEMİR");
    // Running balance 100, 70, 0, -50.
    s.movements = {
        {QDate(2024, 5, 1), QStringLiteral("Satış Faturası"), QStringLiteral("SF-1"), QStringLiteral("Balata"), 100, 0},
        {QDate(2024, 5, 2), QStringLiteral("Tahsilat"), QStringLiteral("TH-1"), {}, 0, 30},
        {QDate(2024, 5, 3), QStringLiteral("Tahsilat"), QStringLiteral("TH-2"), {}, 0, 70},
        {QDate(2024, 5, 4), QStringLiteral("Tediye"), QStringLiteral("TD-1"), QStringLiteral("<b>iade</b> & fark"), 0, 50},
    };
    return s;
}

} // namespace

// Every slot builds a report with a function from reports.h. Checks on the raw bytes always run.
// Checks on extracted text and page count run only when poppler is installed, and otherwise the
// slot is skipped.
class TestServerDocuments : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void documentsCarryTheirTexts_data();
    void documentsCarryTheirTexts();
    void runningBalanceAndSums();
    void longStatementFlowsOverPages();
    void emptyReportsStillRender();
    void columnsFitTheirTexts();
    void overlongTextsAreCutAndBroken();

private:
    // Holds every PDF written for reading back; initTestCase stops the run when the directory
    // cannot be created.
    QTemporaryDir m_dir;
};

void TestServerDocuments::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Each row pairs a rendered document with texts its extracted text must contain. Dates use
// dd.MM.yyyy and amounts use '.' for thousands and ',' for decimals, so 12500.75 must read
// 12.500,75.
void TestServerDocuments::documentsCarryTheirTexts_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("account summary")
        << AccountSummaryPdf(smallSummary())
        << QStringList{QStringLiteral("Cari Hesap Özeti"), QStringLiteral("Tarih: 31.05.2024"),
                       QStringLiteral("ÖZ ŞAHİN OTOMOTİV LTD. ŞTİ."), QStringLiteral("İKİTELLİ / İSTANBUL"),
                       QStringLiteral("AYŞE DEMİR"), QStringLiteral("Satış Faturası"),
                       QStringLiteral("<b>iade</b> & fark"), QStringLiteral("Sayfa 1 / 1")};

    ReceivablesDue due;
    due.asOf = QDate(2024, 6, 30);
    // The expected header shows that a seller name of "." prints as "Tüm Satıcılar".
    due.sellerName = QStringLiteral(".");
    // The second row has a negative amount and no due date. The total line adds both rows:
    // 12500.75 + (-300) = 12200.75 and 2500.25 + 0 = 2500.25, over 2 accounts. Days late for the
    // first row are 30.06 minus 20.06, which is 10.
    due.rows = {
        {QStringLiteral("120.01.001"), QStringLiteral("GÜNEŞ OTO"), QStringLiteral("BURSA"), QStringLiteral("MEHMET KAYA"),
         12500.75, 2500.25, QDate(2024, 6, 20)},
        {QStringLiteral("120.01.002"), QStringLiteral("TAŞ MOTORLU ARAÇLAR"), QStringLiteral("İZMİR"),
         QStringLiteral("ELİF AYDIN"), -300, 0, QDate()},
    };
    QTest::newRow("receivables due")
        << ReceivablesDuePdf(due)
        << QStringList{QStringLiteral("Cari Toplu Alacak Vadeleri"), QStringLiteral("Satıcı: Tüm Satıcılar"),
                       QStringLiteral("GÜNEŞ OTO"), QStringLiteral("12.500,75"), QStringLiteral("2.500,25"),
                       QStringLiteral("20.06.2024 10"),   // oldest due date and days late
                       QStringLiteral("-300,00"), QStringLiteral("Toplam (2 cari) 12.200,75 2.500,25")};

    PurchasesSales ps;
    ps.from = QDate(2024, 1, 1);
    ps.to = QDate(2024, 3, 31);
    ps.accountCode = QStringLiteral("120.01.125");
    ps.accountName = QStringLiteral("ÇELİK OTO YEDEK PARÇA");
    ps.sellerName = QStringLiteral("HASAN KOÇ");
    // Total line: debit 1000, credit 250.5, tax 200 + 50.1 = 250.10, and last 1000 − 250.5 =
    // 749.50.
    ps.rows = {
        {QDate(2024, 1, 5), QStringLiteral("SF-10"), QStringLiteral("Satış Faturası"), QStringLiteral("HASAN KOÇ"), 1000, 0, 200},
        {QDate(2024, 2, 5), QStringLiteral("IF-3"), QStringLiteral("İade Faturası"), QStringLiteral("HASAN KOÇ"), 0, 250.5, 50.1},
    };
    QTest::newRow("purchases and sales")
        << PurchasesSalesPdf(ps)
        << QStringList{QStringLiteral("Cari Alış Satış Tablosu"), QStringLiteral("Dönem: 01.01.2024 - 31.03.2024"),
                       QStringLiteral("ÇELİK OTO YEDEK PARÇA"), QStringLiteral("İade Faturası"),
                       QStringLiteral("Toplam 1.000,00 250,50 250,10 749,50")};

    PaymentReceipt r;
    r.receiptNo = 1234;
    r.paidAt = QDateTime(QDate(2024, 5, 2), QTime(14, 5));
    r.accountName = QStringLiteral("KOÇAK OTOMOTİV A.Ş.");
    r.cardHolder = QStringLiteral("ZEYNEP ARSLAN");
    r.maskedCardNumber = QStringLiteral("5400 01** **** 1234");
    r.installments = 3;
    // Expected as "15.250,50 TL", with two decimals added to the .5.
    r.amount = 15250.5;
    QTest::newRow("payment receipt")
        << PaymentReceiptPdf(r)
        << QStringList{QStringLiteral("Sanal POS Ödeme Dekontu"), QStringLiteral("Dekont No: 1234"),
                       QStringLiteral("02.05.2024 14:05"), QStringLiteral("KOÇAK OTOMOTİV A.Ş."),
                       QStringLiteral("ZEYNEP ARSLAN"), QStringLiteral("5400 01** **** 1234"),
                       QStringLiteral("15.250,50 TL"), QStringLiteral("3 Taksit")};
}

// The PDF frame (a "%PDF-" header and "%%EOF" as the last bytes once surrounding whitespace is
// trimmed) is checked before the poppler skip, so it is tested even without poppler. Each of these
// small documents must fit on exactly one page.
void TestServerDocuments::documentsCarryTheirTexts()
{
    QFETCH(QByteArray, pdf);
    QFETCH(QStringList, expected);
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    if (!havePoppler())
        QSKIP("pdftotext/pdfinfo (poppler-utils) not installed");
    const PdfFacts facts = readPdf(pdf, m_dir);
    QCOMPARE(facts.pages, 1);
    for (const QString &text : expected)
        QVERIFY2(facts.text.contains(text), qPrintable(text + QStringLiteral(" not in: ") + facts.text));
}

// The side letter shows the sign: B for a positive balance, A for a negative one shown without its
// minus. Zero carries no letter, so the TH-2 row runs straight into the next row's date. The final
// −50 appears as "50,00 A" and as "(Alacak)". The overdue amount and days are printed as given.
void TestServerDocuments::runningBalanceAndSums()
{
    if (!havePoppler())
        QSKIP("pdftotext/pdfinfo (poppler-utils) not installed");
    AccountSummary s = smallSummary();
    s.overdueAmount = 40;
    s.overdueDays = 12;
    // The expected rows end at "fark" because the markup description is printed as text, its last
    // word directly before the amounts.
    const QString text = readPdf(AccountSummaryPdf(s), m_dir).text;
    // Each row: debit, credit, balance and its side.
    for (const QString &row : {QStringLiteral("SF-1 Balata 100,00 0,00 100,00 B"), QStringLiteral("TH-1 0,00 30,00 70,00 B"),
                               QStringLiteral("TH-2 0,00 70,00 0,00 04.05.2024"),   // zero: no side
                               QStringLiteral("fark 0,00 50,00 50,00 A"),
                               QStringLiteral("Toplam 100,00 150,00 50,00 A"), QStringLiteral("Bakiye: 50,00 TL (Alacak)"),
                               QStringLiteral("Vadesi Geçen Tutar: 40,00 TL"), QStringLiteral("Gecikme: 12 gün")})
        QVERIFY2(text.contains(row), qPrintable(row + QStringLiteral(" not in: ") + text));
}

// 150 movements of 10 each, dated from 1 January, must flow over at least three pages. No row or
// total may be lost: 150 × 10 = 1500 gives "1.500,00 B".
void TestServerDocuments::longStatementFlowsOverPages()
{
    AccountSummary s = smallSummary();
    s.movements.clear();
    for (int i = 0; i < 150; ++i)
        s.movements.append({QDate(2024, 1, 1).addDays(i), QStringLiteral("Satış Faturası"),
                            QStringLiteral("SF%1").arg(1000 + i), QStringLiteral("Satır %1").arg(i), 10, 0});
    // Rendering happens before the poppler check, so generating a multi-page document is exercised
    // even when the text checks are skipped.
    const QByteArray pdf = AccountSummaryPdf(s);
    if (!havePoppler())
        QSKIP("pdftotext/pdfinfo (poppler-utils) not installed");
    const PdfFacts facts = readPdf(pdf, m_dir);
    QVERIFY2(facts.pages >= 3, qPrintable(QString::number(facts.pages)));
    // The last page's footer reads "Sayfa N / N", which shows the page total matches the real page
    // count.
    QVERIFY(facts.text.contains(QStringLiteral("Sayfa %1 / %1").arg(facts.pages)));
    // Nothing lost at page breaks: first, last row and the total.
    QVERIFY(facts.text.contains(QStringLiteral("SF1000")));
    QVERIFY(facts.text.contains(QStringLiteral("SF1149")));
    QVERIFY(facts.text.contains(QStringLiteral("Toplam 1.500,00 0,00 1.500,00 B")));
    // The header row is repeated on every page.
    QCOMPARE(facts.text.count(QStringLiteral("Tarih Tür Adı Evrak No")), facts.pages);
}

// With no movements, the summary prints the placeholder line and a zero balance without a side. A
// default-built ReceivablesDue must still yield a PDF.
void TestServerDocuments::emptyReportsStillRender()
{
    AccountSummary s = smallSummary();
    s.movements.clear();
    const QByteArray pdf = AccountSummaryPdf(s);
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(ReceivablesDuePdf({}).startsWith("%PDF-"));
    if (!havePoppler())
        QSKIP("pdftotext/pdfinfo (poppler-utils) not installed");
    const QString text = readPdf(pdf, m_dir).text;
    QVERIFY(text.contains(QStringLiteral("Kayıt bulunamadı.")));
    QVERIFY(text.contains(QStringLiteral("Bakiye: 0,00 TL")));
}

// Wide number columns must not squeeze the text columns until their words
// break ("Satıc" over "ı"): every word of every header and cell stays whole,
// and a short name keeps its line.
void TestServerDocuments::columnsFitTheirTexts()
{
    // Twelve rows of long names and seven-digit amounts force wide columns and a page break.
    if (!havePoppler())
        QSKIP("pdftotext/pdfinfo (poppler-utils) not installed");
    ReceivablesDue due;
    due.asOf = QDate(2024, 6, 30);
    due.sellerName = QStringLiteral(".");
    const QStringList sellers{QStringLiteral("FATMA ÇELİK"), QStringLiteral("MEHMET KARAHANLI"), QStringLiteral("ELİF AYDIN")};
    for (int i = 0; i < 12; ++i)
        due.rows.append({QStringLiteral("120.01.%1").arg(100 + i),
                         QStringLiteral("ÖZ ŞAHİN OTOMOTİV YEDEK PARÇA SANAYİ VE TİCARET LTD. ŞTİ. %1").arg(i),
                         QStringLiteral("KAHRAMANMARAŞ"), sellers[i % 3], 1234567.89 + i, 234567.5, QDate(2024, 1, 20)});
    const QString text = readPdf(ReceivablesDuePdf(due), m_dir).text;
    // Splitting only on spaces means a word broken over a line arrives as pieces joined by a line
    // break and cannot match the whole word.
    const QStringList words = text.split(QLatin1Char(' '));
    for (const QString &whole : {QStringLiteral("Satıcı"), QStringLiteral("Kodu"), QStringLiteral("Gecikme"),
                                 QStringLiteral("KAHRAMANMARAŞ"), QStringLiteral("OTOMOTİV"), QStringLiteral("TİCARET"),
                                 QStringLiteral("KARAHANLI"), QStringLiteral("MEHMET"), QStringLiteral("1.234.567,89"),
                                 QStringLiteral("234.567,50"), QStringLiteral("20.01.2024"), QStringLiteral("120.01.111")})
        QVERIFY2(words.contains(whole), qPrintable(whole + QStringLiteral(" not whole in: ") + text));
    QVERIFY2(text.contains(QStringLiteral("FATMA ÇELİK")), qPrintable(text));
    // The total falls on a page break: its cells stay together.
    QVERIFY2(text.contains(QStringLiteral("Toplam (12 cari) 14.814.880,68")), qPrintable(text));
}

// A name of 300,000 characters without a blank: printed cut to a readable
// length, its one word broken across lines, the other columns untouched.
void TestServerDocuments::overlongTextsAreCutAndBroken()
{
    ReceivablesDue due;
    due.asOf = QDate(2024, 6, 30);
    // Nine letters repeated 300000 / 9 = 33333 times gives 299997 characters, used as seller,
    // account name and row seller name. "ÇELİKOĞLUÇELİK" shows the word printed across a
    // repetition boundary, and "…" marks where it was cut; all of it must fit in three pages.
    const QString word = QStringLiteral("ÇELİKOĞLU").repeated(300000 / 9);
    due.sellerName = word;
    for (int i = 0; i < 5; ++i)
        due.rows.append({QStringLiteral("120.01.%1").arg(100 + i), word, QStringLiteral("BURSA"), word, 100.5, 0, QDate()});
    const QByteArray pdf = ReceivablesDuePdf(due);
    QVERIFY(pdf.startsWith("%PDF-"));
    if (!havePoppler())
        QSKIP("pdftotext/pdfinfo (poppler-utils) not installed");
    const PdfFacts facts = readPdf(pdf, m_dir);
    QVERIFY2(facts.pages <= 3, qPrintable(QString::number(facts.pages)));
    QVERIFY(facts.text.contains(QStringLiteral("ÇELİKOĞLUÇELİK")));
    QVERIFY(facts.text.contains(QStringLiteral("…")));
    for (const QString &whole : {QStringLiteral("Satıcı"), QStringLiteral("BURSA"), QStringLiteral("100,50"),
                                 QStringLiteral("Toplam (5 cari)")})
        QVERIFY2(facts.text.contains(whole), qPrintable(whole));
}

QTEST_MAIN(TestServerDocuments)
#include "test_server_documents.moc"
