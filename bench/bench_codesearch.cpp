// The part code search as dealers type it: a code without its separators
// ("ARM0009070" for "ARM.00.09070") through StokAraGetir of the real server,
// against the prefix query of the code keys alone (the server's own
// statement for the code key, without the word search merged into it) run
// directly on the same database through the server's own storage classes
// (Qt's SQLite driver on the server's file, or libpqxx on its PostgreSQL
// database), every cell of every row read. The texts: the whole code of
// the stock in the middle of the catalogue, and beginnings of codes that
// find some tens and some hundreds of stocks. Beside each: the server's
// whole statement run directly, what a call that reads next to nothing
// costs timed the same way, the handler's, encoder's and decoder's shares
// in this process, and the plans. The same on 100,000 and 1,000,000
// stocks, and the search's growth between the two.
//
// The catalogues are the server's demo fill, filled once into the bench
// cache: an SQLite file each server runs on a copy of
// (bench::cachedDemoDatabase), or a dump restored into a database of a
// private PostgreSQL server (BenchServer::startOnCachedPostgres). How long
// each fill or restore took is printed.
//
//   bench_codesearch [--stocks SMALL,LARGE]   (100000,1000000)
//                    [--postgres]              on PostgreSQL instead of SQLite
//                    [--runs N]                timed runs of each search (31)

#include "benchserver.h"
#include "benchsupport.h"
#include "postgresprocess.h"

#include "server/allmethods.h"
#include "server/catalog/partcode.h"
#include "server/catalog/turkishfold.h"
#include "server/methoddispatcher.h"
#include "server/methods/catalogmethods.h"
#include "server/postgres/pgstorage.h"
#include "server/sql/sqlcatalogstore.h"
#include "server/sql/sqlsession.h"
#include "server/sqlite/sqlitestorage.h"
#include "service/largebuffers.h"
#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <climits>
#include <cstdio>

using namespace ravel;

namespace {

const QString kMachine = QStringLiteral("BENCH");
// The beginnings of codes timed: one that finds some tens of stocks and
// one that finds some hundreds, each the beginning of a code that finds
// closest to its count, among the codes of kPickedStocks stocks from the
// middle of the catalogue on.
constexpr int kPrefixRows[] = {40, 200};
constexpr int kPickedStocks = 20;
int runs = 31;

server::StockQuery servedQuery(const QString &text)
{
    server::StockQuery query;
    query.foldedTokens = server::foldedTokens(text);
    query.codeKey = server::partCodeKey(text);
    query.limit = server::SearchLimits::kDefaultMaxRows + 1;   // as the server asks
    return query;
}

// The prefix query alone: the server's code statement without words.
server::StockQuery prefixQuery(const QString &text)
{
    server::StockQuery query = servedQuery(text);
    query.foldedTokens.clear();
    return query;
}

// A server on a demo catalogue, a dealer logged in to it, and a connection
// of this process to the server's database.
class CodeCatalogue {
public:
    // On a copy of the cached SQLite demo database.
    bool startOnSqlite(int stocks, QString *error)
    {
        m_stocks = stocks;
        QElapsedTimer fill;
        fill.start();
        const QString cached = bench::cachedDemoDatabase(stocks, error);
        if (cached.isEmpty())
            return false;
        // A fill printed its own line just before.
        std::printf("%d stocks on SQLite: demo database ready in %.1f s\n", stocks, fill.nsecsElapsed() / 1e9);
        if (!m_server.startOnCopy(cached, {kMachine}, error))
            return false;
        return connect([&] { return std::make_unique<server::SqliteStorageProvider>(m_server.databaseFile()); },
                       error);
    }

    // On a database `name` of `pg`, restored from the bench cache or filled
    // by the server.
    bool startOnPostgres(const test::PostgresProcess &pg, const QString &name, int stocks, QString *error)
    {
        m_stocks = stocks;
        if (!pg.addDatabase(name, error) || !m_server.startOnCachedPostgres(pg, name, stocks, {kMachine}, error))
            return false;
        if (!connect([&] {
                return std::make_unique<server::PostgresStorageProvider>(
                    server::PostgresAddress{pg.host(), pg.port(), name, pg.userName(), pg.password()}, 1);
            }, error))
            return false;
        // A restored dump has no planner statistics, which the server's own
        // fill leaves: made here, with what autovacuum does soon after.
        m_session->run(QStringLiteral("VACUUM ANALYZE"), {});
        return true;
    }

