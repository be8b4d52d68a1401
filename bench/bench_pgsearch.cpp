// The stock search on PostgreSQL. StokAraGetir end to end (client library
// -> server -> decoded table) against the same SQL statement run directly
// through libpqxx on the same database (every column of every row read as
// text), for a word found in about 1,000 stocks and for the whole catalogue
// of 20,000. Then the search's growth with the catalogue: a word found in
// about 1,000 stocks of 1,000,000 against one found in about 1,000 of
// 100,000 (the beginning of a finish code, picked by counting in each),
// end to end, with the plan of the large one.
//
// Each database of a private PostgreSQL server is filled by the real server
// (its demo fill; a million stocks take minutes) and dumped into the
// bench cache, keyed by stock count and schema version; later runs restore
// the dump instead (the searches change nothing in it). How long each fill
// or restore took is printed.
//
//   bench_pgsearch [--stocks SMALL,LARGE]   (100000,1000000)
//                  [--no-growth]             the 20,000 stocks alone

#include "benchserver.h"
#include "benchsupport.h"
#include "postgresprocess.h"

#include "server/catalog/partcode.h"
#include "server/catalog/turkishfold.h"
#include "server/methods/catalogmethods.h"
#include "server/postgres/pgconnection.h"
#include "server/sql/sqlcatalogstore.h"
#include "service/largebuffers.h"
#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSet>

#include <climits>
#include <cstdio>
#include <pqxx/pqxx>

using namespace ravel;

namespace {

const QString kMachine = QStringLiteral("BENCH");
constexpr int kSearchStocks = 20000;
constexpr int kWordRows = 1000;

// A database of the private server, filled by the real server, with a
// direct connection to it and a dealer logged in.
class SearchDatabase {
public:
    bool start(const test::PostgresProcess &pg, const QString &name, int stocks, QString *error)
    {
        if (name != pg.databaseName() && !pg.addDatabase(name, error))
            return false;
        if (!m_server.startOnCachedPostgres(pg, name, stocks, {kMachine}, error))
            return false;
        m_direct = std::make_unique<pqxx::connection>(bench::postgresConninfo(pg, name).toStdString());
        // What autovacuum does soon after a fill or a restore (a dump carries
        // no statistics): before it, the trigram index's pending entries and
        // the code keys without statistics make the planner read every stock.
        exec(QStringLiteral("VACUUM ANALYZE"));
        return true;
    }

    // Logs the dealer in; after every fill, which may take longer than the
    // server lets a connection stay silent.
    void login()
    {
        m_connection = m_server.connect(kMachine);
        m_client = std::make_unique<TServerMethods1Client>(*m_connection);
        m_me = *m_client->BuyukGetir(kMachine);
    }

    // The rows StokAraGetir answers for `text`.
    int served(const QString &text)
    {
        return m_client->StokAraGetir(text, std::make_unique<TSonucBilgisi>(m_me))->recordCount();
    }

    // The server's statement for `query` run here, every value read as text.
    int direct(const server::StockQuery &query)
    {
        QVariantList binds;
        const std::string &name = prepared(query, &binds);
        std::vector<std::string> texts;
        for (const QVariant &v : binds)
            texts.push_back(v.toString().toStdString());
        std::vector<const char *> values;
        for (const std::string &t : texts)
            values.push_back(t.c_str());
        pqxx::nontransaction tx(*m_direct);
        const pqxx::result result = tx.exec_prepared(name, pqxx::prepare::make_dynamic_params(values));
        QString sink;
        for (const pqxx::row &r : result)
            for (const pqxx::field &f : r)
                sink = QString::fromUtf8(f.c_str(), qsizetype(f.size()));
        return int(result.size());
    }

    pqxx::result exec(const QString &sql)
    {
        pqxx::nontransaction tx(*m_direct);
        return tx.exec(sql.toStdString());
    }

