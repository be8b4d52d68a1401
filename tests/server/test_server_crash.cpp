// The server killed in the middle of a stream of orders and restarted on the
// same database file: every order it answered true survives whole, and no
// order is left half-written.

#include "appserverprocess.h"
#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

using namespace ravel;

namespace {

// Four machine names, one per dealer thread. Each is registered when the first server starts, and
// its login is kept for the restarted server on the same file.
const QStringList kDealers{QStringLiteral("WS-K1"), QStringLiteral("WS-K2"), QStringLiteral("WS-K3"),
                           QStringLiteral("WS-K4")};
// Search texts the dealers cycle through, one per round, offset by the dealer's index so the
// threads search different texts in the same round. For example, dealer 1 in round 2 uses index (1
// + 2) % 4 = 3, the single space.
const QStringList kSearches{QStringLiteral("FILTRE"), QStringLiteral("FREN"), QStringLiteral("BALATA"),
                            QStringLiteral(" ")};

// What a dealer sent in one order the server confirmed: stock -> quantity.
struct ConfirmedOrder {
    // Account number (CARINO) of the dealer that placed the order, compared with the carino column
    // of the stored order.
    int account = 0;
    // Unique per dealer and round, such as "kesinti 2-5". The checks find the stored order by this
    // text in verenin_notu.
    QString note;
    // Delivery, cargo kind and cargo firm ids sent with SiparisKaydet, compared with teslim_id,
    // kargo_type_id and cargo_firm_id.
    int teslim = 0;
    int kargo = 0;
    int firm = 0;
    // One quantity per stock number, because the run loop skips a stock already in the round.
    std::map<int, double> lines;
};

// What one dealer did before the server went away.
struct DealerRun {
    // Stays 0 when the run threw before the user record was read; the basket check skips such
    // runs.
    int account = 0;
    QList<ConfirmedOrder> confirmed;
    std::map<int, double> pending;  // the lines of the round the kill cut short
};

// One client session that keeps building and saving orders until a call throws. It holds a
// reference to the server object, so that object must outlive run.
class Dealer {
public:
    Dealer(const test::AppServerProcess &server, const test::AppServerProcess::Login &login, int index)
        : m_server(server), m_login(login), m_index(index)
    {
    }

