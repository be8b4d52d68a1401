/*
 * Runs and checks a multi-dealer order load. runDealers starts one thread per seat, and each
 * thread's Dealer signs in, empties its basket, then repeats rounds until the shared deadline. A
 * round searches stocks, adds three lines, selects the basket and saves an order, and every call's
 * time is kept under its method name. Results are appended to one LoadRun under a mutex. fileRows
 * gives a read-only SQL reader on the database file: stockCodes uses it to choose search texts,
 * and orderProblems uses it to compare stored orders with the ones the dealers saw confirmed.
 * printLoad merges the timings, prints them and returns the throughput and the failure count.
 */
#include "benchload.h"

#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <thread>

namespace ravel::bench {

namespace {

// Lines per order, one order per round. Each order note is "yuk <dealer>-<round>", which
// orderProblems selects by.
constexpr int kLinesPerOrder = 3;

// Runs one call and keeps how long it took.
template <typename F> auto timed(DealerResult &out, const QString &method, F &&call)
{
    QElapsedTimer t;
    t.start();
    auto result = call();
    out.latenciesMs[method].push_back(t.nsecsElapsed() / 1e6);
    return result;
}

class Dealer {
public:
    Dealer(const DealerSeat &seat, int index, const DealerWork &work) : m_seat(seat), m_index(index), m_work(work) {}

