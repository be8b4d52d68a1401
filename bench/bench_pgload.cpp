// Many dealers ordering at once on PostgreSQL against the same dealers on an
// SQLite file, in the same run: first spread over several servers on one
// PostgreSQL database (a private server), then all on one server on a copy
// of the demo database file (the baseline). Each dealer repeats search (part
// codes and OE numbers, one search per line), add three lines, select them,
// order; afterwards every confirmed order must be stored once with exactly
// its dealer's lines. Where the time goes: the CPU seconds of each server
// process and of PostgreSQL's processes during the load.
//
//   bench_pgload [--dealers N] [--seconds S] [--stocks N] [--servers N]
//                (200, 60, 20000, 2)

#include "benchload.h"
#include "benchserver.h"
#include "postgresprocess.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <pqxx/pqxx>
#include <unistd.h>

using namespace ravel;

namespace {

constexpr int kCodeStocks = 500;
// Every dealer connects from 127.0.0.1.
const QStringList kServerArguments{QStringLiteral("--max-connections-per-address"), QStringLiteral("1000")};
// PostgreSQL's rate over SQLite's at least.
constexpr double kMinRatio = 0.7;

QString machineOf(int i)
{
    return QStringLiteral("LOAD-%1").arg(i + 1, 3, 10, QLatin1Char('0'));
}

// User and system CPU seconds of a process from /proc/<pid>/stat; with
// `reaped`, also those of the children it has waited for (PostgreSQL's
// backends that ended). 0 when the process is gone.
double cpuSeconds(qint64 pid, bool reaped)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The command name in parentheses may hold spaces; fields count from after it.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 15)
        return 0;
    // state is field 3: utime 14, stime 15, cutime 16, cstime 17.
    double ticks = fields.at(11).toDouble() + fields.at(12).toDouble();
    if (reaped)
        ticks += fields.at(13).toDouble() + fields.at(14).toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

QList<qint64> childrenOf(qint64 pid)
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-P"), QString::number(pid)});
    pgrep.waitForFinished(10000);
    QList<qint64> out;
    for (const QByteArray &line : pgrep.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            out.append(line.trimmed().toLongLong());
    return out;
}

// The postmaster with the backends it reaped, and its living children.
double postgresCpuSeconds(qint64 postmaster)
{
    double seconds = cpuSeconds(postmaster, true);
    for (const qint64 child : childrenOf(postmaster))
        seconds += cpuSeconds(child, false);
    return seconds;
}

// The processes whose CPU time a load is charged: the servers, and
// PostgreSQL when it runs.
class CpuMeter {
public:
    CpuMeter(const QList<const bench::BenchServer *> &servers, qint64 postmaster)
        : m_servers(servers), m_postmaster(postmaster), m_start(sample())
    {
    }

    void print(double wallSeconds) const
    {
        const std::vector<double> end = sample();
        for (size_t i = 0; i < end.size(); ++i) {
            const bool postgres = i == size_t(m_servers.size());
            std::printf("  CPU %-22s %7.1f s (%.2f cores)\n",
                        qPrintable(postgres ? QStringLiteral("PostgreSQL processes")
                                            : QStringLiteral("server %1 (pid %2)").arg(i + 1).arg(m_servers.at(int(i))->processId())),
                        end[i] - m_start[i], (end[i] - m_start[i]) / wallSeconds);
        }
    }

private:
    std::vector<double> sample() const
    {
        std::vector<double> out;
        for (const bench::BenchServer *s : m_servers)
            out.push_back(cpuSeconds(s->processId(), false));
        if (m_postmaster > 0)
            out.push_back(postgresCpuSeconds(m_postmaster));
        return out;
    }

    QList<const bench::BenchServer *> m_servers;
    qint64 m_postmaster;
    std::vector<double> m_start;
};

// Rows of a statement on a PostgreSQL database, every value as text.
bench::SqlRows postgresRows(const test::PostgresProcess &pg)
{
    const std::string conninfo = (pg.uri() + QStringLiteral("?password=") + pg.password()).toStdString();
    return [conninfo](const QString &sql) {
        QList<QStringList> out;
        try {
            pqxx::connection connection(conninfo);
            pqxx::nontransaction tx(connection);
            for (const pqxx::row &r : tx.exec(sql.toStdString())) {
                QStringList row;
                for (const pqxx::field &f : r)
                    row.append(QString::fromUtf8(f.c_str(), qsizetype(f.size())));
                out.append(row);
            }
        } catch (const std::exception &e) {
            std::printf("  %s\n", e.what());
        }
        return out;
    };
}