    // Orders until the server goes away.
    DealerRun run(std::atomic<int> &confirmed)
    {
        // Returned with whatever was recorded before the exception ended the loop.
        DealerRun out;
        try {
            ServiceConnection c;
            m_server.configure(c);
            c.setAuthentication(m_login.machine, m_login.user, m_login.password);
            c.Open();
            TServerMethods1Client client(c);
            // The user record is read once. The lambda below hands each call that takes ownership
            // a fresh copy of it.
            const TSonucBilgisi me = *client.BuyukGetir(m_login.machine);
            const auto user = [&] { return std::make_unique<TSonucBilgisi>(me); };
            out.account = me.CARINO;
            // Empties the basket first, so the basket afterwards holds only lines this run added.
            // The basket check after the restart relies on this.
            client.SepetHepsiniSil(user());
            // Uses the first delivery row and the first cargo row. The firm is then looked up for
            // that cargo kind.
            const int teslim = client.TeslimVer()->value(0, 0).toInt();
            const int kargo = client.KargoVer()->value(0, 0).toInt();
            const int firm = client.KargolarVer(kargo)->value(0, QStringLiteral("SIRANO")).toInt();
            // No exit condition: the loop ends only through the exception thrown once the killed
            // server stops answering.
            for (int round = 0;; ++round) {
                const auto found = client.StokAraGetir(kSearches.at((m_index + round) % kSearches.size()), user());
                ConfirmedOrder order{me.CARINO, QStringLiteral("kesinti %1-%2").arg(m_index).arg(round), teslim, kargo,
                                     firm, {}};
                out.pending.clear();
                for (int k = 0; k < 3; ++k) {
                    // Spreads three picks through the search result. For example, in round 1 for
                    // dealer 0 with 100 hits, k = 0, 1, 2 give rows 7, 20 and 33.
                    const int row = (round * 7 + k * 13 + m_index) % found->recordCount();
                    const int stokno = found->value(row, QStringLiteral("STOK_STOKNO")).toInt();
                    // A stock picked twice in one round is skipped, so an order may hold fewer
                    // than three lines but never the same stock twice.
                    if (order.lines.count(stokno))
                        continue;
                    // Quantity from 1 to 5; for example, round 2 with k = 1 gives 1 + 3 % 5 = 4.
                    const double miktar = 1 + (round + k) % 5;
                    // Noted before the call: the kill may land after the server
                    // stored the line but before its answer arrives.
                    out.pending[stokno] += miktar;
                    client.SepetEkle2(user(), me.CARINO, stokno, found->value(row, QStringLiteral("BARKOD")).toString(),
                                      found->value(row, QStringLiteral("ADI")).toString(), miktar, 0, 0, 0, me.Sirano,
                                      0, 0, 0, 0);
                    // Recorded in the order only after SepetEkle2 returned without throwing.
                    order.lines[stokno] = miktar;
                }
                // Flags every line in the basket with 1 before saving, not only the lines added
                // this round.
                const auto basket = client.SepetVer2(me.CARINO);
                for (int r = 0; r < basket->recordCount(); ++r)
                    client.SepetSecimGuncelle(basket->value(r, QStringLiteral("SIRANO")).toInt(), 1);
                // Only a true answer counts as confirmed. The pending lines are then cleared
                // because they belong to a saved order. The counter is what the main thread polls
                // to decide when to kill the server.
                if (client.SiparisKaydet(user(), me.CARINO, teslim, kargo, order.note, me.Sirano, firm)) {
                    out.confirmed.append(order);
                    out.pending.clear();
                    ++confirmed;
                }
            }
        } catch (const std::exception &) {
            // The server was killed: whatever was not confirmed may be lost.
        }
        return out;
    }

private:
    const test::AppServerProcess &m_server;
    test::AppServerProcess::Login m_login;
    int m_index;
};

} // namespace

// Starts a server with four registered machines and 2000 stocks, then drives four dealer threads
// against it. It kills the server mid-stream and restarts it on the same file. All of this runs in
// initTestCase; the later slots only read its results, from the file and from the restarted
// server.
class TestServerCrash : public QObject {
    Q_OBJECT

private:
    // Holds the database file for every slot; the directory is removed with the test object.
    QTemporaryDir m_dir;
    QString m_file;
    // Logins taken from the first server. They are reused against the restarted one because both
    // servers read the same file.
    QHash<QString, test::AppServerProcess::Login> m_logins;
    QList<ConfirmedOrder> m_confirmed;
    QList<DealerRun> m_runs;
    // Kept alive across slots so restartedServerAnswers can connect to it while the other slots
    // read the file.
    std::unique_ptr<test::AppServerProcess> m_restarted;

