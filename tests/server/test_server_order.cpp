// The road of an order against the real server: search, add, select, order;
// the account rule on basket and order calls; the columns the client reads.

#include "appserverprocess.h"
#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QTest>

using namespace ravel;

class TestServerOrder : public QObject {
    Q_OBJECT

private:
    // One server process serves every test function, so what a test leaves behind stays for the
    // next. QtTest runs the slots in declaration order, and lineAmountsComeComputed relies on the
    // basket line that roadOfAnOrder leaves.
    test::AppServerProcess m_server;

    // Asks BuyukGetir for the record of the machine that connection c is logged in as. It returns
    // a copy, so the caller can hand the record to later calls as often as needed.
    TSonucBilgisi record(ServiceConnection &c, const QString &machine)
    {
        TServerMethods1Client client(c);
        return *client.BuyukGetir(machine);
    }

    // Each client call that takes the record takes ownership of a heap object of this pointer
    // type. Every call therefore needs its own fresh copy made here.
    static TServerMethods1Client::User copy(const TSonucBilgisi &r) { return std::make_unique<TSonucBilgisi>(r); }

private slots:
    void initTestCase()
    {
        QString error;
        // Starts the server with 3000 stocks, which brandNameFindsItsStocks checks exactly. It
        // also registers the three machines the tests log in as. If the start fails, its error
        // text becomes the failure message.
        QVERIFY2(m_server.start({QStringLiteral("--stocks"), QStringLiteral("3000"),
                                 QStringLiteral("--register-machine"), QStringLiteral("WS-A"),
                                 QStringLiteral("--register-machine"), QStringLiteral("WS-B"),
                                 QStringLiteral("--register-machine"), QStringLiteral("WS-R:1")}, &error),
                 qPrintable(error));
    }

    void roadOfAnOrder()
    {
        auto c = test::loggedIn(m_server, QStringLiteral("WS-A"));
        const TSonucBilgisi me = record(*c, QStringLiteral("WS-A"));
        TServerMethods1Client client(*c);
        // Empties the basket first, so the counts below do not depend on earlier tests or runs.
        client.SepetHepsiniSil(copy(me));

        auto stocks = client.StokAraGetir(QStringLiteral("FILTRE"), copy(me));
        // More than three rows are needed so that the first three can be added while the search
        // still does not return them all.
        QVERIFY(stocks->recordCount() > 3);
        for (const char *column : {"STOK_STOKNO", "BARKOD", "ADI", "MARKA", "FIYAT", "NETFIYAT", "KDVDAHIL",
                                   "INDIRIMYAZI", "IND1", "IND4", "DURUM", "K", "Y", "RESIM", "KDV"})
            QVERIFY2(stocks->fieldIndex(QString::fromLatin1(column)) >= 0, column);
        // The client reads STOK_STOKNO as an integer and NETFIYAT as a floating value, so their
        // declared types are part of the contract.
        QCOMPARE(stocks->fields().at(stocks->fieldIndex(QStringLiteral("STOK_STOKNO"))).type, FieldType::Integer);
        QCOMPARE(stocks->fields().at(stocks->fieldIndex(QStringLiteral("NETFIYAT"))).type, FieldType::Float);

        QList<int> added;
        for (int r = 0; r < 3; ++r) {
            const int stokno = stocks->value(r, QStringLiteral("STOK_STOKNO")).toInt();
            // Each call adds one line with quantity 2 from a search row and must return 1. The
            // account and Sirano come from the logged-in record.
            QCOMPARE(client.SepetEkle2(copy(me), me.CARINO, stokno, stocks->value(r, QStringLiteral("BARKOD")).toString(),
                                       stocks->value(r, QStringLiteral("ADI")).toString(), 2,
                                       stocks->value(r, QStringLiteral("KDV")).toDouble(),
                                       stocks->value(r, QStringLiteral("FIYAT")).toDouble(),
                                       stocks->value(r, QStringLiteral("IND1")).toDouble(), me.Sirano,
                                       stocks->value(r, QStringLiteral("K")).toInt(),
                                       stocks->value(r, QStringLiteral("IND2")).toDouble(),
                                       stocks->value(r, QStringLiteral("IND3")).toDouble(),
                                       stocks->value(r, QStringLiteral("IND4")).toDouble()), 1);
            added.append(stokno);
        }
        // The basket is read back with its rows in the order the lines were added; the check after
        // the order depends on that order.
        auto basket = client.SepetVer2(me.CARINO);
        QCOMPARE(basket->recordCount(), 3);
        // Select two of the three lines; only they may go into the order.
        for (int r = 0; r < 2; ++r)
            client.SepetSecimGuncelle(basket->value(r, QStringLiteral("SIRANO")).toInt(), 1);

        // The first delivery and the first cargo type are used, both read from column 0.
        auto deliveries = client.TeslimVer();
        auto cargoTypes = client.KargoVer();
        QVERIFY(deliveries->recordCount() > 0 && cargoTypes->recordCount() > 0);
        const int teslim = deliveries->value(0, 0).toInt();
        const int kargo = cargoTypes->value(0, 0).toInt();
        auto firms = client.KargolarVer(kargo);
        // The firm list must start with ADI, while its SIRANO is read by name.
        QCOMPARE(firms->fields().at(0).name, QStringLiteral("ADI"));
        const int firm = firms->value(0, QStringLiteral("SIRANO")).toInt();

        // The order takes only the two selected lines. The basket keeps only the unselected third
        // line, the stock added last.
        QVERIFY(client.SiparisKaydet(copy(me), me.CARINO, teslim, kargo, QStringLiteral("not"), me.Sirano, firm));
        basket = client.SepetVer2(me.CARINO);
        QCOMPARE(basket->recordCount(), 1);
        QCOMPARE(basket->value(0, QStringLiteral("STOKNO")).toInt(), added.at(2));
        // Nothing selected any more: the next order is refused without change.
        QVERIFY(!client.SiparisKaydet(copy(me), me.CARINO, teslim, kargo, QString(), me.Sirano, firm));
        // The refused order must leave that single line in place.
        QCOMPARE(client.SepetVer2(me.CARINO)->recordCount(), 1);
    }

