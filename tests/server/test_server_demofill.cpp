// The demo catalogue as the real server fills it, a batch at a time: every
// stock once, numbered without gaps, each stock the same whatever the
// catalogue's size (tests and benchmarks pick demo stocks by number), and
// each found by its part code, across the boundary of a batch too.

#include "accountsfixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace ravel;
using namespace ravel::test;

namespace {

// Stocks of the demo catalogue as every catalogue large enough holds them:
// number and stored columns, the brand by name.
struct KnownStock {
    // Stock number to look up; the row is checked only when the catalogue is at least this large.
    int number;
    // The 28 columns of kStockRowSql, each converted to text and joined with '|'. Empty or null
    // columns show as empty fields.
    const char *row;
};

// With 3000 stocks, rows 1, 1500 and 3000 are checked. With 10001 stocks, all six are checked,
// including 10000 and 10001 across the batch boundary.
const KnownStock kKnownStocks[] = {
    {1, "1|ARM.85.01001|YAĞ FİLTRESİ FIAT DOBLO 1.3 MJET|Yağ Filtresi - FIAT DOBLO 1.3 MJET|ARMAPARTS|FIAT DOBLO|"
        "F3361646|2082325941|944585102|568 267 969|07409748|DP009142|ARM-582066|FİLTRE|B|P0|8693020581485|ADET|20|"
        "308.71|0|0|0|1|1|71|39|57"},
    {1500, "1500|BOR.50.56464|FREN HİDROLİĞİ HONDA CIVIC 1.6|Fren Hidroliği - HONDA CIVIC 1.6|BORAPARTS|HONDA CIVIC|"
           "F8918042|5692075210||||DP541912|BOR-818523|YAĞ|B|P44|8698923018802|ADET|20|318.56|0|0|0|1|16|119|37|34"},
    {3000, "3000|PER.04.11964|FREN HİDROLİĞİ RENAULT CLIO IV 1.5 DCI|Fren Hidroliği - RENAULT CLIO IV 1.5 DCI|"
           "PERAPARTS|RENAULT CLIO|F3983003|7678595334||||DP691389|PER-377700|YAĞ|A|P89|8699419648833|ADET|20|"
           "371.68|0|0|0|5|16|211|6|22"},
    // A campaign item.
    {4962, "4962|GÜR.57.84558|KATALİTİK KONVERTÖR FIAT DOBLO 1.3 MJET|Katalitik Konvertör - FIAT DOBLO 1.3 MJET|"
           "GÜRSAPARTS|FIAT DOBLO|F6798129|1921285026|||00377189|DP975388|GÜR-242091|EGZOZ|A|P14|8697980321256|ADET|"
           "20|12725.11|9697.13|0|1|1|12|211|10|37"},
    // The last of the first batch and the first of the second.
    {10000, "10000|BOR.26.70964|SİLECEK MOTORU FORD FOCUS III 1.6 TDCI|Silecek Motoru - FORD FOCUS III 1.6 TDCI|"
            "BORATEK|FORD FOCUS|F1299028|8770205634|||02781782|DP598924|BOR-545308|ELEKTRİK|A|P8|8699692551408|ADET|"
            "20|4402.85|0|0|0|6|9|182|1|45"},
    {10001, "10001|NOV.66.71001|EGZOZ SUSTURUCU HYUNDAI I20 1.4|Egzoz Susturucu - HYUNDAI I20 1.4|NOVATEK|"
            "HYUNDAI I20|F7071527|7161243727|114816970|060 484 455||DP919015|NOV-773121|EGZOZ|B|P9|8694290310931|"
            "ADET|20|4794.26|0|0|0|1|12|188|20|50"},
};

// Column order must match the fields of kKnownStocks. The brand column comes from the brands join
// rather than from brand_no.
const QString kStockRowSql = QStringLiteral(
    "SELECT s.stokno, s.barkod, s.adi, s.digeradi, b.name, s.model, s.finishkod, s.oem1, s.oem2, s.oem3, s.oem4,"
    " s.dpkod, s.ureticikodu, s.anagrup, s.ozelkod, s.pkod, s.barkodno, s.birim, s.kdv, s.list_price,"
    " s.campaign_price, s.is_new, s.campaign, s.durum, s.picture_no, s.kalan, s.alinan_siparis, s.verilen_siparis"
    " FROM stocks s JOIN brands b ON b.brand_no = s.brand_no WHERE s.stokno = ?");

const QString kMachine = QStringLiteral("WS-D");

} // namespace

// For each catalogue size, builds a fresh database through the server and reads it back directly.
// It then asks the logged-in server to find each checked stock by its part code.
class TestServerDemoFill : public QObject {
    Q_OBJECT

private slots:
    // The test runs for a catalogue that fits one batch and for one that crosses into a second.
    void everyStockOnceAndAsEver_data()
    {
        QTest::addColumn<int>("stocks");
        QTest::newRow("one batch") << 3000;
        QTest::newRow("a batch and one more stock") << 10001;
    }

    void everyStockOnceAndAsEver()
    {
        QFETCH(int, stocks);
        // A new directory and server per data row, so each catalogue is built from scratch.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("demo.db"));
        AppServerProcess server;
        server.setDatabase(file);
        QString error;
        QVERIFY2(server.start({QStringLiteral("--stocks"), QString::number(stocks), QStringLiteral("--register-machine"),
                               kMachine + QStringLiteral(":0")},
                              &error),
                 qPrintable(error));

        QStringList codes;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demofill"));
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
            QVERIFY(db.open());
            // Row count, distinct count, minimum 1 and maximum equal to stocks together prove each
            // number from 1 to stocks appears exactly once. For example, 3000 rows, 3000 distinct,
            // minimum 1 and maximum 3000 leave no gap.
            QSqlQuery count(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT stokno), MIN(stokno), MAX(stokno)"
                                           " FROM stocks"), db);
            QVERIFY(count.next());
            QCOMPARE(count.value(0).toInt(), stocks);
            QCOMPARE(count.value(1).toInt(), stocks);
            QCOMPARE(count.value(2).toInt(), 1);
            QCOMPARE(count.value(3).toInt(), stocks);

            QSqlQuery q(db);
            QVERIFY(q.prepare(kStockRowSql));
            for (const KnownStock &known : kKnownStocks) {
                if (known.number > stocks)
                    continue;
                q.bindValue(0, known.number);
                QVERIFY(q.exec() && q.next());
                QStringList row;
                for (int c = 0; c < 28; ++c)
                    row.append(q.value(c).toString());
                QCOMPARE(row.join(QLatin1Char('|')), QString::fromUtf8(known.row));
                // Column 1, barkod, is the part code searched through the server below.
                codes.append(row.at(1));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("demofill"));

        auto c = loggedIn(server, kMachine);
        TServerMethods1Client client(*c);
        const TSonucBilgisi dealer = userRecord(*c, kMachine);
        // Counted as found only when some returned row's BARKOD equals the code exactly, since a
        // search may return other stocks too.
        for (const QString &code : codes) {
            const TServerMethods1Client::Packet found = client.StokAraGetir(code, copyOf(dealer));
            QVERIFY2(found && found->recordCount() >= 1, qPrintable(code));
            bool listed = false;
            for (int r = 0; r < found->recordCount(); ++r)
                listed = listed || found->value(r, QStringLiteral("BARKOD")).toString() == code;
            QVERIFY2(listed, qPrintable(code));
        }
    }
};

QTEST_GUILESS_MAIN(TestServerDemoFill)
#include "test_server_demofill.moc"