    // Adds a read-only SQLite connection named "check" on first use and reuses it afterwards. The
    // 5000 ms busy timeout lets reads wait while the restarted server writes.
    QSqlDatabase database()
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("check"), false);
        if (!db.isValid()) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(m_file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        }
        if (!db.isOpen())
            db.open();
        return db;
    }

    // Runs sql with positional binds and returns every row as a list of its column values. It
    // throws runtime_error carrying the sql text when prepare or exec fails, which fails the
    // calling slot.
    QList<QVariantList> rows(const QString &sql, const QVariantList &binds = {})
    {
        QSqlQuery q(database());
        if (!q.prepare(sql))
            throw std::runtime_error(sql.toStdString());
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds.at(i));
        if (!q.exec())
            throw std::runtime_error(sql.toStdString());
        QList<QVariantList> out;
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < q.record().count(); ++c)
                row.append(q.value(c));
            out.append(row);
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("ravel.db"));
        // Local to this method: it is killed below and destroyed when initTestCase returns, after
        // the threads have joined.
        test::AppServerProcess first;
        first.setDatabase(m_file);
        QStringList args{QStringLiteral("--stocks"), QStringLiteral("2000")};
        for (const QString &m : kDealers)
            args << QStringLiteral("--register-machine") << m;
        QString error;
        QVERIFY2(first.start(args, &error), qPrintable(error));
        for (const QString &m : kDealers)
            m_logins.insert(m, first.login(m));

        // Incremented by every dealer thread and read by the polling loop below.
        std::atomic<int> confirmed{0};
        // Serialises the appends of the four threads to m_confirmed and m_runs.
        std::mutex guard;
        std::vector<std::thread> threads;
        for (int i = 0; i < kDealers.size(); ++i) {
            // Captures confirmed, guard, first and this by reference. All of them outlive the
            // threads because the threads are joined before this method returns.
            threads.emplace_back([&, i] {
                Dealer dealer(first, m_logins.value(kDealers.at(i)), i);
                const DealerRun mine = dealer.run(confirmed);
                const std::lock_guard lock(guard);
                m_confirmed += mine.confirmed;
                m_runs.append(mine);
            });
        }
        // Kill while the dealers are busy, after a fair number of orders.
        for (int waited = 0; confirmed < 40 && waited < 60000; waited += 10)
            QThread::msleep(10);
        // Reached after 40 confirmations or about 60 s of waiting, whichever comes first. Each
        // thread's next call then throws and its run returns.
        first.killNow();
        for (std::thread &t : threads)
            t.join();
        // Fails when the wait ran out before 40 orders were confirmed.
        QVERIFY2(m_confirmed.size() >= 40, "the dealers ordered before the kill");

        // Started without arguments on the same file, so it serves whatever the killed server left
        // there.
        m_restarted = std::make_unique<test::AppServerProcess>();
        m_restarted->setDatabase(m_file);
        QVERIFY2(m_restarted->start({}, &error), qPrintable(error));
    }

    void confirmedOrdersAreComplete()
    {
        // Each confirmed order must be stored exactly once, in state 0, with the header ids it was
        // sent with and exactly its stocks and quantities.
        for (const ConfirmedOrder &o : m_confirmed) {
            const auto orders = rows(QStringLiteral("SELECT idno, carino, durum, teslim_id, kargo_type_id, cargo_firm_id"
                                                    " FROM orders WHERE verenin_notu = ?"),
                                     {o.note});
            QCOMPARE(orders.size(), 1);
            const QVariantList &h = orders.first();
            QCOMPARE(h.at(1).toInt(), o.account);
            QCOMPARE(h.at(2).toInt(), 0);
            QCOMPARE(h.at(3).toInt(), o.teslim);
            QCOMPARE(h.at(4).toInt(), o.kargo);
            QCOMPARE(h.at(5).toInt(), o.firm);
            std::map<int, double> lines;
            for (const QVariantList &l : rows(QStringLiteral("SELECT stokno, miktar FROM order_lines WHERE idno = ?"),
                                              {h.at(0)})) {
                // A second row for the same stock would otherwise overwrite the first one in the
                // map unnoticed.
                QVERIFY2(!lines.count(l.at(0).toInt()), "a stock twice in one order");
                lines[l.at(0).toInt()] = l.at(1).toDouble();
            }
            QVERIFY2(lines == o.lines, qPrintable(o.note));
        }
    }

    // Checks three things: no header without lines, no line without a header, and for every test
    // order a line count and three totals that agree with its lines.
    void noOrderIsHalfWritten()
    {
        QCOMPARE(rows(QStringLiteral("SELECT o.idno FROM orders o WHERE NOT EXISTS"
                                     " (SELECT 1 FROM order_lines l WHERE l.idno = o.idno)")).size(), 0);
        QCOMPARE(rows(QStringLiteral("SELECT l.sirano FROM order_lines l WHERE NOT EXISTS"
                                     " (SELECT 1 FROM orders o WHERE o.idno = l.idno)")).size(), 0);
        const auto totals = rows(QStringLiteral(
            "SELECT o.idno, o.line_count, COUNT(l.sirano), o.tutar, SUM(l.tutar), o.nettutar, SUM(l.nettutar),"
            " o.vergi, SUM(l.vergitutari) FROM orders o JOIN order_lines l ON l.idno = o.idno"
            " WHERE o.verenin_notu LIKE 'kesinti %' GROUP BY o.idno"));
        // At least, not equal: an order the server stored just before the kill, but whose answer
        // never arrived, is in the file without being in m_confirmed.
        QVERIFY(totals.size() >= m_confirmed.size());
        for (const QVariantList &t : totals) {
            QCOMPARE(t.at(1).toInt(), t.at(2).toInt());
            for (int c : {3, 5, 7})
                QVERIFY2(qAbs(t.at(c).toDouble() - t.at(c + 1).toDouble()) < 0.005 * t.at(2).toInt() + 1e-9,
                         qPrintable(QStringLiteral("order %1 column %2").arg(t.at(0).toInt()).arg(c)));
        }
    }

    // Each confirmed order took its lines out of the basket: what a dealer's
    // basket holds after the restart is at most the round the kill cut short
    // (a line left over from an order would show as another stock or as a
    // larger quantity). The restarted server reads the same.
    void basketsHoldOnlyTheUnfinishedRound()
    {
        for (const DealerRun &run : m_runs) {
            // This run threw before the user record was read, so it has no account to check.
            if (run.account == 0)
                continue;
            for (const QVariantList &b : rows(QStringLiteral("SELECT stokno, miktar FROM basket_lines WHERE carino = ?"),
                                              {run.account})) {
                const auto pending = run.pending.find(b.at(0).toInt());
                QVERIFY2(pending != run.pending.end(), "a line of a saved order stayed in the basket");
                // The stored quantity must equal the pending quantity exactly, because each stock
                // is added at most once per round.
                QCOMPARE(b.at(1).toDouble(), pending->second);
            }
        }
    }

    // Compares the restarted server's basket for the first dealer with the rows in the file. It
    // then adds one line, saves an order and expects the basket to be empty.
    void restartedServerAnswers()
    {
        ServiceConnection c;
        m_restarted->configure(c);
        const auto login = m_logins.value(kDealers.first());
        c.setAuthentication(login.machine, login.user, login.password);
        c.Open();
        TServerMethods1Client client(c);
        const TSonucBilgisi me = *client.BuyukGetir(login.machine);
        QCOMPARE(client.SepetVer2(me.CARINO)->recordCount(),
                 int(rows(QStringLiteral("SELECT 1 FROM basket_lines WHERE carino = ?"), {me.CARINO}).size()));
        // And it takes the next order.
        const auto found = client.StokAraGetir(QStringLiteral(" "), std::make_unique<TSonucBilgisi>(me));
        // The barcode and name are passed empty; the call must return 1.
        QCOMPARE(client.SepetEkle2(std::make_unique<TSonucBilgisi>(me), me.CARINO,
                                   found->value(0, QStringLiteral("STOK_STOKNO")).toInt(), QString(), QString(), 1, 0, 0,
                                   0, me.Sirano, 0, 0, 0, 0), 1);
        const auto now = client.SepetVer2(me.CARINO);
        for (int r = 0; r < now->recordCount(); ++r)
            client.SepetSecimGuncelle(now->value(r, QStringLiteral("SIRANO")).toInt(), 1);
        const ConfirmedOrder &earlier = m_confirmed.first();
        // Reuses the delivery, cargo and firm ids that the first server accepted in a confirmed
        // order.
        QVERIFY(client.SiparisKaydet(std::make_unique<TSonucBilgisi>(me), me.CARINO, earlier.teslim, earlier.kargo,
                                     QStringLiteral("sonra"), me.Sirano, earlier.firm));
        // Empty because every line, old and new, was flagged with 1 before saving.
        QCOMPARE(client.SepetVer2(me.CARINO)->recordCount(), 0);
    }

    // Closes and drops the "check" connection after the last slot has run its queries.
    void cleanupTestCase()
    {
        QSqlDatabase::database(QStringLiteral("check"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }
};

QTEST_GUILESS_MAIN(TestServerCrash)
#include "test_server_crash.moc"
