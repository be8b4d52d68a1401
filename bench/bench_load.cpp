// Many dealers ordering at once against the real server on a database file:
// each repeats search, add three lines, select them, order. Afterwards every
// confirmed order must hold exactly its dealer's three lines, once.
//
//   bench_load [--dealers N] [--seconds S] [--stocks N]   (100, 60, 20000)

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

struct Order {
    QString note;
    std::map<int, double> lines;  // stock -> quantity
};

struct DealerResult {
    int account = 0;
    QList<Order> orders;
    std::vector<double> latenciesMs;
    QStringList errors;
};

// Runs one call and keeps how long it took.
template <typename F> auto timed(DealerResult &out, F &&call)
{
    QElapsedTimer t;
    t.start();
    auto result = call();
    out.latenciesMs.push_back(t.nsecsElapsed() / 1e6);
    return result;
}

class Dealer {
public:
    Dealer(const bench::BenchServer &server, const QString &machine, int index, const QStringList &searches)
        : m_server(server), m_machine(machine), m_index(index), m_searches(searches)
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
                const auto found = timed(out, [&] {
                    return client.StokAraGetir(m_searches.at((m_index * 7 + round) % m_searches.size()), user());
                });
                for (int k = 0; k < 3 && found->recordCount() > 0; ++k) {
                    const int row = (m_index * 31 + round * 11 + k * 5) % found->recordCount();
                    const int stokno = found->value(row, QStringLiteral("STOK_STOKNO")).toInt();
                    const double miktar = 1 + (round + k) % 4;
                    const int added = timed(out, [&] {
                        return client.SepetEkle2(user(), me.CARINO, stokno, found->value(row, QStringLiteral("BARKOD")).toString(),
                                                 found->value(row, QStringLiteral("ADI")).toString(), miktar, 0, 0, 0,
                                                 me.Sirano, 0, 0, 0, 0);
                    });
                    if (added != 1)
                        out.errors.append(QStringLiteral("SepetEkle2 answered %1").arg(added));
                    order.lines[stokno] += miktar;
                }
                const auto basket = timed(out, [&] { return client.SepetVer2(me.CARINO); });
                for (int r = 0; r < basket->recordCount(); ++r)
                    timed(out, [&] {
                        client.SepetSecimGuncelle(basket->value(r, QStringLiteral("SIRANO")).toInt(), 1);
                        return 0;
                    });
                const bool saved = timed(out, [&] {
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
};

// Problems found in the database after the run; empty when every confirmed
// order is there once with exactly its lines and nothing else was ordered.
QStringList verify(const QString &file, const QList<DealerResult> &results)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("verify"));
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    QStringList problems;
    if (!db.open())
        return {QStringLiteral("cannot open the database")};
    std::map<QString, std::pair<int, std::map<int, double>>> stored;  // note -> (account, lines)
    std::map<QString, int> copies;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT o.verenin_notu, o.carino, l.stokno, l.miktar, o.idno FROM orders o"
                          " JOIN order_lines l ON l.idno = o.idno WHERE o.verenin_notu LIKE 'yuk %'"));
    std::map<QString, QSet<int>> idsOf;
    while (q.next()) {
        auto &entry = stored[q.value(0).toString()];
        entry.first = q.value(1).toInt();
        entry.second[q.value(2).toInt()] += q.value(3).toDouble();
        idsOf[q.value(0).toString()].insert(q.value(4).toInt());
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
    if (int(stored.size()) != expected)
        problems.append(QStringLiteral("%1 orders stored, %2 confirmed").arg(stored.size()).arg(expected));
    db.close();
    return problems;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("dealers"), QStringLiteral("Simulated dealers."), QStringLiteral("N"), QStringLiteral("100")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Duration."), QStringLiteral("S"), QStringLiteral("60")});
    parser.addOption({QStringLiteral("stocks"), QStringLiteral("Catalogue size."), QStringLiteral("N"), QStringLiteral("20000")});
    parser.process(app);
    const int dealers = std::max(1, parser.value(QStringLiteral("dealers")).toInt());
    const int seconds = std::max(1, parser.value(QStringLiteral("seconds")).toInt());

    const auto machineOf = [](int i) { return QStringLiteral("LOAD-%1").arg(i + 1, 3, 10, QLatin1Char('0')); };
    QStringList machines;
    for (int i = 0; i < dealers; ++i)
        machines.append(machineOf(i));
    bench::BenchServer server;
    QString error;
    if (!server.start(parser.value(QStringLiteral("stocks")).toInt(), machines, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    // Dealers look for parts by brand, as the catalogue's brand list offers them.
    QStringList searches;
    {
        const std::unique_ptr<ServiceConnection> c = server.connect(machineOf(0));
        TServerMethods1Client client(*c);
        searches = client.DepartmanlariVer().split(QLatin1Char('|'), Qt::SkipEmptyParts).mid(1);
    }

    const QDeadlineTimer deadline(qint64(seconds) * 1000);
    QElapsedTimer wall;
    wall.start();
    std::mutex guard;
    QList<DealerResult> results;
    std::vector<std::thread> threads;
    for (int i = 0; i < dealers; ++i) {
        threads.emplace_back([&, i] {
            Dealer dealer(server, machineOf(i), i, searches);
            DealerResult r = dealer.run(deadline);
            const std::lock_guard lock(guard);
            results.append(std::move(r));
        });
    }
    for (std::thread &t : threads)
        t.join();
    const double elapsed = wall.nsecsElapsed() / 1e9;

    std::vector<double> latencies;
    int orders = 0;
    QStringList errors;
    QSet<int> accounts;
    for (const DealerResult &r : results) {
        latencies.insert(latencies.end(), r.latenciesMs.begin(), r.latenciesMs.end());
        orders += int(r.orders.size());
        errors += r.errors;
        accounts.insert(r.account);
    }
    if (accounts.size() != dealers)
        errors.append(QStringLiteral("%1 dealers share %2 accounts").arg(dealers).arg(accounts.size()));
    std::sort(latencies.begin(), latencies.end());
    const auto percentile = [&](double p) {
        return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, size_t(p * latencies.size()))];
    };
    const QStringList problems = verify(server.databaseFile(), results);

    std::printf("%d dealers, %.1f s, %d orders: %.1f orders/s\n", dealers, elapsed, orders, orders / elapsed);
    std::printf("calls %zu: median %.1f ms, p99 %.1f ms, max %.1f ms\n", latencies.size(), percentile(0.5),
                percentile(0.99), latencies.empty() ? 0.0 : latencies.back());
    std::printf("errors %lld, order problems %lld: %s\n", qint64(errors.size()), qint64(problems.size()),
                errors.isEmpty() && problems.isEmpty() ? "ok" : "FAILED");
    for (const QString &e : (errors + problems).mid(0, 10))
        std::printf("  %s\n", qPrintable(e));
    return errors.isEmpty() && problems.isEmpty() ? 0 : 1;
}