    // No basket is set up here; the line roadOfAnOrder left for WS-A is what is checked.
    void lineAmountsComeComputed()
    {
        auto c = test::loggedIn(m_server, QStringLiteral("WS-A"));
        const TSonucBilgisi me = record(*c, QStringLiteral("WS-A"));
        TServerMethods1Client client(*c);
        auto basket = client.SepetVer2(me.CARINO);
        QVERIFY(basket->recordCount() > 0);
        for (int r = 0; r < basket->recordCount(); ++r) {
            const double tutar = basket->value(r, QStringLiteral("TUTAR")).toDouble();
            const double ind = basket->value(r, QStringLiteral("INDIRIMTUTAR")).toDouble();
            const double net = basket->value(r, QStringLiteral("NETTUTAR")).toDouble();
            // TUTAR is quantity times unit price rounded to cents. For example, MIKTAR 2 and
            // BIRIMFIYAT 12.345 give 2469 hundredths, which is 24.69.
            QCOMPARE(tutar, qRound64(basket->value(r, QStringLiteral("MIKTAR")).toDouble()
                                     * basket->value(r, QStringLiteral("BIRIMFIYAT")).toDouble() * 100) / 100.0);
            // The net amount is the total less the discount. About one cent of slack allows for
            // each figure being rounded on its own.
            QVERIFY(qAbs(tutar - ind - net) < 0.011);
        }
    }