// The dealers on `servers`, dealer i on server i modulo their number.
bench::LoadFigures runLoad(const QString &title, const QList<const bench::BenchServer *> &servers, qint64 postmaster,
                           const bench::SqlRows &rows, int dealers, int seconds)
{
    std::printf("\n%s\n", qPrintable(title));
    std::fflush(stdout);
    const QStringList codes = bench::stockCodes(rows, kCodeStocks);
    if (codes.isEmpty()) {
        std::printf("  nothing to search for\n");
        return {0, 1};
    }
    QList<bench::DealerSeat> seats;
    for (int i = 0; i < dealers; ++i)
        seats.append({servers.at(i % servers.size()), machineOf(i)});
    const CpuMeter cpu(servers, postmaster);
    const bench::LoadRun run = bench::runDealers(seats, {codes, 1}, seconds);
    const bench::LoadFigures figures = bench::printLoad(run, dealers, bench::orderProblems(rows, run.results));
    cpu.print(run.seconds);
    return figures;
}

// The machines of the dealers that talk to server `server` of `servers`.
QStringList machinesOf(int server, int servers, int dealers)
{
    QStringList out;
    for (int i = server; i < dealers; i += servers)
        out.append(machineOf(i));
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("dealers"), QStringLiteral("Simulated dealers."), QStringLiteral("N"), QStringLiteral("200")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Duration of each load."), QStringLiteral("S"), QStringLiteral("60")});
    parser.addOption({QStringLiteral("stocks"), QStringLiteral("Stocks in the catalogue."), QStringLiteral("N"), QStringLiteral("20000")});
    parser.addOption({QStringLiteral("servers"), QStringLiteral("Servers on the PostgreSQL database."), QStringLiteral("N"),
                      QStringLiteral("2")});
    parser.process(app);
    const int dealers = std::max(1, parser.value(QStringLiteral("dealers")).toInt());
    const int seconds = std::max(1, parser.value(QStringLiteral("seconds")).toInt());
    const int stocks = std::max(1, parser.value(QStringLiteral("stocks")).toInt());
    const int serverCount = std::clamp(parser.value(QStringLiteral("servers")).toInt(), 1, dealers);

    // Both databases filled before any load, so that no fill is timed.
    QString error;
    const QString file = bench::cachedDemoDatabase(stocks, &error);
    test::PostgresProcess pg;
    if (file.isEmpty() || !pg.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::vector<std::unique_ptr<bench::BenchServer>> onPostgres;
    QList<const bench::BenchServer *> postgresServers;
    for (int s = 0; s < serverCount; ++s) {
        onPostgres.push_back(std::make_unique<bench::BenchServer>());
        onPostgres.back()->addArguments(kServerArguments);
        if (!onPostgres.back()->startOnPostgres(pg, pg.databaseName(), stocks, machinesOf(s, serverCount, dealers), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        postgresServers.append(onPostgres.back().get());
    }
    // What autovacuum does soon after a fill: right after it, the trigram
    // index's pending entries make the planner read every stock instead.
    postgresRows(pg)(QStringLiteral("VACUUM ANALYZE"));
    const bench::LoadFigures postgres =
        runLoad(QStringLiteral("PostgreSQL: %1 stocks, %2 servers on one database").arg(stocks).arg(serverCount),
                postgresServers, pg.serverProcessId(), postgresRows(pg), dealers, seconds);
    onPostgres.clear();

    bench::BenchServer onFile;
    onFile.addArguments(kServerArguments);
    if (!onFile.startOnCopy(file, machinesOf(0, 1, dealers), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const bench::LoadFigures sqlite = runLoad(QStringLiteral("SQLite: %1 stocks, one server on a file").arg(stocks),
                                              {&onFile}, 0, bench::fileRows(onFile.databaseFile()), dealers, seconds);

    const double ratio = sqlite.ordersPerSecond > 0 ? postgres.ordersPerSecond / sqlite.ordersPerSecond : 0;
    std::printf("\nPostgreSQL %.1f orders/s (%lld failures), SQLite %.1f orders/s (%lld failures)\n"
                "ratio %.2f (at least %.2f): %s\n",
                postgres.ordersPerSecond, postgres.failures, sqlite.ordersPerSecond, sqlite.failures, ratio, kMinRatio,
                ratio >= kMinRatio ? "ok" : "TOO SLOW");
    return 0;
}