    int stocks() const { return m_stocks; }
    server::SqlDialect dialect() const { return m_session->dialect(); }

    // A call that only reads the brands' names: what any call costs.
    void callOnly() { m_client->DepartmanlariVer(); }

    int served(const QString &text)
    {
        return m_client->StokAraGetir(text, std::make_unique<TSonucBilgisi>(m_me))->recordCount();
    }

    // The server's share of a call: StokAraGetir's handler in this process
    // on the same database, the encoding of its reply, and the client's
    // decoding of it (medians in ms).
    void printShares(const QString &text)
    {
        CallRequest request;
        request.commandText = QStringLiteral("TServerMethods1.StokAraGetir");
        request.params = {WireValue::string(text), WireValue::obj(Marshal(m_me))};
        server::CallContext context{*m_storage, &m_me};
        Reply reply;
        const double handlerMs = bench::medianMs(runs, [&] { reply = m_dispatcher.dispatch(context, request); });
        qsizetype bytes = 0;
        const double encodeMs = bench::medianMs(runs, [&] { bytes = encodeReply(reply).size(); });
        const QByteArray body = encodeReply(reply);
        const double decodeMs = bench::medianMs(runs, [&] { decodeReply(body); });
        std::printf("in this process: handler %.3f ms, encode %.3f ms (%lld bytes), client decode %.3f ms\n", handlerMs,
                    encodeMs, qint64(bytes), decodeMs);
    }

    // The server's code statement for `query` run here, every cell read.
    int direct(const server::StockQuery &query)
    {
        QVariantList binds;
        const QString sql = server::SqlCatalogStore::findCodesSql(query, &binds, dialect());
        int rows = 0;
        m_session->reading([&] {
            server::SqlStatement q = m_session->run(sql, binds);
            QVariant sink;
            while (q.next()) {
                for (int c = 0; c < server::SqlCatalogStore::kStockColumnCount + 1; ++c)
                    sink = q.value(c);
                ++rows;
            }
        });
        return rows;
    }

    // The first column of the first row of `sql`.
    QVariant first(const QString &sql, const QVariantList &binds)
    {
        QVariant out;
        m_session->reading([&] {
            server::SqlStatement q = m_session->run(sql, binds);
            if (q.next())
                out = q.value(0);
        });
        return out;
    }

    // How many stocks have a code whose key begins with `key`.
    int stocksBeginning(const QString &key)
    {
        return first(QStringLiteral("SELECT COUNT(DISTINCT stokno) FROM stock_codes WHERE code >= ? AND code < ?"),
                     {key, key + QLatin1Char('{')}).toInt();
    }

    // The part code of stock `number`.
    QString code(int number)
    {
        return first(QStringLiteral("SELECT barkod FROM stocks WHERE stokno = ?"), {number}).toString();
    }

