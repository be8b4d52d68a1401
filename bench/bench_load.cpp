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

#include "benchload.h"
#include "benchserver.h"

#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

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

// Codes typed, spread evenly over the catalogue.
constexpr int kCodeStocks = 500;

// Part codes and OE numbers of stocks spread evenly over the catalogue, in
// turn: each finds its own stock.
QStringList stockCodes(const bench::BenchServer &server, const QString &)
{
    return bench::stockCodes(bench::fileRows(server.databaseFile()), kCodeStocks);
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

// `dealers` dealers ordering for `seconds` on a copy of `database`.
bench::LoadFigures runLoad(const QString &database, int stocks, const SearchKind &kind, int dealers, int seconds)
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

    QList<bench::DealerSeat> seats;
    for (const QString &machine : machines)
        seats.append({&server, machine});
    const bench::LoadRun run = bench::runDealers(seats, {searches, kind.linesPerSearch}, seconds);
    return bench::printLoad(run, dealers, bench::orderProblems(bench::fileRows(server.databaseFile()), run.results));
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
        const bench::LoadFigures base = runLoad(smallFile, small, kind, dealers, seconds);
        const bench::LoadFigures big = runLoad(largeFile, large, kind, dealers, seconds);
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
