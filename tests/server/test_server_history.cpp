// An account's order history against the real server: previous orders, an
// order's lines and footer, the lines of a stock, and the open balances
// with their deletion, change and price change (atomic, refused across
// accounts and for dealers' price changes), and one discount text for a
// stock in every result.

#include "accountsfixture.h"

#include <QTest>
#include <cmath>

using namespace ravel;
using namespace ravel::test;

namespace {

// The leading columns every order-line list shares.
const QStringList kLineLead{"VERILISTARIHI", "BARKOD", "FINISHKOD", "OEMNO", "STOKADI", "MIKTAR", "BIRIMFIYAT",
                            "ILKFIYAT", "TUTAR", "INDIRIMYAZI", "NETBIRIMFIYAT", "KDV", "VERGITUTARI", "NETTUTAR",
                            "VEREN", "TESLIMEDILEN", "KALAN", "ELDEKI", "DURUM"};

} // namespace

// One server serves every slot. Slots run in declaration order, and balanceChangeDeleteAndPrice
// deletes one line of m_account, leaving at least two for refusedChangesChangeNothing.
// linesOfOneStockOrOfAll runs before it and still sees the three or more lines found in
// initTestCase.
class TestServerHistory : public QObject {
    Q_OBJECT

private:
    AppServerProcess m_server;
    // Three lines are needed because balanceChangeDeleteAndPrice changes, deletes and reprices
    // rows 0, 1 and 2.
    int m_account = 0;   // a customer of WS-R2 with at least three open balance lines

    // Returns the account's open balance lines from BakiyelerVer2 as a table, queried anew on each
    // call so before and after states can be compared.
    MemTable balances(ServiceConnection &c, int account)
    {
        TServerMethods1Client client(c);
        MemTable t;
        t.copyFromReader(*client.BakiyelerVer2(account));
        return t;
    }