    // The word whose search finds closest to `target` rows, among the words
    // of the first `names` stocks' names and the beginnings (3 to 6
    // characters) of the first `codes` stocks' finish codes. Every name word
    // of the demo catalogue is in a fixed share of its stocks, so in a
    // catalogue ten times larger only a code's beginning one character
    // longer finds about as many stocks.
    QString wordNear(int target, int names, int codes)
    {
        QSet<QString> words;
        const pqxx::result first =
            exec(QStringLiteral("SELECT adi, finishkod FROM stocks ORDER BY stokno LIMIT %1").arg(std::max(names, codes)));
        for (int row = 0; row < int(first.size()); ++row) {
            if (row < names)
                for (const QString &w : QString::fromUtf8(first[row][0].c_str()).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    if (w.size() >= 3)
                        words.insert(w);
            if (row < codes)
                for (int length = 3; length <= 6; ++length)
                    words.insert(QString::fromUtf8(first[row][1].c_str()).left(length));
        }
        QString best;
        int bestDistance = INT_MAX;
        for (const QString &w : words) {
            QVariantList binds;
            const QString sql = server::SqlCatalogStore::findStocksSql(wordQuery(w), &binds, server::StockSearchPath::Indexed,
                                                                       server::SqlDialect::Postgres);
            pqxx::nontransaction tx(*m_direct);
            std::vector<std::string> texts;
            for (const QVariant &v : binds)
                texts.push_back(tx.quote(v.toString().toStdString()));
            // The values inline: each word is counted once.
            QString counted = QString::fromStdString(server::numberedPlaceholders(sql));
            for (int i = int(texts.size()); i >= 1; --i)
                counted.replace(QStringLiteral("$%1").arg(i), QString::fromStdString(texts[size_t(i - 1)]));
            const int distance = std::abs(tx.exec1("SELECT COUNT(*) FROM (" + counted.toStdString() + ") c")[0].as<int>() - target);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = w;
            }
        }
        return best;
    }

    // EXPLAIN ANALYZE of a statement of the server, with its values.
    void printPlan(const QString &sql, const QVariantList &binds)
    {
        pqxx::nontransaction tx(*m_direct);
        QStringList values;
        for (const QVariant &v : binds)
            values.append(QString::fromStdString(tx.quote(v.toString().toStdString())));
        tx.exec("PREPARE planned AS " + server::numberedPlaceholders(sql));
        for (const pqxx::row &r : tx.exec(QStringLiteral("EXPLAIN (ANALYZE, BUFFERS) EXECUTE planned(%1)")
                                              .arg(values.join(QStringLiteral(", "))).toStdString()))
            std::printf("  %s\n", r[0].c_str());
        tx.exec("DEALLOCATE planned");
    }

    static server::StockQuery wordQuery(const QString &word)
    {
        server::StockQuery query;
        query.foldedTokens = server::foldedTokens(word);
        return query;
    }

    // The query the server runs for `query`: one row more than it answers.
    static server::StockQuery asServed(server::StockQuery query)
    {
        query.limit = server::SearchLimits::kDefaultMaxRows + 1;
        return query;
    }

private:
    const std::string &prepared(const server::StockQuery &query, QVariantList *binds)
    {
        const QString sql = server::SqlCatalogStore::findStocksSql(query, binds, server::StockSearchPath::Indexed,
                                                                   server::SqlDialect::Postgres);
        const auto found = m_prepared.find(sql);
        if (found != m_prepared.end())
            return found->second;
        const std::string name = "q" + std::to_string(m_prepared.size());
        m_direct->prepare(name, server::numberedPlaceholders(sql));
        return m_prepared.emplace(sql, name).first->second;
    }