    // The try covers sign-in too. A failure becomes an error entry, and the orders confirmed
    // before it are kept.
    DealerResult run(const QDeadlineTimer &deadline)
    {
        DealerResult out;
        try {
            const std::unique_ptr<ServiceConnection> c = m_seat.server->connect(m_seat.machine);
            TServerMethods1Client client(*c);
            const TSonucBilgisi me = *client.BuyukGetir(m_seat.machine);
            out.account = me.CARINO;
            const auto user = [&] { return std::make_unique<TSonucBilgisi>(me); };
            // The basket is emptied first so that leftover lines do not enter the first order,
            // which orderProblems would report as other lines than selected.
            client.SepetHepsiniSil(user());
            const int teslim = client.TeslimVer()->value(0, 0).toInt();
            const int kargo = client.KargoVer()->value(0, 0).toInt();
            const int firm = client.KargolarVer(kargo)->value(0, QStringLiteral("SIRANO")).toInt();
            const QStringList &searches = m_work.searches;
            for (int round = 0; !deadline.hasExpired(); ++round) {
                Order order{QStringLiteral("yuk %1-%2").arg(m_index).arg(round), {}};
                decltype(client.StokAraGetir(QString(), user())) found;
                for (int k = 0; k < kLinesPerOrder; ++k) {
                    // A new search happens only when k is a multiple of linesPerSearch, which must
                    // not be zero; k = 0 always searches, so found is set before use. The text
                    // index for dealer 2, round 1, k 0 with 10 searches is (14 + 3 + 0) % 10 = 7.
                    if (k % m_work.linesPerSearch == 0) {
                        const QString text = searches.at((m_index * 7 + round * kLinesPerOrder + k) % searches.size());
                        found = timed(out, QStringLiteral("StokAraGetir"), [&] { return client.StokAraGetir(text, user()); });
                        // The empty result stays in found, so the remaining lines until the next
                        // search are skipped too.
                        if (found->recordCount() == 0) {
                            out.errors.append(QStringLiteral("nothing found for \"%1\"").arg(text));
                            continue;
                        }
                    }
                    if (found->recordCount() == 0)
                        continue;
                    // The row is chosen deterministically. For dealer 1, round 0, k 2 and 50 rows
                    // it is (31 + 0 + 10) % 50 = 41.
                    const int row = (m_index * 31 + round * 11 + k * 5) % found->recordCount();
                    const int stokno = found->value(row, QStringLiteral("STOK_STOKNO")).toInt();
                    const double miktar = 1 + (round + k) % 4;
                    const int added = timed(out, QStringLiteral("SepetEkle2"), [&] {
                        return client.SepetEkle2(user(), me.CARINO, stokno, found->value(row, QStringLiteral("BARKOD")).toString(),
                                                 found->value(row, QStringLiteral("ADI")).toString(), miktar, 0, 0, 0,
                                                 me.Sirano, 0, 0, 0, 0);
                    });
                    if (added != 1)
                        out.errors.append(QStringLiteral("SepetEkle2 answered %1").arg(added));
                    // Quantities are summed per stock, as orderProblems sums the stored lines, so
                    // the same stock added twice still compares equal.
                    order.lines[stokno] += miktar;
                }
                // Every basket row is selected with 1 before saving, each selection timed on its
                // own.
                const auto basket = timed(out, QStringLiteral("SepetVer2"), [&] { return client.SepetVer2(me.CARINO); });
                for (int r = 0; r < basket->recordCount(); ++r)
                    timed(out, QStringLiteral("SepetSecimGuncelle"), [&] {
                        client.SepetSecimGuncelle(basket->value(r, QStringLiteral("SIRANO")).toInt(), 1);
                        return 0;
                    });
                const bool saved = timed(out, QStringLiteral("SiparisKaydet"), [&] {
                    return client.SiparisKaydet(user(), me.CARINO, teslim, kargo, order.note, me.Sirano, firm);
                });
                // Only confirmed orders are kept; orderProblems counts them as the expected ones.
                if (!saved)
                    out.errors.append(QStringLiteral("SiparisKaydet answered false (%1)").arg(order.note));
                else
                    out.orders.append(order);
            }
        } catch (const std::exception &e) {
            out.errors.append(QString::fromUtf8(e.what()));
        }
        return out;
    }

private:
    DealerSeat m_seat;
    int m_index;
    // Held by reference, so the work must outlive the Dealer; runDealers joins its threads before
    // returning.
    const DealerWork &m_work;
};

} // namespace

LoadRun runDealers(const QList<DealerSeat> &seats, const DealerWork &work, int seconds)
{
    // One deadline for all dealers. A dealer finishes its current round after expiry, so
    // run.seconds can exceed seconds.
    const QDeadlineTimer deadline(qint64(seconds) * 1000);
    QElapsedTimer wall;
    wall.start();
    std::mutex guard;
    LoadRun run;
    std::vector<std::thread> threads;
    for (int i = 0; i < seats.size(); ++i) {
        // The lambda captures by reference; seats, work, the deadline, guard and run outlive the
        // threads because all are joined below.
        threads.emplace_back([&, i] {
            DealerResult r = Dealer(seats.at(i), i, work).run(deadline);
            const std::lock_guard lock(guard);
            run.results.append(std::move(r));
        });
    }
    for (std::thread &t : threads)
        t.join();
    run.seconds = wall.nsecsElapsed() / 1e9;
    return run;
}

SqlRows fileRows(const QString &file)
{
    // The connection handle lives in the inner block so it is gone before removeDatabase. The busy
    // timeout lets reads wait up to 5 s on a writer's lock. If the open fails, the result is an
    // empty list.
    return [file](const QString &sql) {
        QList<QStringList> out;
        const QString name = QStringLiteral("read ") + file;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
            if (db.open()) {
                QSqlQuery q(sql, db);
                const int columns = q.record().count();
                while (q.next()) {
                    QStringList row;
                    for (int c = 0; c < columns; ++c)
                        row.append(q.value(c).toString());
                    out.append(row);
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
        return out;
    };
}

QStringList stockCodes(const SqlRows &rows, int count)
{
    // count numbers are spread evenly from 1 to the largest stokno. For max 20000 and count 5 they
    // are 1, 5000, 10000, 15000 and 20000. Below 2 there is no divisor, so the result is empty.
    // The rows alternate barkod and oem1, and numbers with no stock yield fewer codes.
    const QList<QStringList> last = rows(QStringLiteral("SELECT MAX(stokno) FROM stocks"));
    const qint64 stocks = last.isEmpty() ? 0 : last.first().value(0).toLongLong();
    if (stocks <= 0 || count < 2)
        return {};
    QStringList numbers;
    for (int k = 0; k < count; ++k)
        numbers.append(QString::number(1 + qint64(k) * (stocks - 1) / (count - 1)));
    QStringList codes;
    int k = 0;
    for (const QStringList &row : rows(QStringLiteral("SELECT barkod, oem1 FROM stocks WHERE stokno IN (%1) ORDER BY stokno")
                                           .arg(numbers.join(QLatin1Char(',')))))
        codes.append(row.value(k++ % 2));
    return codes;
}

QStringList orderProblems(const SqlRows &rows, const QList<DealerResult> &results)
{
    QStringList problems;
    // Per note: the account and summed quantity per stock. idsOf keeps the distinct order ids so
    // that a note saved twice shows up.
    std::map<QString, std::pair<int, std::map<int, double>>> stored;  // note -> (account, lines)
    std::map<QString, QSet<qint64>> idsOf;
    // The inner join leaves out orders with no lines.
    for (const QStringList &row : rows(QStringLiteral("SELECT o.verenin_notu, o.carino, l.stokno, l.miktar, o.idno FROM orders o"
                                                      " JOIN order_lines l ON l.idno = o.idno WHERE o.verenin_notu LIKE 'yuk %'"))) {
        auto &entry = stored[row.value(0)];
        entry.first = row.value(1).toInt();
        entry.second[row.value(2).toInt()] += row.value(3).toDouble();
        idsOf[row.value(0)].insert(row.value(4).toLongLong());
    }
    int expected = 0;
    for (const DealerResult &r : results) {
        for (const Order &o : r.orders) {
            ++expected;
            const auto it = stored.find(o.note);
            if (it == stored.end())
                problems.append(o.note + QStringLiteral(": lost"));
            else if (idsOf[o.note].size() != 1)
                problems.append(o.note + QStringLiteral(": saved %1 times").arg(idsOf[o.note].size()));
            else if (it->second.first != r.account || it->second.second != o.lines)
                problems.append(o.note + QStringLiteral(": other lines than selected"));
        }
    }
    // More stored orders than confirmed ones means an order was saved that no dealer saw
    // confirmed.
    if (int(stored.size()) != expected)
        problems.append(QStringLiteral("%1 orders stored, %2 confirmed").arg(stored.size()).arg(expected));
    return problems;
}

LoadFigures printLoad(const LoadRun &run, int dealers, const QStringList &problems)
{
    std::map<QString, std::vector<double>> latencies;   // "all calls" and each method
    int orders = 0;
    QStringList errors;
    QSet<int> accounts;
    // This reference stays valid: inserting into a std::map does not move existing elements.
    std::vector<double> &all = latencies[QStringLiteral("all calls")];
    for (const DealerResult &r : run.results) {
        for (const auto &[method, ms] : r.latenciesMs) {
            all.insert(all.end(), ms.begin(), ms.end());
            latencies[method].insert(latencies[method].end(), ms.begin(), ms.end());
        }
        orders += int(r.orders.size());
        errors += r.errors;
        accounts.insert(r.account);
    }
    // Each dealer is expected to sign in on its own account.
    if (accounts.size() != dealers)
        errors.append(QStringLiteral("%1 dealers share %2 accounts").arg(dealers).arg(accounts.size()));

    std::printf("  %d dealers, %.1f s, %d orders: %.1f orders/s\n", dealers, run.seconds, orders, orders / run.seconds);
    for (auto &[method, ms] : latencies) {
        if (ms.empty())
            continue;
        std::sort(ms.begin(), ms.end());
        // The index is p times the sample count, clamped to the last sample. With 200 samples, p99
        // is index 198.
        const auto percentile = [&](double p) { return ms[std::min(ms.size() - 1, size_t(p * ms.size()))]; };
        std::printf("  %-18s %6zu: median %6.1f ms, p99 %6.1f ms, max %6.1f ms\n", qPrintable(method), ms.size(),
                    percentile(0.5), percentile(0.99), ms.back());
    }
    std::printf("  errors %lld, order problems %lld: %s\n", qint64(errors.size()), qint64(problems.size()),
                errors.isEmpty() && problems.isEmpty() ? "ok" : "FAILED");
    // At most the first 10 errors and problems are printed.
    for (const QString &e : (errors + problems).mid(0, 10))
        std::printf("    %s\n", qPrintable(e));
    std::fflush(stdout);
    // Orders per second, and the errors and problems together as the failure count.
    return {orders / run.seconds, qint64(errors.size() + problems.size())};
}

} // namespace ravel::bench
