// Two servers on one PostgreSQL database, as behind a load balancer: what
// one stores the other serves; a dealer whose order reaches both at the
// same moment gets exactly one order holding exactly the selected lines;
// and one killed in the middle of a stream of orders leaves no order
// half-written while the other serves on.

#include "appserverprocess.h"
#include "postgresprocess.h"
#include "server/postgres/pgstorage.h"
#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <atomic>
#include <pqxx/pqxx>

using namespace ravel;

namespace {

// Both ids are registered on each server at start, so either server can log in either machine.
const QString kMachine = QStringLiteral("WS-A");
const QString kOtherMachine = QStringLiteral("WS-B");

// Each client call takes its user as a unique pointer, so every call gets a fresh copy of the
// result read once with BuyukGetir.
TServerMethods1Client::User copy(const TSonucBilgisi &r) { return std::make_unique<TSonucBilgisi>(r); }

// Delivery, cargo and cargo firm numbers, read from the server once and passed to every order.
struct Shipping {
    int teslim = 0;
    int kargo = 0;
    int firm = 0;
};

} // namespace

class TestServerTwoServers : public QObject {
    Q_OBJECT

private:
    // Started first in initTestCase; both servers are then pointed at it.
    test::PostgresProcess m_postgres;
    test::AppServerProcess m_first;
    test::AppServerProcess m_second;

    // Both servers get the same arguments: the database URI, its password file, 2000 stocks and
    // both machine registrations.
    bool startServer(test::AppServerProcess &server, QString *error)
    {
        server.setDatabase(m_postgres.uri());
        return server.start({QStringLiteral("--db-password-file"), m_postgres.passwordFile(), QStringLiteral("--stocks"),
                             QStringLiteral("2000"), QStringLiteral("--register-machine"), kMachine,
                             QStringLiteral("--register-machine"), kOtherMachine},
                            error);
    }