    bench::BenchServer m_server;
    std::unique_ptr<pqxx::connection> m_direct;
    std::unique_ptr<ServiceConnection> m_connection;
    std::unique_ptr<TServerMethods1Client> m_client;
    TSonucBilgisi m_me;
    std::map<QString, std::string> m_prepared;
};

// A word search and the whole catalogue, end to end against direct SQL.
void benchSearches(SearchDatabase &db)
{
    struct Case {
        QString text;
        int runs;
    };
    const QString word = db.wordNear(kWordRows, 400, 0);
    for (const Case &c : {Case{word, 21}, Case{QStringLiteral(" "), 15}}) {
        const server::StockQuery query = SearchDatabase::asServed(SearchDatabase::wordQuery(c.text));
        int direct = 0;
        int rows = 0;
        const auto [directMs, servedMs] =
            bench::pairedMediansMs(c.runs, [&] { direct = db.direct(query); }, [&] { rows = db.served(c.text); });
        std::printf("\nStokAraGetir \"%s\": %d rows (direct SQL %d rows)\n", qPrintable(c.text), rows, direct);
        bench::report(QStringLiteral("StokAraGetir through the client library"), servedMs,
                      QStringLiteral("the same SQL directly through libpqxx"), directMs, 2.0);
        std::fflush(stdout);
    }
}

// A word found in about 1,000 stocks of each catalogue.
void benchGrowth(SearchDatabase &small, int smallStocks, SearchDatabase &large, int largeStocks)
{
    small.login();
    large.login();
    const QString smallWord = small.wordNear(kWordRows, 0, 20);
    const QString largeWord = large.wordNear(kWordRows, 0, 20);
    const server::StockQuery smallQuery = SearchDatabase::asServed(SearchDatabase::wordQuery(smallWord));
    const server::StockQuery largeQuery = SearchDatabase::asServed(SearchDatabase::wordQuery(largeWord));
    int smallRows = 0;
    int largeRows = 0;
    const auto [smallDirectMs, largeDirectMs] = bench::pairedMediansMs(
        15, [&] { smallRows = small.direct(smallQuery); }, [&] { largeRows = large.direct(largeQuery); });
    const auto [smallMs, largeMs] =
        bench::pairedMediansMs(15, [&] { small.served(smallWord); }, [&] { large.served(largeWord); });
    std::printf("\nword search: \"%s\" in %d of %d stocks, \"%s\" in %d of %d stocks\n", qPrintable(smallWord), smallRows,
                smallStocks, qPrintable(largeWord), largeRows, largeStocks);
    std::printf("direct SQL: %.2f ms on %d stocks, %.2f ms on %d stocks\n", smallDirectMs, smallStocks, largeDirectMs,
                largeStocks);
    // The server looks the text up among the code keys too, since codes
    // begin with it: that statement is the one it runs.
    server::StockQuery codes = largeQuery;
    codes.codeKey = server::partCodeKey(largeWord);
    QVariantList binds;
    const QString sql = server::SqlCatalogStore::findCodesSql(codes, &binds, server::SqlDialect::Postgres);
    std::printf("plan of the server's statement on %d stocks:\n", largeStocks);
    large.printPlan(sql, binds);
    bench::reportGrowth(QStringLiteral("StokAraGetir"), {smallStocks, largeStocks}, smallMs, largeMs);
}

} // namespace

int main(int argc, char **argv)
{
    KeepLargeFrameBuffers();   // as ravel-b2b and ravel-call run
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    bench::addCatalogueSizes(parser);
    parser.addOption({QStringLiteral("no-growth"), QStringLiteral("Only the search on 20,000 stocks.")});
    parser.process(app);
    const auto [smallStocks, largeStocks] = bench::catalogueSizes(parser);

    test::PostgresProcess pg;
    QString error;
    SearchDatabase searched;
    if (!pg.start(&error) || !searched.start(pg, pg.databaseName(), kSearchStocks, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    try {
        searched.login();
        benchSearches(searched);
        if (parser.isSet(QStringLiteral("no-growth")))
            return 0;
        SearchDatabase small;
        SearchDatabase large;
        if (!small.start(pg, QStringLiteral("small"), smallStocks, &error)
            || !large.start(pg, QStringLiteral("large"), largeStocks, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        benchGrowth(small, smallStocks, large, largeStocks);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
