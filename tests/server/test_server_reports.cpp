// The representative's tools against the real server: customer search with
// Turkish case folding, the status lists sharing the search's columns, the
// order-state counters, and the two report grids' fixed columns.

#include "accountsfixture.h"
#include "pdftext.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ravel;
using namespace ravel::test;

namespace {

// Leading columns of a customer search, in order. The status lists must return exactly the
// search's columns, so this also fixes how they start.
const QStringList kCustomerLead{"CARINO", "CARIKOD", "CARIADI", "SATICISI", "TLBAKIYE", "DURUM"};

} // namespace

class TestServerReports : public QObject {
    Q_OBJECT

private:
    AppServerProcess m_server;

    // Logs in afresh on each call and searches the given machine's customers for text. The rows
    // are copied into a MemTable that is returned after the connection c goes out of scope.
    MemTable search(const QString &machine, const QString &text)
    {
        auto c = loggedIn(m_server, machine);
        // The logged-in user's record, a copy of which is passed to CariAra.
        const TSonucBilgisi me = userRecord(*c, machine);
        TServerMethods1Client client(*c);
        MemTable t;
        t.copyFromReader(*client.CariAra(copyOf(me), text));
        return t;
    }

private slots:
    void initTestCase()
    {
        QString error;
        // Starts the shared server once; every test below logs into it.
        QVERIFY2(m_server.start(accountsServerArguments(), &error), qPrintable(error));
    }

    void searchColumnsAndScope()
    {
        // An empty search text lists the whole reach of WS-R1.
        const MemTable all = search(QStringLiteral("WS-R1"), QString());
        // Only the leading six columns are fixed in order. The rest are checked below by presence
        // alone.
        QCOMPARE(columnNames(all).mid(0, kCustomerLead.size()), kCustomerLead);
        for (const char *c : {"OZELKOD", "KOD1", "KOD5", "TEL1", "TEL2", "ILCE", "IL", "GSM", "SEPET", "YETKILI", "INDIRIM",
                              "VADE", "VADEKONTROLGUN", "VADEKONTROLAY", "VERGIDAIRESI", "VERGINO", "ADRES1", "ADRES2",
                              "ANAGRUP", "ALTGRUP", "FAX1", "FAX2", "EMAIL", "ALINDI", "ONAYLANDI", "GORULDU",
                              "HAZIRLANDI", "PARCALIHAZIRLANDI"})
            QVERIFY2(all.fieldIndex(QString::fromLatin1(c)) >= 0, c);
        QCOMPARE(columnType(all, "CARINO"), FieldType::Integer);
        QCOMPARE(columnType(all, "TLBAKIYE"), FieldType::Float);
        // At least two rows, so the same-seller loop below really compares rows.
        QVERIFY(all.recordCount() > 1);
        const QString seller = all.value(0, "SATICISI").toString();
        for (int r = 0; r < all.recordCount(); ++r)
            QCOMPARE(all.value(r, "SATICISI").toString(), seller);   // only the representative's own customers

        // The customer search is the representatives' tool alone.
        QVERIFY_THROWS_EXCEPTION(std::exception, search(QStringLiteral("WS-D"), QString()));
    }

