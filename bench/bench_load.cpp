// Many dealers ordering at once against the real server on a database file:
// each repeats search, add three lines, select them, order. Afterwards every
// confirmed order must hold exactly its dealer's three lines, once.
//
// The load runs on a small and on a large demo catalogue in the same run (the
// small one is the baseline), once with dealers typing part codes and OE
// numbers of existing stocks, one search per line, and once with dealers
// typing words, one search per order whose results grow with the catalogue
// up to the server's row limit. The demo databases are filled once into the
// bench cache; each load runs on a copy.
//
//   bench_load [--dealers N] [--seconds S] [--stocks SMALL,LARGE] [--searches codes|words|both]
//              (100, 60, 20000,1000000, both)

#include "benchserver.h"
#include "benchsupport.h"

#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace ravel;

namespace {

// What the dealers of one load type into the search box.
struct SearchKind {
    QString name;
    QString what;
    int linesPerSearch;   // lines taken from each search's result
    double minRatio;      // large catalogue's rate over the small one's; 0: no goal
    // The texts typed, from the server on its database.
    QStringList (*terms)(const bench::BenchServer &server, const QString &machine);
};

constexpr int kLinesPerOrder = 3;
// Codes typed, spread evenly over the catalogue.
constexpr int kCodeStocks = 500;

struct Order {
    QString note;
    std::map<int, double> lines;  // stock -> quantity
};

struct DealerResult {
    int account = 0;
    QList<Order> orders;
    std::map<QString, std::vector<double>> latenciesMs;   // by method
    QStringList errors;
};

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
    Dealer(const bench::BenchServer &server, const QString &machine, int index, const QStringList &searches,
           int linesPerSearch)
        : m_server(server), m_machine(machine), m_index(index), m_searches(searches),
          m_linesPerSearch(linesPerSearch)
    {
    }

    DealerResult run(const QDeadlineTimer &deadline)
    {
        DealerResult out;
        try {
            const std::unique_ptr<ServiceConnection> c = m_server.connect(m_machine);
            TServerMethods1Client client(*c);
            const TSonucBilgisi me = *client.BuyukGetir(m_machine);
            out.account = me.CARINO;
            const auto user = [&] { return std::make_unique<TSonucBilgisi>(me); };
            client.SepetHepsiniSil(user());
            const int teslim = client.TeslimVer()->value(0, 0).toInt();
            const int kargo = client.KargoVer()->value(0, 0).toInt();
            const int firm = client.KargolarVer(kargo)->value(0, QStringLiteral("SIRANO")).toInt();
            for (int round = 0; !deadline.hasExpired(); ++round) {
                Order order{QStringLiteral("yuk %1-%2").arg(m_index).arg(round), {}};
                decltype(client.StokAraGetir(QString(), user())) found;
                for (int k = 0; k < kLinesPerOrder; ++k) {
                    if (k % m_linesPerSearch == 0) {
                        const QString text = m_searches.at((m_index * 7 + round * kLinesPerOrder + k) % m_searches.size());
                        found = timed(out, QStringLiteral("StokAraGetir"), [&] { return client.StokAraGetir(text, user()); });
                        if (found->recordCount() == 0) {
                            out.errors.append(QStringLiteral("nothing found for \"%1\"").arg(text));
                            continue;
                        }
                    }
                    if (found->recordCount() == 0)
                        continue;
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
                    order.lines[stokno] += miktar;
                }
                const auto basket = timed(out, QStringLiteral("SepetVer2"), [&] { return client.SepetVer2(me.CARINO); });
                for (int r = 0; r < basket->recordCount(); ++r)
                    timed(out, QStringLiteral("SepetSecimGuncelle"), [&] {
                        client.SepetSecimGuncelle(basket->value(r, QStringLiteral("SIRANO")).toInt(), 1);
                        return 0;
                    });
                const bool saved = timed(out, QStringLiteral("SiparisKaydet"), [&] {
                    return client.SiparisKaydet(user(), me.CARINO, teslim, kargo, order.note, me.Sirano, firm);
                });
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
    const bench::BenchServer &m_server;
    QString m_machine;
    int m_index;
    QStringList m_searches;
    int m_linesPerSearch;
};

// Runs `work` on a read-only connection to `file`; false when it did not open.
bool withDatabase(const QString &file, const std::function<void(QSqlDatabase &)> &work)
{
    const QString name = QStringLiteral("read ") + file;
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        opened = db.open();
        if (opened)
            work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return opened;
}

// Problems found in the database after the run; empty when every confirmed
// order is there once with exactly its lines and nothing else was ordered.
QStringList verify(const QString &file, const QList<DealerResult> &results)
{
    QStringList problems;
    std::map<QString, std::pair<int, std::map<int, double>>> stored;  // note -> (account, lines)
    std::map<QString, QSet<int>> idsOf;
    const bool opened = withDatabase(file, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT o.verenin_notu, o.carino, l.stokno, l.miktar, o.idno FROM orders o"
                              " JOIN order_lines l ON l.idno = o.idno WHERE o.verenin_notu LIKE 'yuk %'"));
        while (q.next()) {
            auto &entry = stored[q.value(0).toString()];
            entry.first = q.value(1).toInt();
            entry.second[q.value(2).toInt()] += q.value(3).toDouble();
            idsOf[q.value(0).toString()].insert(q.value(4).toInt());
        }
    });
    if (!opened)
        return {QStringLiteral("cannot open the database")};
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
    if (int(stored.size()) != expected)
        problems.append(QStringLiteral("%1 orders stored, %2 confirmed").arg(stored.size()).arg(expected));
    return problems;
}

