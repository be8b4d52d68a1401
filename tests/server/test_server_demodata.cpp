// The demo data as the client meets it, against the real server: a first
// dealer with an empty basket and a second with a filled one, orders in
// every state with their givers and representative's notes, recent dates,
// statements with every kind of movement, new and campaign lists for every
// account, and announcements with every kind of target.

#include "accountsfixture.h"

#include <QSet>
#include <QTest>

using namespace ravel;
using namespace ravel::test;

// One server, started with accountsServerArguments, serves every slot. Each slot logs a machine in
// and checks what the client calls return from the demo data.
class TestServerDemoData : public QObject {
    Q_OBJECT

private:
    // Started once in initTestCase and shared by all slots.
    AppServerProcess m_server;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(accountsServerArguments(), &error), qPrintable(error));
    }

    // WS-D is registered first and gets the first dealer; WS-E the second.
    void firstDealerFindsAnEmptyBasketSecondAFilledOne()
    {
        auto first = loggedIn(m_server, QStringLiteral("WS-D"));
        const TSonucBilgisi d = userRecord(*first, QStringLiteral("WS-D"));
        QCOMPARE(TServerMethods1Client(*first).SepetVer2(d.CARINO)->recordCount(), 0);

        auto second = loggedIn(m_server, QStringLiteral("WS-E"));
        const TSonucBilgisi e = userRecord(*second, QStringLiteral("WS-E"));
        const auto basket = TServerMethods1Client(*second).SepetVer2(e.CARINO);
        QVERIFY(basket->recordCount() > 0);
        for (int r = 0; r < basket->recordCount(); ++r)
            QVERIFY2(!basket->value(r, "VEREN").toString().isEmpty(), "every basket line names its giver");
    }

    // One row per representative machine; the test body runs once for each.
    void representativesHaveOrdersInEveryState_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::newRow("kind 1") << QStringLiteral("WS-R1");
        QTest::newRow("kind 2") << QStringLiteral("WS-R2");
    }

    void representativesHaveOrdersInEveryState()
    {
        QFETCH(QString, machine);
        auto c = loggedIn(m_server, machine);
        const TSonucBilgisi rep = userRecord(*c, machine);
        // Counts per order state for this representative. Each of the six must be positive.
        const TTusSonuclari *counts = TServerMethods1Client(*c).TusSonuclariVer(copyOf(rep));
        QVERIFY(counts);
        for (const int n : {counts->Alindi, counts->Onaylandi, counts->Goruldu, counts->ParcaliHazirlandi,
                            counts->Hazirlandi, counts->SevkEdildi})
            QVERIFY(n > 0);
    }

    void dealersOrdersShowEveryFeature_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::newRow("first dealer") << QStringLiteral("WS-D");
        QTest::newRow("second dealer") << QStringLiteral("WS-E");
    }

    void dealersOrdersShowEveryFeature()
    {
        QFETCH(QString, machine);
        auto c = loggedIn(m_server, machine);
        const TSonucBilgisi me = userRecord(*c, machine);
        TServerMethods1Client client(*c);
        // Copied into a MemTable so the rows can be read by index.
        MemTable orders;
        orders.copyFromReader(*client.OncekiSiparisler(me.CARINO));
        const QDate today = QDate::currentDate();
        QSet<QString> states;
        // Starts as a null date and is raised to the latest order date seen.
        QDate newest;
        int notes = 0;
        for (int r = 0; r < orders.recordCount(); ++r) {
            states.insert(orders.value(r, "DURUM").toString());
            const QDate day = orders.value(r, "TARIH").toDate();
            QVERIFY2(day <= today, "no order is dated after today");
            newest = std::max(newest, day);
            QVERIFY(!orders.value(r, "VEREN").toString().isEmpty());
            // Each order's footer must name its giver. A non-blank SaticiNotu counts toward notes.
            const TSiparisDipAyrinti *footer = client.SiparisAytintisiDip(me.CARINO, orders.value(r, "IDNO").toInt());
            QVERIFY(footer && !footer->Veren.isEmpty());
            notes += footer->SaticiNotu.trimmed().isEmpty() ? 0 : 1;
        }
        // Exactly six distinct DURUM values across this dealer's orders.
        QCOMPARE(states.size(), 6);
        // The newest order is at most seven days old; the failure message shows its date.
        QVERIFY2(newest >= today.addDays(-7), qPrintable(newest.toString(Qt::ISODate)));
        QVERIFY(notes > 0 && notes < orders.recordCount());   // some orders, not all

        MemTable statement;
        statement.copyFromReader(*client.CariEkstreVer(me.CARINO));
        QSet<QString> kinds;
        for (int r = 0; r < statement.recordCount(); ++r) {
            kinds.insert(statement.value(r, "TURADI").toString());
            QVERIFY2(statement.value(r, "TARIH").toDate() <= today, "no movement is dated after today");
        }
        // Each of the five movement kinds must appear at least once. The literals are UTF-8, hence
        // fromUtf8.
        for (const char *kind : {"Açılış Fişi", "Satış Faturası", "İade Faturası", "Tahsilat", "Tediye"})
            QVERIFY2(kinds.contains(QString::fromUtf8(kind)), kind);
    }

    // Every customer a representative serves has both promoted lists, each
    // campaign price below the list price it replaces.
    void everyAccountHasPromotedLists()
    {
        const QString machine = QStringLiteral("WS-R2");
        auto c = loggedIn(m_server, machine);
        // Its MusteriTipi is passed to every campaign list request below.
        TSonucBilgisi rep = userRecord(*c, machine);
        MemTable customers;
        // An empty search text lists the representative's customers; at least two are required.
        customers.copyFromReader(*TServerMethods1Client(*c).CariAra(copyOf(rep), QString()));
        QVERIFY(customers.recordCount() > 1);
        for (int r = 0; r < customers.recordCount(); ++r) {
            const int account = customers.value(r, "CARINO").toInt();
            // Names the account in each failure message of this loop.
            const QByteArray what = "account " + QByteArray::number(account);
            TServerMethods1Client client(*c);
            QVERIFY2(client.YenilerVer2Resimli(account)->recordCount() > 0, what.constData());
            const auto campaign = client.KampanyaliVer2Resimli(account, rep.MusteriTipi);
            QVERIFY2(campaign->recordCount() > 0, what.constData());
            for (int row = 0; row < campaign->recordCount(); ++row) {
                const double price = campaign->value(row, "FIYAT").toDouble();
                // Each campaign price must be positive and strictly below ESKIFIYAT.
                QVERIFY2(price > 0 && price < campaign->value(row, "ESKIFIYAT").toDouble(), what.constData());
            }
        }
    }

    // The two markers, a blank target and search texts that find stocks.
    void announcementsHaveEveryKindOfTarget()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        const TSonucBilgisi dealer = userRecord(*c, QStringLiteral("WS-D"));
        TServerMethods1Client client(*c);   // owns the list it returns
        // Not deleted here because the client owns it.
        const TAcilisEkranlariki *all = client.AcilisEkranlarVer2();
        QVERIFY(all);
        QSet<QString> kinds;
        for (const TAcilisEkran &a : all->Ekranlar) {
            QVERIFY(!a.Baslik.trimmed().isEmpty());
            // #YENİ# holds a character outside Latin-1, so it is compared as a QStringLiteral
            // rather than a QLatin1String.
            if (a.Arama == QLatin1String("#KAMPANYA#") || a.Arama == QStringLiteral("#YENİ#")) {
                kinds.insert(a.Arama);
            } else if (a.Arama.trimmed().isEmpty()) {
                kinds.insert(QStringLiteral("blank"));
            } else {
                kinds.insert(QStringLiteral("search"));
                // Every search target must find at least one stock for the dealer.
                const auto found = client.StokAraGetir(a.Arama, copyOf(dealer));
                QVERIFY2(found && found->recordCount() > 0, qPrintable(a.Arama));
            }
        }
        // Each of the four kinds must have appeared at least once.
        QCOMPARE(kinds, (QSet<QString>{QStringLiteral("#KAMPANYA#"), QStringLiteral("#YENİ#"), QStringLiteral("blank"),
                                      QStringLiteral("search")}));
    }
};

QTEST_MAIN(TestServerDemoData)
#include "test_server_demodata.moc"