    void searchFoldsTurkishCase_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("lower");
        QTest::newRow("city lower case") << "IL" << true;
        QTest::newRow("name upper case") << "CARIADI" << false;
        QTest::newRow("district lower case") << "ILCE" << true;
        QTest::newRow("code") << "CARIKOD" << false;
        QTest::newRow("telephone") << "TEL1" << false;
    }

    void searchFoldsTurkishCase()
    {
        QFETCH(QString, field);
        QFETCH(bool, lower);
        const MemTable all = search(QStringLiteral("WS-R1"), QString());
        QVERIFY(all.recordCount() > 0);
        const QString value = all.value(0, field).toString();
        // Uses the first word of the field of the first customer, so a value of several words is
        // searched by its first.
        const QString word = value.split(QLatin1Char(' '), Qt::SkipEmptyParts).first();
        // The Turkish lower case of the word: İ -> i, I -> ı.
        QString typed = word;
        // Rows with lower set search in Turkish lower case; the others send the word as stored.
        if (lower) {
            typed.replace(QChar(0x130), QLatin1Char('i'));
            typed.replace(QLatin1Char('I'), QChar(0x131));
            typed = typed.toLower();
        }
        // The spaces around the word check that the server trims the search text.
        MemTable found = search(QStringLiteral("WS-R1"), QStringLiteral("  ") + typed + QStringLiteral(" "));
        QVERIFY(found.recordCount() >= 1);
        QVERIFY(found.recordCount() <= all.recordCount());
        // The customer the word came from must be among the hits.
        QVERIFY(found.locate(QStringLiteral("CARINO"), all.value(0, "CARINO")));
        // A text that matches nothing gives an empty table, not an error.
        QCOMPARE(search(QStringLiteral("WS-R1"), QStringLiteral("QQQ-NOTHING")).recordCount(), 0);
    }

    void statusListsShareTheSearchColumnsAndMatchTheCounters()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-R1"));
        const TSonucBilgisi rep = userRecord(*c, QStringLiteral("WS-R1"));
        const MemTable everyone = search(QStringLiteral("WS-R1"), QString());
        const QStringList searchColumns = columnNames(everyone);
        // Counts customers with a positive SEPET; list 1 must hold exactly these.
        int withBasket = 0;
        for (int r = 0; r < everyone.recordCount(); ++r)
            withBasket += everyone.value(r, "SEPET").toInt() > 0 ? 1 : 0;
        TServerMethods1Client client(*c);
        const TTusSonuclari counts = *client.TusSonuclariVer(copyOf(rep));
        // Counter of each state in list order: perState[n - 2] belongs to list n, so list 2 is
        // Alindi and list 7 is SevkEdildi.
        const int perState[] = {counts.Alindi, counts.Onaylandi, counts.Goruldu, counts.ParcaliHazirlandi,
                                counts.Hazirlandi, counts.SevkEdildi};
        // Column that counts each customer's orders in that state. List 7 has none, so its rows
        // are not summed, but its counter still joins the total.
        const char *stateColumn[] = {"ALINDI", "ONAYLANDI", "GORULDU", "PARCALIHAZIRLANDI", "HAZIRLANDI", nullptr};
        int total = 0;
        // Lists 1 to 7 are valid; list 8 must fail below.
        for (int n = 1; n <= 7; ++n) {
            MemTable t;
            t.copyFromReader(*client.CariSepetVer(copyOf(rep), n));
            // Every list returns exactly the search's columns.
            QCOMPARE(columnNames(t), searchColumns);
            if (n == 1) {
                QCOMPARE(t.recordCount(), withBasket);
                for (int r = 0; r < t.recordCount(); ++r)
                    QVERIFY(t.value(r, "SEPET").toInt() > 0);
                continue;
            }
            // Example: for n = 3 this adds counts.Onaylandi, and the ONAYLANDI values of list 3's
            // rows must sum to it.
            total += perState[n - 2];
            if (!stateColumn[n - 2])
                continue;
            int orders = 0;
            for (int r = 0; r < t.recordCount(); ++r) {
                const int k = t.value(r, stateColumn[n - 2]).toInt();
                // A customer appears in a state's list only with at least one order in that state.
                QVERIFY(k > 0);
                orders += k;
            }
            QCOMPARE(orders, perState[n - 2]);
        }
        // The counters are not all zero, so the equal sums above were not trivially zero.
        QVERIFY(total > 0);
        try {
            client.CariSepetVer(copyOf(rep), 8);
            // Reached only when list 8 does not throw.
            QFAIL("list 8 does not exist");
        } catch (const std::exception &e) {
            QVERIFY(QString::fromStdString(e.what()).contains(QStringLiteral("liste")));
        }
    }

    void reportGridsHaveTheirFixedColumns()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-R1"));
        const TSonucBilgisi rep = userRecord(*c, QStringLiteral("WS-R1"));
        TServerMethods1Client client(*c);
        // Day numbers count from 1899-12-30. Ending at tomorrow takes in today's orders, and 0
        // reaches back to the start of the count.
        const double from = 0, to = QDate(1899, 12, 30).daysTo(QDate::currentDate().addDays(1));
        MemTable orders, stocks;
        orders.copyFromReader(*client.RaporAlinanSiparisler(copyOf(rep), from, to));
        QCOMPARE(columnNames(orders), (QStringList{"SATICIADI", "TARIH", "IDNO", "VERGI", "NETTUTAR", "TUTAR", "CARINO",
                                                   "KUR", "KURTL", "VERENIDNO", "KARGO", "TESLIM", "VEREN", "CARIKOD",
                                                   "CARIADI", "DURUM", "KARGOADI"}));
        QCOMPARE(columnType(orders, "TARIH"), FieldType::Date);
        // IDNO comes back as a float column, not an integer one.
        QCOMPARE(columnType(orders, "IDNO"), FieldType::Float);
        QCOMPARE(columnType(orders, "CARINO"), FieldType::Integer);
        QCOMPARE(columnType(orders, "VERENIDNO"), FieldType::Integer);
        QVERIFY(orders.recordCount() > 0);

        stocks.copyFromReader(*client.RaporEnCokSatilanStoklar(copyOf(rep), from, to));
        QCOMPARE(columnNames(stocks), (QStringList{"BARKOD", "KOD", "ADI", "DEPARTMAN", "MIKTAR", "NETTUTAR", "TLVERGI",
                                                   "TUTAR"}));
        QVERIFY(stocks.recordCount() > 0);
        // Best sellers come first: MIKTAR never rises from one row to the next.
        for (int r = 1; r < stocks.recordCount(); ++r)
            QVERIFY(stocks.value(r - 1, "MIKTAR").toDouble() >= stocks.value(r, "MIKTAR").toDouble());

        MemTable none;
        // Days 1 and 2 are 1899-12-31 and 1900-01-01, so the grid must be empty.
        none.copyFromReader(*client.RaporAlinanSiparisler(copyOf(rep), 1, 2));
        QCOMPARE(none.recordCount(), 0);
    }

    // "Cari Toplu Alacak Vadeleri" once had a seller column a few letters
    // wide ("Satıc" over "ı"): every word of its headers and of the names of
    // the customers and sellers in it comes out whole.
    void receivablesReportKeepsWordsWhole()
    {
        // Skipped rather than failed where the PDF tools are missing.
        if (!havePoppler())
            QSKIP("pdftotext/pdfinfo (poppler-utils) not installed");
        auto c = loggedIn(m_server, QStringLiteral("WS-R2"));
        const TSonucBilgisi rep = userRecord(*c, QStringLiteral("WS-R2"));
        TServerMethods1Client client(*c);
        MemTable customers;
        customers.copyFromReader(*client.CariAra(copyOf(rep), QString()));
        // Today as a day number, used as both ends of the range.
        const double today = QDate(1899, 12, 30).daysTo(QDate::currentDate());
        qint64 size = 0;
        // Report 6 for account 0 with seller ".". size receives the announced length, which this
        // test does not check.
        const QByteArray pdf = readAll(client.RaporGetir(6, 6, rep.Sirano, 0, QStringLiteral("."), today, today, size));
        QTemporaryDir dir;
        const QString text = readPdf(pdf, dir.filePath(QStringLiteral("due.pdf"))).text;
        // Splits on single spaces, so a word broken across lines or cells never shows up as one
        // token.
        const QStringList printed = text.split(QLatin1Char(' '));
        // Column headers that must come out whole, Satıcı among them.
        QStringList expected{QStringLiteral("Satıcı"), QStringLiteral("Cari"), QStringLiteral("Kodu"), QStringLiteral("Gecikme")};
        for (int r = 0; r < customers.recordCount(); ++r) {
            if (qAbs(customers.value(r, "TLBAKIYE").toDouble()) < 0.01)
                continue;   // not in the report
            for (const char *column : {"SATICISI", "CARIADI", "CARIKOD"})
                expected += customers.value(r, column).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        }
        // Ensures more than the four headers were collected, so some customer words are checked
        // too.
        QVERIFY(expected.size() > 10);
        for (const QString &word : expected)
            QVERIFY2(printed.contains(word), qPrintable(word + QStringLiteral(" not whole in: ") + text.left(3000)));
    }
};

QTEST_MAIN(TestServerReports)
#include "test_server_reports.moc"