// Part codes and OE numbers of stocks spread evenly over the catalogue, in
// turn: each finds its own stock.
QStringList stockCodes(const bench::BenchServer &server, const QString &)
{
    QStringList codes;
    withDatabase(server.databaseFile(), [&](QSqlDatabase &db) {
        QSqlQuery last(QStringLiteral("SELECT MAX(stokno) FROM stocks"), db);
        const int stocks = last.next() ? last.value(0).toInt() : 0;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT barkod, oem1 FROM stocks WHERE stokno = ?"));
        for (int k = 0; k < kCodeStocks && stocks > 0; ++k) {
            q.bindValue(0, 1 + int(qint64(k) * (stocks - 1) / (kCodeStocks - 1)));
            if (q.exec() && q.next())
                codes.append(q.value(k % 2).toString());
        }
    });
    return codes;
}

// The brand names the catalogue's brand list offers.
QStringList brandNames(const bench::BenchServer &server, const QString &machine)
{
    const std::unique_ptr<ServiceConnection> c = server.connect(machine);
    return TServerMethods1Client(*c).DepartmanlariVer().split(QLatin1Char('|'), Qt::SkipEmptyParts).mid(1);
}

// Codes name one stock, so the rate should hardly depend on the catalogue's
// size; word results grow with it, so only their figures are shown.
const QList<SearchKind> kSearchKinds{
    {QStringLiteral("codes"), QStringLiteral("part codes and OE numbers"), 1, 0.8, stockCodes},
    {QStringLiteral("words"), QStringLiteral("brand names"), 3, 0, brandNames},
};

QString machineOf(int i)
{
    return QStringLiteral("LOAD-%1").arg(i + 1, 3, 10, QLatin1Char('0'));
}

struct LoadFigures {
    double ordersPerSecond = 0;
    qint64 failures = 0;   // errors and order problems
};