    // Each row names a method that takes a single account number, so one test body can call any of
    // them by name.
    void otherAccountsAreRefused_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("basket") << QStringLiteral("SepetVer2");
        QTest::newRow("overdue") << QStringLiteral("CariVadeGunGecmismiBul");
        QTest::newRow("balance") << QStringLiteral("CariDurumVer");
    }

    // WS-A asks for the account of WS-B. The server must refuse with exactly this message rather
    // than return data.
    void otherAccountsAreRefused()
    {
        QFETCH(QString, method);
        auto b = test::loggedIn(m_server, QStringLiteral("WS-B"));
        const TSonucBilgisi other = record(*b, QStringLiteral("WS-B"));
        auto a = test::loggedIn(m_server, QStringLiteral("WS-A"));
        TServerMethods1Client client(*a);
        try {
            // Call sends the method name with one int32 argument, the other account's CARINO.
            client.Call(method, {WireValue::int32(other.CARINO)});
            QFAIL("a dealer read another account");
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("Bu cari hesaba erişim yetkiniz yok."));
        }
    }

    void unauthenticatedCallIsRefused()
    {
        // The connection is configured and opened but never logged in, so even a call that only
        // lists brands must be refused.
        ServiceConnection c;
        m_server.configure(c);
        c.Open();
        TServerMethods1Client client(c);
        try {
            client.DepartmanlariVer();
            QFAIL("answered before login");
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("Oturum açılmamış: önce giriş yapılmalı."));
        }
    }

    // A client may still hold the number of a line it deleted: that number
    // must never come back on a new line, or a late selection or delete
    // would reach the wrong line.
    void deletedBasketNumberIsNotReused()
    {
        // Only the SIRANO numbers matter here; the added lines have empty texts and zero prices.
        auto c = test::loggedIn(m_server, QStringLiteral("WS-A"));
        const TSonucBilgisi me = record(*c, QStringLiteral("WS-A"));
        TServerMethods1Client client(*c);
        client.SepetHepsiniSil(copy(me));
        // A single blank returns every stock, as the last test checks with 3000 rows.
        auto stocks = client.StokAraGetir(QStringLiteral(" "), copy(me));
        QVERIFY(stocks->recordCount() >= 3);
        const auto add = [&](int row) {
            QCOMPARE(client.SepetEkle2(copy(me), me.CARINO, stocks->value(row, QStringLiteral("STOK_STOKNO")).toInt(),
                                       QString(), QString(), 1, 0, 0, 0, me.Sirano, 0, 0, 0, 0), 1);
        };
        add(0);
        add(1);
        auto basket = client.SepetVer2(me.CARINO);
        QCOMPARE(basket->recordCount(), 2);
        const int kept = basket->value(0, QStringLiteral("SIRANO")).toInt();
        const int last = basket->value(1, QStringLiteral("SIRANO")).toInt();
        // Line numbers rise in the order the lines were added.
        QVERIFY(last > kept);
        // The highest number is deleted. A number given out as the highest left plus one would
        // give last back whenever last is kept plus one.
        QCOMPARE(client.SepetSatirSil(copy(me), last, QString()), 1);

        add(2);
        basket = client.SepetVer2(me.CARINO);
        QCOMPARE(basket->recordCount(), 2);
        QCOMPARE(basket->value(0, QStringLiteral("SIRANO")).toInt(), kept);
        QVERIFY2(basket->value(1, QStringLiteral("SIRANO")).toInt() > last,
                 qPrintable(QStringLiteral("new line %1 after deleted %2")
                                .arg(basket->value(1, QStringLiteral("SIRANO")).toInt()).arg(last)));

        // The stale number is refused and touches nothing.
        try {
            // Selecting the deleted number must throw, with the number in the message.
            client.SepetSecimGuncelle(last, 1);
            QFAIL("a deleted line was selected");
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("Sepet satırı bulunamadı: %1").arg(last));
        }
        // Deleting the stale number again removes nothing and returns 0.
        QCOMPARE(client.SepetSatirSil(copy(me), last, QString()), 0);
        basket = client.SepetVer2(me.CARINO);
        QCOMPARE(basket->recordCount(), 2);
        // Both remaining lines are still unselected, so the refused selection reached no line.
        for (int r = 0; r < basket->recordCount(); ++r)
            QCOMPARE(basket->value(r, QStringLiteral("SEC")).toInt(), 0);
    }

    // The customer selection's basket button counts the accounts in reach
    // that have basket lines, for a dealer its own account alone.
    void basketCountCountsAccounts()
    {
        auto d = test::loggedIn(m_server, QStringLiteral("WS-B"));
        const TSonucBilgisi dealer = record(*d, QStringLiteral("WS-B"));
        TServerMethods1Client dealerClient(*d);
        dealerClient.SepetHepsiniSil(copy(dealer));
        // SepetSayisi counts accounts that have lines, not lines. It is 0 once the dealer's basket
        // is emptied.
        QCOMPARE(dealerClient.SepetSayisi(copy(dealer)), 0);
        auto stocks = dealerClient.StokAraGetir(QStringLiteral(" "), copy(dealer));
        for (int r = 0; r < 2; ++r)
            QCOMPARE(dealerClient.SepetEkle2(copy(dealer), dealer.CARINO, stocks->value(r, QStringLiteral("STOK_STOKNO")).toInt(),
                                             QString(), QString(), 1, 0, 0, 0, dealer.Sirano, 0, 0, 0, 0), 1);
        // Two lines on the dealer's one account still count as 1.
        QCOMPARE(dealerClient.SepetSayisi(copy(dealer)), 1);

        auto r = test::loggedIn(m_server, QStringLiteral("WS-R"));
        const TSonucBilgisi rep = record(*r, QStringLiteral("WS-R"));
        TServerMethods1Client repClient(*r);
        MemTable withBasket, all;
        // The rep's account lists are copied into MemTables so their rows can be read by index
        // while other calls go on.
        withBasket.copyFromReader(*repClient.CariSepetVer(copy(rep), 1));
        all.copyFromReader(*repClient.CariAra(copy(rep), QString()));
        const int before = repClient.SepetSayisi(copy(rep));
        QCOMPARE(before, withBasket.recordCount());
        // The rep must reach at least one account without a basket, or no account could be added
        // below.
        QVERIFY(all.recordCount() > before);
        // Give one customer without a basket a line: one account more.
        int empty = 0;
        // Finds the first account in reach that has no basket line. An empty value of 0 stops the
        // search, so this relies on CARINO being positive, as checked below.
        for (int i = 0; i < all.recordCount() && !empty; ++i) {
            const int carino = all.value(i, QStringLiteral("CARINO")).toInt();
            bool has = false;
            for (int j = 0; j < withBasket.recordCount(); ++j)
                has = has || withBasket.value(j, QStringLiteral("CARINO")).toInt() == carino;
            if (!has)
                empty = carino;
        }
        QVERIFY(empty > 0);
        // The rep adds a line with quantity 3 to that customer's account, using a stock from the
        // dealer's search.
        QCOMPARE(repClient.SepetEkle2(copy(rep), empty, stocks->value(0, QStringLiteral("STOK_STOKNO")).toInt(),
                                      QString(), QString(), 3, 0, 0, 0, rep.Sirano, 0, 0, 0, 0), 1);
        // One new account with lines raises the count by exactly one.
        QCOMPARE(repClient.SepetSayisi(copy(rep)), before + 1);
    }

    void brandNameFindsItsStocks()
    {
        auto c = test::loggedIn(m_server, QStringLiteral("WS-A"));
        const TSonucBilgisi me = record(*c, QStringLiteral("WS-A"));
        TServerMethods1Client client(*c);
        // DepartmanlariVer returns one '|'-separated string; its first entry is "HEPSİ" and more
        // than 40 names follow.
        const QStringList brands = client.DepartmanlariVer().split(QLatin1Char('|'));
        QCOMPARE(brands.first(), QStringLiteral("HEPSİ"));
        QVERIFY(brands.size() > 40);
        // Searching for the name at index 5 must return only stocks whose MARKA is that same name.
        auto found = client.StokAraGetir(brands.at(5), copy(me));
        QVERIFY(found->recordCount() > 0);
        for (int r = 0; r < found->recordCount(); ++r)
            QCOMPARE(found->value(r, QStringLiteral("MARKA")).toString(), brands.at(5));
        QCOMPARE(client.StokAraGetir(QStringLiteral(" "), copy(me))->recordCount(), 3000);
    }
};

// Creates the application object and runs the private slots in order against the one server.
QTEST_MAIN(TestServerOrder)
#include "test_server_order.moc"