    // SQLite's plan, or PostgreSQL's plan as it ran.
    void printPlan(const server::StockQuery &query)
    {
        QVariantList binds;
        const QString sql = server::SqlCatalogStore::findCodesSql(query, &binds, dialect());
        const bool sqlite = dialect() == server::SqlDialect::Sqlite;
        m_session->reading([&] {
            server::SqlStatement q = m_session->run(
                (sqlite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN (ANALYZE, BUFFERS) ")) + sql,
                binds);
            while (q.next())
                std::printf("  %s\n", qPrintable(q.text(sqlite ? 3 : 0)));
        });
    }

private:
    bool connect(const std::function<std::unique_ptr<server::StorageProvider>()> &provider, QString *error)
    {
        m_connection = m_server.connect(kMachine);
        m_client = std::make_unique<TServerMethods1Client>(*m_connection);
        m_me = *m_client->BuyukGetir(kMachine);
        try {
            m_provider = provider();
            m_storage = m_provider->open();
        } catch (const std::exception &e) {
            *error = QString::fromUtf8(e.what());
            return false;
        }
        m_session = &dynamic_cast<server::SqlSession &>(*m_storage);
        std::fflush(stdout);
        return true;
    }

    int m_stocks = 0;
    bench::BenchServer m_server;
    std::unique_ptr<ServiceConnection> m_connection;
    std::unique_ptr<TServerMethods1Client> m_client;
    TSonucBilgisi m_me;
    std::unique_ptr<server::StorageProvider> m_provider;
    std::unique_ptr<server::Storage> m_storage;
    server::SqlSession *m_session = nullptr;
    server::MethodDispatcher m_dispatcher{server::buildMethodRegistry()};
};

// The texts a dealer types: the whole code of the middle stock without
// separators, and the beginnings of codes of kPrefixRows.
QStringList typedCodes(CodeCatalogue &catalogue)
{
    const int middle = catalogue.stocks() / 2;
    QStringList texts{server::partCodeKey(catalogue.code(middle)).toUpper()};
    for (const int rows : kPrefixRows) {
        QString best;
        int bestDistance = INT_MAX;
        for (int number = middle; number < middle + kPickedStocks; ++number) {
            const QString key = server::partCodeKey(catalogue.code(number));
            for (qsizetype length = 3; length <= key.size(); ++length) {
                const int distance = std::abs(catalogue.stocksBeginning(key.left(length)) - rows);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = key.left(length);
                }
            }
        }
        texts.append(best.toUpper());
    }
    return texts;
}

// One text on one catalogue: the served search against the prefix query.
// Returns the median time of the served one.
double benchText(CodeCatalogue &catalogue, const QString &text)
{
    int rows = 0;
    int direct = 0;
    const server::StockQuery prefix = prefixQuery(text);
    const auto [directMs, servedMs] = bench::pairedMediansMs(
        runs, [&] { direct = catalogue.direct(prefix); }, [&] { rows = catalogue.served(text); });
    // Timed as the search is, each after the prefix query.
    const double callMs = bench::pairedMediansMs(
        runs, [&] { catalogue.direct(prefix); }, [&] { catalogue.callOnly(); }).second;
    int merged = 0;
    const server::StockQuery whole = servedQuery(text);
    const double mergedMs = bench::medianMs(runs, [&] { merged = catalogue.direct(whole); });
    std::printf("\n%d stocks, \"%s\": StokAraGetir %d rows, prefix query %d rows\n", catalogue.stocks(),
                qPrintable(text), rows, direct);
    std::printf("(the server's statement with the word search merged, directly: %.3f ms, %d rows)\n", mergedMs,
                merged);
    std::printf("a call that only reads the brands' names (DepartmanlariVer): %.3f ms\n", callMs);
    catalogue.printShares(text);
    std::printf("plan of the prefix query:\n");
    catalogue.printPlan(prefix);
    std::printf("plan of the server's statement:\n");
    catalogue.printPlan(whole);
    bench::report(QStringLiteral("StokAraGetir through the client library"), servedMs,
                  QStringLiteral("the prefix query directly"), directMs, 2.0);
    std::fflush(stdout);
    return servedMs;
}

void benchCatalogues(CodeCatalogue &small, CodeCatalogue &large)
{
    const QStringList smallTexts = typedCodes(small);
    const QStringList largeTexts = typedCodes(large);
    QList<double> smallMs;
    QList<double> largeMs;
    for (const QString &text : smallTexts)
        smallMs.append(benchText(small, text));
    for (const QString &text : largeTexts)
        largeMs.append(benchText(large, text));
    for (int i = 0; i < smallTexts.size(); ++i) {
        std::printf("\ngrowth: \"%s\" on %d stocks against \"%s\" on %d\n", qPrintable(largeTexts.at(i)),
                    large.stocks(), qPrintable(smallTexts.at(i)), small.stocks());
        bench::reportGrowth(QStringLiteral("StokAraGetir"), {small.stocks(), large.stocks()}, smallMs.at(i),
                            largeMs.at(i));
    }
}

} // namespace

int main(int argc, char **argv)
{
    KeepLargeFrameBuffers();   // as ravel-b2b and ravel-call run
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    bench::addCatalogueSizes(parser);
    parser.addOption({QStringLiteral("postgres"), QStringLiteral("On a private PostgreSQL server.")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Timed runs of each search."), QStringLiteral("N"),
                      QString::number(runs)});
    parser.process(app);
    const auto [smallStocks, largeStocks] = bench::catalogueSizes(parser);
    runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    test::PostgresProcess pg;
    CodeCatalogue small;
    CodeCatalogue large;
    QString error;
    const bool started = parser.isSet(QStringLiteral("postgres"))
                             ? pg.start(&error) && small.startOnPostgres(pg, QStringLiteral("small"), smallStocks, &error)
                                   && large.startOnPostgres(pg, QStringLiteral("large"), largeStocks, &error)
                             : small.startOnSqlite(smallStocks, &error) && large.startOnSqlite(largeStocks, &error);
    if (!started) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    try {
        benchCatalogues(small, large);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