// `dealers` dealers ordering for `seconds` on a copy of `database`.
LoadFigures runLoad(const QString &database, int stocks, const SearchKind &kind, int dealers, int seconds)
{
    std::printf("\n%d stocks, dealers search %s\n", stocks, qPrintable(kind.what));
    std::fflush(stdout);
    QStringList machines;
    for (int i = 0; i < dealers; ++i)
        machines.append(machineOf(i));
    bench::BenchServer server;
    QString error;
    if (!server.startOnCopy(database, machines, &error)) {
        std::printf("  %s\n", qPrintable(error));
        return {0, 1};
    }
    const QStringList searches = kind.terms(server, machineOf(0));
    if (searches.isEmpty()) {
        std::printf("  nothing to search for\n");
        return {0, 1};
    }

    const QDeadlineTimer deadline(qint64(seconds) * 1000);
    QElapsedTimer wall;
    wall.start();
    std::mutex guard;
    QList<DealerResult> results;
    std::vector<std::thread> threads;
    for (int i = 0; i < dealers; ++i) {
        threads.emplace_back([&, i] {
            Dealer dealer(server, machineOf(i), i, searches, kind.linesPerSearch);
            DealerResult r = dealer.run(deadline);
            const std::lock_guard lock(guard);
            results.append(std::move(r));
        });
    }
    for (std::thread &t : threads)
        t.join();
    const double elapsed = wall.nsecsElapsed() / 1e9;

    std::map<QString, std::vector<double>> latencies;   // "all calls" and each method
    int orders = 0;
    QStringList errors;
    QSet<int> accounts;
    std::vector<double> &all = latencies[QStringLiteral("all calls")];
    for (const DealerResult &r : results) {
        for (const auto &[method, ms] : r.latenciesMs) {
            all.insert(all.end(), ms.begin(), ms.end());
            latencies[method].insert(latencies[method].end(), ms.begin(), ms.end());
        }
        orders += int(r.orders.size());
        errors += r.errors;
        accounts.insert(r.account);
    }
    if (accounts.size() != dealers)
        errors.append(QStringLiteral("%1 dealers share %2 accounts").arg(dealers).arg(accounts.size()));
    const QStringList problems = verify(server.databaseFile(), results);

    std::printf("  %d dealers, %.1f s, %d orders: %.1f orders/s\n", dealers, elapsed, orders, orders / elapsed);
    for (auto &[method, ms] : latencies) {
        std::sort(ms.begin(), ms.end());
        const auto percentile = [&](double p) { return ms[std::min(ms.size() - 1, size_t(p * ms.size()))]; };
        std::printf("  %-18s %6zu: median %6.1f ms, p99 %6.1f ms, max %6.1f ms\n", qPrintable(method), ms.size(),
                    percentile(0.5), percentile(0.99), ms.back());
    }
    std::printf("  errors %lld, order problems %lld: %s\n", qint64(errors.size()), qint64(problems.size()),
                errors.isEmpty() && problems.isEmpty() ? "ok" : "FAILED");
    for (const QString &e : (errors + problems).mid(0, 10))
        std::printf("    %s\n", qPrintable(e));
    return {orders / elapsed, qint64(errors.size() + problems.size())};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("dealers"), QStringLiteral("Simulated dealers."), QStringLiteral("N"), QStringLiteral("100")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Duration of each load."), QStringLiteral("S"), QStringLiteral("60")});
    parser.addOption({QStringLiteral("stocks"), QStringLiteral("Small and large catalogue."), QStringLiteral("SMALL,LARGE"),
                      QStringLiteral("20000,1000000")});
    parser.addOption({QStringLiteral("searches"), QStringLiteral("What dealers search: codes, words or both."),
                      QStringLiteral("KIND"), QStringLiteral("both")});
    parser.process(app);
    const int dealers = std::max(1, parser.value(QStringLiteral("dealers")).toInt());
    const int seconds = std::max(1, parser.value(QStringLiteral("seconds")).toInt());
    const QStringList sizes = parser.value(QStringLiteral("stocks")).split(QLatin1Char(','));
    const int small = std::max(1, sizes.value(0).toInt());
    const int large = std::max(1, sizes.value(1, sizes.value(0)).toInt());
    const QString searches = parser.value(QStringLiteral("searches"));

    // Both databases before any load, so that a first fill is not timed.
    QString error;
    const QString smallFile = bench::cachedDemoDatabase(small, &error);
    const QString largeFile = smallFile.isEmpty() ? QString() : bench::cachedDemoDatabase(large, &error);
    if (largeFile.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    bool ok = true;
    QStringList summary;
    for (const SearchKind &kind : kSearchKinds) {
        if (searches != QLatin1String("both") && searches != kind.name)
            continue;
        const LoadFigures base = runLoad(smallFile, small, kind, dealers, seconds);
        const LoadFigures big = runLoad(largeFile, large, kind, dealers, seconds);
        const double ratio = base.ordersPerSecond > 0 ? big.ordersPerSecond / base.ordersPerSecond : 0;
        const bool fast = kind.minRatio == 0 || ratio >= kind.minRatio;
        ok = ok && fast && base.failures == 0 && big.failures == 0;
        summary.append(QStringLiteral("%1: %2 stocks %3 orders/s (%4 errors), %5 stocks %6 orders/s (%7 errors); "
                                      "ratio %8%9")
                           .arg(kind.name).arg(small).arg(base.ordersPerSecond, 0, 'f', 1).arg(base.failures)
                           .arg(large).arg(big.ordersPerSecond, 0, 'f', 1).arg(big.failures).arg(ratio, 0, 'f', 2)
                           .arg(kind.minRatio == 0 ? QStringLiteral(" (no goal: results grow)")
                                                   : QStringLiteral(" (goal %1): %2")
                                                         .arg(kind.minRatio, 0, 'f', 2)
                                                         .arg(fast ? QStringLiteral("ok") : QStringLiteral("TOO SLOW"))));
    }
    std::printf("\n");
    for (const QString &line : summary)
        std::printf("%s\n", qPrintable(line));
    return ok ? 0 : 1;
}