    // Names a balance line by stock, basket row (SIRANO) and line (STOKHAR_NO), along with the
    // ordered and open quantities and barcode that the change calls send back.
    struct LineKey {
        int stock, basket, line;
        double ordered, open;
        QString code;
    };
    static LineKey keyOf(const MemTable &t, int r)
    {
        return {t.value(r, "STOK_STOKNO").toInt(), t.value(r, "SIRANO").toInt(), t.value(r, "STOKHAR_NO").toInt(),
                t.value(r, "MIKTAR").toDouble(), t.value(r, "KALAN").toDouble(), t.value(r, "BARKOD").toString()};
    }
    // Searches linearly by STOKHAR_NO; -1 when the line is absent, which is how a deletion is
    // proven.
    static int rowOf(const MemTable &t, int line)
    {
        for (int r = 0; r < t.recordCount(); ++r) {
            if (t.value(r, "STOKHAR_NO").toInt() == line)
                return r;
        }
        return -1;
    }

private slots:
    // Walks the representative's customers from CariAra in order and keeps the first with at least
    // three balance lines. The loop condition stops the scan once one is found.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(accountsServerArguments(), &error), qPrintable(error));
        auto c = loggedIn(m_server, QStringLiteral("WS-R2"));
        const TSonucBilgisi rep = userRecord(*c, QStringLiteral("WS-R2"));
        TServerMethods1Client client(*c);
        MemTable customers;
        customers.copyFromReader(*client.CariAra(copyOf(rep), QString()));
        for (int r = 0; r < customers.recordCount() && !m_account; ++r) {
            const int account = customers.value(r, "CARINO").toInt();
            if (balances(*c, account).recordCount() >= 3)
                m_account = account;
        }
        QVERIFY2(m_account, "a representative's customer has open balances");
    }

    // Checks the exact column list and two column types of previous orders. It then checks that
    // the first order's line amounts add up to its TUTAR within 0.01, allowing for floating-point
    // rounding. Finally the footer's status, delivery and cargo fields must equal the order
    // header's.
    void previousOrdersDetailAndFooter()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-R2"));
        TServerMethods1Client client(*c);
        MemTable orders;
        orders.copyFromReader(*client.OncekiSiparisler(m_account));
        QCOMPARE(columnNames(orders), (QStringList{"CARINO", "IDNO", "TARIH", "KUR", "KURTL", "VERENIDNO", "KARGO",
                                                   "TESLIM", "VEREN", "CARIKOD", "CARIADI", "VERGI", "NETTUTAR", "TUTAR",
                                                   "DURUM", "KARGOADI", "VERENINNOTU", "ALANNOTU"}));
        QCOMPARE(columnType(orders, "IDNO"), FieldType::Integer);
        QCOMPARE(columnType(orders, "TUTAR"), FieldType::Float);
        QVERIFY(orders.recordCount() > 0);
        const int order = orders.value(0, "IDNO").toInt();

        MemTable lines;
        lines.copyFromReader(*client.SiparisAyrintisi2(m_account, order));
        QCOMPARE(columnNames(lines).mid(0, kLineLead.size()), kLineLead);
        QVERIFY(lines.recordCount() > 0);
        double amount = 0;
        for (int r = 0; r < lines.recordCount(); ++r) {
            QCOMPARE(lines.value(r, "IDNO").toInt(), order);
            amount += lines.value(r, "TUTAR").toDouble();
        }
        QVERIFY(std::fabs(amount - orders.value(0, "TUTAR").toDouble()) < 0.01);

        const TSiparisDipAyrinti *footer = client.SiparisAytintisiDip(0, order);
        QVERIFY(footer);
        QCOMPARE(footer->Durumu, orders.value(0, "DURUM").toString());
        QCOMPARE(footer->TeslimCinsi, orders.value(0, "TESLIM").toString());
        QCOMPARE(footer->KargoCinsi, orders.value(0, "KARGO").toString());
        QCOMPARE(footer->Kargo, orders.value(0, "KARGOADI").toString());
    }

    // A stock's discount text reads the same in the stock list, the basket
    // and every list of order lines of the account.
    void discountTextIsTheSameInEveryResult()
    {
        // Gathers, per stock number, the barcode, discount text and source of every sighting in
        // the basket, each previous order's lines, the balances and all order lines. At least five
        // distinct stocks are required so the comparison covers several.
        auto c = loggedIn(m_server, QStringLiteral("WS-E"));
        const TSonucBilgisi me = userRecord(*c, QStringLiteral("WS-E"));
        TServerMethods1Client client(*c);
        struct Seen {
            QString barcode, text, where;
        };
        QMap<int, QList<Seen>> byStock;
        auto collect = [&](const MemTable &t, const QString &where) {
            for (int r = 0; r < t.recordCount(); ++r)
                byStock[t.value(r, "STOKNO").toInt()].append(
                    {t.value(r, "BARKOD").toString(), t.value(r, "INDIRIMYAZI").toString(), where});
        };
        collect(*client.SepetVer2(me.CARINO), QStringLiteral("SepetVer2"));
        MemTable orders;
        orders.copyFromReader(*client.OncekiSiparisler(me.CARINO));
        for (int r = 0; r < orders.recordCount(); ++r)
            collect(*client.SiparisAyrintisi2(me.CARINO, orders.value(r, "IDNO").toInt()), QStringLiteral("SiparisAyrintisi2"));
        collect(*client.BakiyelerVer2(me.CARINO), QStringLiteral("BakiyelerVer2"));
        collect(*client.TumSiparislerVer(me.CARINO, 0), QStringLiteral("TumSiparislerVer"));
        QVERIFY(byStock.size() >= 5);

        for (auto it = byStock.cbegin(); it != byStock.cend(); ++it) {
            // The search uses the barcode of the stock's first sighting and may return several
            // stocks, so only the row with the same STOK_STOKNO is kept (the last one when
            // repeated).
            const auto found = client.StokAraGetir(it->first().barcode, copyOf(me));
            QString listed;
            for (int r = 0; r < found->recordCount(); ++r) {
                if (found->value(r, "STOK_STOKNO").toInt() == it.key())
                    listed = found->value(r, "INDIRIMYAZI").toString();
            }
            QVERIFY2(!listed.isEmpty(), qPrintable(it->first().barcode));
            QVERIFY2(!listed.startsWith(QLatin1Char('%')), qPrintable(listed));   // the client writes the "%"
            for (const Seen &seen : *it)
                QVERIFY2(seen.text == listed, qPrintable(QStringLiteral("%1 in %2: \"%3\", stock list: \"%4\"")
                                                             .arg(seen.barcode, seen.where, seen.text, listed)));
        }
    }

    // Stock 0 returns lines of every stock. The first row's stock then returns a non-empty subset
    // made only of that stock's lines.
    void linesOfOneStockOrOfAll()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-R2"));
        TServerMethods1Client client(*c);
        MemTable all, one;
        all.copyFromReader(*client.TumSiparislerVer(m_account, 0));
        QCOMPARE(columnNames(all).mid(0, kLineLead.size()), kLineLead);
        QVERIFY(all.recordCount() >= 3);
        const int stock = all.value(0, "STOK_STOKNO").toInt();
        one.copyFromReader(*client.TumSiparislerVer(m_account, stock));
        QVERIFY(one.recordCount() >= 1 && one.recordCount() <= all.recordCount());
        for (int r = 0; r < one.recordCount(); ++r)
            QCOMPARE(one.value(r, "STOK_STOKNO").toInt(), stock);
    }

    // Before any change, every open line must satisfy KALAN = MIKTAR − TESLIMEDILEN and be above
    // zero. Row 0 gets new quantities of 3, row 1 is deleted by passing its full ordered and open
    // amounts, and row 2 is repriced to 200 with a 10% discount. Each call must return 1. For
    // MIKTAR 4, TUTAR must be 800, and NETTUTAR lower because of the discount.
    void balanceChangeDeleteAndPrice()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-R2"));
        const TSonucBilgisi rep = userRecord(*c, QStringLiteral("WS-R2"));
        MemTable before = balances(*c, m_account);
        QCOMPARE(columnNames(before).mid(0, kLineLead.size()), kLineLead);
        for (int r = 0; r < before.recordCount(); ++r) {
            const LineKey k = keyOf(before, r);
            QVERIFY(std::fabs(k.open - (k.ordered - before.value(r, "TESLIMEDILEN").toDouble())) < 1e-9);
            QVERIFY(k.open > 0);
        }
        const LineKey changed = keyOf(before, 0), deleted = keyOf(before, 1), priced = keyOf(before, 2);
        {
            TServerMethods1Client client(*c);
            QCOMPARE(client.BakiyeDegistir(copyOf(rep), changed.stock, changed.basket, changed.line, 3, 3, changed.code), 1);
            QCOMPARE(client.BakiyeDuzenle(copyOf(rep), deleted.stock, deleted.basket, deleted.line, deleted.ordered,
                                          deleted.open, deleted.code), 1);
            QCOMPARE(client.BakiyeFiyatDegistir(copyOf(rep), 0, priced.basket, priced.line, priced.ordered,
                                                priced.ordered, priced.code, 200, 10), 1);
        }
        const MemTable after = balances(*c, m_account);
        QCOMPARE(after.recordCount(), before.recordCount() - 1);
        QCOMPARE(rowOf(after, deleted.line), -1);
        const int rc = rowOf(after, changed.line);
        QVERIFY(rc >= 0);
        QCOMPARE(after.value(rc, "KALAN").toDouble(), 3.0);
        const int rp = rowOf(after, priced.line);
        QCOMPARE(after.value(rp, "BIRIMFIYAT").toDouble(), 200.0);
        QCOMPARE(after.value(rp, "INDIRIMORANI1").toDouble(), 10.0);
        const double q = after.value(rp, "MIKTAR").toDouble();
        QVERIFY(std::fabs(after.value(rp, "TUTAR").toDouble() - q * 200) < 0.01);
        QVERIFY(after.value(rp, "NETTUTAR").toDouble() < after.value(rp, "TUTAR").toDouble());
    }

    // WS-D rows act as a dealer on the representative's account. "stale" claims an open quantity
    // one above the listed one, and "wrongcode" appends X to the barcode. An empty message means
    // any error text is accepted.
    void refusedChangesChangeNothing_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("message");
        QTest::newRow("dealer deletes another's balance") << "WS-D" << "BakiyeDuzenle" << "Bu cari hesaba erişim yetkiniz yok.";
        QTest::newRow("dealer changes another's balance") << "WS-D" << "BakiyeDegistir" << "Bu cari hesaba erişim yetkiniz yok.";
        QTest::newRow("dealer changes a price") << "WS-D" << "BakiyeFiyatDegistir" << "Fiyat değiştirme yetkiniz yok.";
        QTest::newRow("stale balance") << "WS-R2" << "stale" << "Sipariş bakiyesi değişmiş; listeyi yenileyip tekrar deneyin.";
        QTest::newRow("wrong part code") << "WS-R2" << "wrongcode" << "";
    }

    // Takes the last balance line as the representative sees it, then makes the call as the chosen
    // machine. The refusal must surface as an exception, with its text matching when a message is
    // given. The representative's list must then be identical row by row, so a refused call leaves
    // no partial change.
    void refusedChangesChangeNothing()
    {
        QFETCH(QString, machine);
        QFETCH(QString, method);
        QFETCH(QString, message);
        auto repConnection = loggedIn(m_server, QStringLiteral("WS-R2"));
        const MemTable before = balances(*repConnection, m_account);
        const LineKey k = keyOf(before, before.recordCount() - 1);
        auto c = loggedIn(m_server, machine);
        const TSonucBilgisi me = userRecord(*c, machine);
        QString error;
        try {
            TServerMethods1Client client(*c);
            if (method == QLatin1String("BakiyeDuzenle"))
                client.BakiyeDuzenle(copyOf(me), k.stock, k.basket, k.line, k.ordered, k.open, k.code);
            else if (method == QLatin1String("BakiyeDegistir"))
                client.BakiyeDegistir(copyOf(me), k.stock, k.basket, k.line, 1, 1, k.code);
            else if (method == QLatin1String("BakiyeFiyatDegistir"))
                client.BakiyeFiyatDegistir(copyOf(me), 0, k.basket, k.line, k.ordered, k.ordered, k.code, 1, 0);
            else if (method == QLatin1String("stale"))
                client.BakiyeDuzenle(copyOf(me), k.stock, k.basket, k.line, k.ordered, k.open + 1, k.code);
            else
                client.BakiyeDegistir(copyOf(me), k.stock, k.basket, k.line, 1, 1, k.code + QStringLiteral("X"));
        } catch (const std::exception &e) {
            error = QString::fromStdString(e.what());
        }
        // A call that returns without throwing fails here, even if it reports failure through its
        // return value.
        QVERIFY2(!error.isEmpty(), "the change is refused");
        if (!message.isEmpty())
            QCOMPARE(error, message);
        const MemTable after = balances(*repConnection, m_account);
        QCOMPARE(after.recordCount(), before.recordCount());
        for (int r = 0; r < before.recordCount(); ++r)
            QCOMPARE(after.row(r), before.row(r));
    }
};

QTEST_MAIN(TestServerHistory)
#include "test_server_history.moc"