    // Used for direct pqxx reads that bypass both servers, to check what was really stored.
    std::string connectionString() const
    {
        return server::postgresConnectionString({m_postgres.host(), m_postgres.port(), m_postgres.databaseName(),
                                                 m_postgres.userName(), m_postgres.password()});
    }

private slots:
    // The database must be up before either server starts. The last check shows that the second
    // server bound kMachine to the same user as the first.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_postgres.start(&error), qPrintable(error));
        QVERIFY2(startServer(m_first, &error), qPrintable(error));
        QVERIFY2(startServer(m_second, &error), qPrintable(error));
        QCOMPARE(m_second.login(kMachine).user, m_first.login(kMachine).user);
    }

    void whatOneStoresTheOtherServes()
    {
        // One connection per server for the same machine, so each step below is written through
        // one server and read through the other.
        auto a = test::loggedIn(m_first, kMachine);
        auto b = test::loggedIn(m_second, kMachine);
        TServerMethods1Client first(*a), second(*b);
        const TSonucBilgisi me = *first.BuyukGetir(kMachine);
        first.SepetHepsiniSil(copy(me));
        auto stocks = first.StokAraGetir(QStringLiteral("FILTRE"), copy(me));
        QVERIFY(stocks->recordCount() > 0);
        // A quantity of 4 stored through the first server must come back through the second.
        QCOMPARE(first.SepetEkle2(copy(me), me.CARINO, stocks->value(0, QStringLiteral("STOK_STOKNO")).toInt(),
                                  stocks->value(0, QStringLiteral("BARKOD")).toString(),
                                  stocks->value(0, QStringLiteral("ADI")).toString(), 4, 20, 10, 0, me.Sirano, 0, 0, 0,
                                  0),
                 1);
        auto basket = second.SepetVer2(me.CARINO);
        QCOMPARE(basket->recordCount(), 1);
        QCOMPARE(basket->value(0, QStringLiteral("MIKTAR")).toDouble(), 4.0);
        // Both servers must find the same number of stocks for the same filter.
        QCOMPARE(second.StokAraGetir(QStringLiteral("FILTRE"), copy(me))->recordCount(), stocks->recordCount());
        second.SepetHepsiniSil(copy(me));
        // Clearing the basket through the second server empties it for the first as well.
        QCOMPARE(first.SepetVer2(me.CARINO)->recordCount(), 0);
    }

    // Round after round the dealer selects three new lines and sends the
    // order to both servers at once: one order takes all three, the other
    // call finds nothing selected; no line is lost or ordered twice.
    void simultaneousOrdersTakeTheLinesOnce()
    {
        auto a = test::loggedIn(m_first, kMachine);
        TServerMethods1Client client(*a);
        const TSonucBilgisi me = *client.BuyukGetir(kMachine);
        // Starts from an empty basket, so each round's basket holds only that round's three lines.
        client.SepetHepsiniSil(copy(me));
        auto stocks = client.StokAraGetir(QStringLiteral("A"), copy(me));
        // At least 30 stock rows, so the three rows of one round always differ.
        QVERIFY(stocks->recordCount() >= 30);
        Shipping ship;
        // The first delivery and cargo entries, and the first firm of that cargo, are used for
        // every order.
        ship.teslim = client.TeslimVer()->value(0, 0).toInt();
        ship.kargo = client.KargoVer()->value(0, 0).toInt();
        ship.firm = client.KargolarVer(ship.kargo)->value(0, QStringLiteral("SIRANO")).toInt();

        // 100 rounds of 3 lines walk the stock rows modulo their count. With 30 rows, round 10
        // starts again at row 0, after the earlier rounds' lines have already gone into orders.
        constexpr int kRounds = 100;
        QList<QList<int>> selectedPerRound;
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < 3; ++i) {
                const int r = round * 3 + i;
                const int row = r % int(stocks->recordCount());
                QCOMPARE(client.SepetEkle2(copy(me), me.CARINO, stocks->value(row, QStringLiteral("STOK_STOKNO")).toInt(),
                                           stocks->value(row, QStringLiteral("BARKOD")).toString(),
                                           stocks->value(row, QStringLiteral("ADI")).toString(), 1 + i, 20, 10, 0,
                                           me.Sirano, 0, 0, 0, 0),
                         1);
            }
            auto basket = client.SepetVer2(me.CARINO);
            // Exactly three lines: the previous round's order must have emptied the basket.
            QCOMPARE(basket->recordCount(), 3);
            QList<int> selected;
            for (int r = 0; r < 3; ++r) {
                selected.append(basket->value(r, QStringLiteral("SIRANO")).toInt());
                // Each of the three lines is marked selected, so SiparisKaydet has them to order.
                client.SepetSecimGuncelle(selected.last(), 1);
            }
            selectedPerRound.append(selected);

            // Both calls wait for each other and go out together.
            QSemaphore ready, go;
            // Each slot is written only by its own thread and read only after both threads are
            // joined.
            bool placed[2] = {false, false};
            QString errors[2];
            std::vector<std::unique_ptr<QThread>> senders;
            for (int s = 0; s < 2; ++s) {
                // The lambda captures round, ship and the semaphores by reference. That holds
                // because both threads are waited on before the round ends.
                senders.emplace_back(QThread::create([&, s] {
                    try {
                        auto c = test::loggedIn(s == 0 ? m_first : m_second, kMachine);
                        TServerMethods1Client sender(*c);
                        ready.release();
                        go.acquire();
                        placed[s] = sender.SiparisKaydet(copy(me), me.CARINO, ship.teslim, ship.kargo,
                                                         QStringLiteral("tur %1").arg(round), me.Sirano, ship.firm);
                    } catch (const std::exception &e) {
                        errors[s] = QString::fromUtf8(e.what());
                    }
                }));
                senders.back()->start();
            }
            ready.acquire(2);
            go.release(2);
            for (auto &t : senders)
                t->wait();
            QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
            // Exactly one of the two calls must report an order placed.
            QVERIFY2(placed[0] != placed[1], qPrintable(QStringLiteral("round %1: %2 %3").arg(round).arg(placed[0]).arg(placed[1])));
            // The winning order took every selected line, and the losing call left none behind.
            QCOMPARE(client.SepetVer2(me.CARINO)->recordCount(), 0);
        }

        // Each round's lines are in one order of their own, once each.
        pqxx::connection c(connectionString());
        pqxx::nontransaction read(c);
        for (const QList<int> &selected : selectedPerRound) {
            // Grouping the round's three basket numbers by order must give one order holding all
            // three. That order must hold no other lines, and its line_count must also be 3.
            const pqxx::result lines = read.exec(
                "SELECT idno, COUNT(*) FROM order_lines WHERE basket_sirano IN (" + std::to_string(selected[0]) + ","
                + std::to_string(selected[1]) + "," + std::to_string(selected[2]) + ") GROUP BY idno");
            QCOMPARE(int(lines.size()), 1);
            QCOMPARE(lines[0][1].as<int>(), 3);
            const int order = lines[0][0].as<int>();
            QCOMPARE(read.exec1("SELECT COUNT(*) FROM order_lines WHERE idno = " + std::to_string(order))[0].as<int>(), 3);
            QCOMPARE(read.exec1("SELECT line_count FROM orders WHERE idno = " + std::to_string(order))[0].as<int>(), 3);
        }
    }

    // One server is killed in the middle of a stream of orders while the
    // other goes on with another dealer's: every order answered true is
    // whole, no order anywhere is half-written, and the other server's
    // dealer orders on to the end. (Last: it leaves the first server dead.)
    void killedServerLeavesNoHalfOrder()
    {
        // answered is written only by the streaming thread and read after it is joined. rounds is
        // atomic because the main thread polls it while the stream runs.
        struct Stream {
            QList<QList<int>> answered;   // the basket lines of each order answered true
            std::atomic<int> rounds{0};
            QString error;
        };
        // A rounds value of 0 means the loop goes on until a call throws, which is how the stream
        // on the killed server ends.
        const auto orderOnAndOn = [](test::AppServerProcess &server, const QString &machine, int rounds,
                                     Stream *out) {
            try {
                auto c = test::loggedIn(server, machine);
                TServerMethods1Client client(*c);
                const TSonucBilgisi me = *client.BuyukGetir(machine);
                client.SepetHepsiniSil(copy(me));
                auto stocks = client.StokAraGetir(QStringLiteral("A"), copy(me));
                const int teslim = client.TeslimVer()->value(0, 0).toInt();
                const int kargo = client.KargoVer()->value(0, 0).toInt();
                const int firm = client.KargolarVer(kargo)->value(0, QStringLiteral("SIRANO")).toInt();
                for (int round = 0; rounds == 0 || round < rounds; ++round) {
                    for (int i = 0; i < 2; ++i) {
                        const int row = (round * 2 + i) % int(stocks->recordCount());
                        client.SepetEkle2(copy(me), me.CARINO, stocks->value(row, QStringLiteral("STOK_STOKNO")).toInt(),
                                          stocks->value(row, QStringLiteral("BARKOD")).toString(),
                                          stocks->value(row, QStringLiteral("ADI")).toString(), 1, 20, 10, 0, me.Sirano,
                                          0, 0, 0, 0);
                    }
                    auto basket = client.SepetVer2(me.CARINO);
                    QList<int> lines;
                    // Every line in the basket is selected, not only the two just added, so lines
                    // left by an order not answered true go into the next one.
                    for (int r = 0; r < basket->recordCount(); ++r) {
                        lines.append(basket->value(r, QStringLiteral("SIRANO")).toInt());
                        client.SepetSecimGuncelle(lines.last(), 1);
                    }
                    // Lines are recorded only when the server answers true; a false or thrown
                    // answer leaves them out of the checks.
                    if (client.SiparisKaydet(copy(me), me.CARINO, teslim, kargo, QString(), me.Sirano, firm))
                        out->answered.append(lines);
                    // Updated after each round, so the main thread can tell that the stream is
                    // well under way.
                    out->rounds = round + 1;
                }
            } catch (const std::exception &e) {
                out->error = QString::fromUtf8(e.what());
            }
        };
        Stream killed, survivor;
        // The first server streams endlessly for kMachine, while the second runs 40 rounds for
        // kOtherMachine.
        std::unique_ptr<QThread> first(QThread::create([&] { orderOnAndOn(m_first, kMachine, 0, &killed); }));
        std::unique_ptr<QThread> second(QThread::create([&] { orderOnAndOn(m_second, kOtherMachine, 40, &survivor); }));
        first->start();
        second->start();
        // Waits up to 60 seconds for five finished rounds, so the kill lands in the middle of the
        // stream.
        QTRY_VERIFY_WITH_TIMEOUT(killed.rounds >= 5, 60000);
        m_first.killNow();
        // The killed stream's thread ends once its client call fails.
        QVERIFY(first->wait(60000));
        QVERIFY(second->wait(300000));
        // The endless stream can stop only through an exception, so an empty error means it never
        // saw the kill.
        QVERIFY2(!killed.error.isEmpty(), "the killed server's stream went on");
        QVERIFY2(survivor.error.isEmpty(), qPrintable(survivor.error));
        // The survivor must finish all 40 rounds with every order answered true, although the
        // other server died.
        QCOMPARE(survivor.rounds.load(), 40);
        QCOMPARE(survivor.answered.size(), 40);

        pqxx::connection c(connectionString());
        pqxx::nontransaction read(c);
        // No order is half-written: each holds the lines it counts.
        QCOMPARE(read.exec1("SELECT COUNT(*) FROM orders o WHERE o.line_count <>"
                            " (SELECT COUNT(*) FROM order_lines l WHERE l.idno = o.idno)")[0].as<int>(), 0);
        // Each order answered true holds its lines, in one order, once.
        for (const Stream *stream : {&killed, &survivor}) {
            for (const QList<int> &lines : stream->answered) {
                QStringList numbers;
                for (int n : lines)
                    numbers << QString::number(n);
                const pqxx::result found = read.exec(
                    "SELECT idno, COUNT(*) FROM order_lines WHERE basket_sirano IN (" + numbers.join(',').toStdString()
                    + ") GROUP BY idno");
                QCOMPARE(int(found.size()), 1);
                QCOMPARE(found[0][1].as<int>(), int(lines.size()));
            }
        }
    }
};

// Runs with a core application only, with no GUI.
QTEST_GUILESS_MAIN(TestServerTwoServers)
#include "test_server_twoservers.moc"
