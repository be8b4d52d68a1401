// StokAraGetir end to end (client library -> server -> decoded table) against
// the same SQL statement run directly on the same database file, for a search
// of about 1,000 rows and for the whole catalogue of 20,000. The server's
// share is timed on its own too: the handler on an in-process storage over
// the same file, and the encoding of its reply.
//
// Then the search's growth with the catalogue: a search for one part code
// and one for one OE number on 1,000,000 stocks against 20,000, through the
// handler on each database (bench::cachedDemoDatabase, filled once; the
// searches change nothing in it). Last, a search of one letter and one of a
// brand name on 1,000,000 stocks, which match far more stocks than the
// server answers, against the whole catalogue of 20,000.

#include "benchserver.h"
#include "benchsupport.h"

#include "server/allmethods.h"
#include "server/methoddispatcher.h"
#include "server/sql/sqlcatalogstore.h"
#include "server/sqlite/sqlitestorage.h"
#include "server/catalog/turkishfold.h"
#include "service/largebuffers.h"
#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

using namespace ravel;

namespace {

int runDirect(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    q.exec();
    const int columns = q.record().count();
    int rows = 0;
    QVariant sink;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            sink = q.value(c);
        ++rows;
    }
    return rows;
}

int countOf(const QSqlDatabase &db, const server::StockQuery &query)
{
    QVariantList binds;
    const QString sql = server::SqlCatalogStore::findStocksSql(query, &binds);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM (") + sql + QLatin1Char(')'));
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    q.exec();
    return q.next() ? q.value(0).toInt() : 0;
}

// A word of the stock names whose search finds close to `target` rows.
QString wordNear(const QSqlDatabase &db, int target)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT adi FROM stocks LIMIT 400"));
    QSet<QString> words;
    while (q.next())
        for (const QString &w : q.value(0).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (w.size() >= 3)
                words.insert(w);
    QString best;
    int bestDistance = INT_MAX;
    for (const QString &w : words) {
        server::StockQuery query;
        query.foldedTokens = server::foldedTokens(w);
        const int distance = std::abs(countOf(db, query) - target);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = w;
        }
    }
    return best;
}

// The handler of one database in this process, called as a signed-in
// dealer without an account (list prices).
class InProcessSearch {
public:
    explicit InProcessSearch(const QString &file)
        : m_provider(file), m_storage(m_provider.open()), m_dispatcher(server::buildMethodRegistry())
    {
        m_me.Varmi = true;
        m_me.AKTIF = 1;
    }

    int rows(const QString &text)
    {
        CallRequest request;
        request.commandText = QStringLiteral("TServerMethods1.StokAraGetir");
        request.params = {WireValue::string(text), WireValue::obj(Marshal(m_me))};
        server::CallContext context{*m_storage, &m_me};
        const Reply reply = m_dispatcher.dispatch(context, request);
        return reply.ok && reply.result.table ? reply.result.table->recordCount() : -1;
    }

    QSqlDatabase database() { return dynamic_cast<server::SqliteConnection &>(*m_storage).database(); }

private:
    server::SqliteStorageProvider m_provider;
    std::unique_ptr<server::Storage> m_storage;
    server::MethodDispatcher m_dispatcher;
    TSonucBilgisi m_me;
};

// A value of `column` that a search finds in exactly one stock, from the
// stocks around the middle of the catalogue.
QString oneRowText(InProcessSearch &search, const QString &column)
{
    QSqlQuery q(search.database());
    q.exec(QStringLiteral("SELECT %1 FROM stocks WHERE %1 <> '' AND stokno >= (SELECT MAX(stokno) / 2 FROM stocks)"
                          " ORDER BY stokno LIMIT 200").arg(column));
    while (q.next()) {
        const QString text = q.value(0).toString();
        if (search.rows(text) == 1)
            return text;
    }
    return {};
}

void printPlan(const QSqlDatabase &db, const QString &text)
{
    server::StockQuery query;
    query.foldedTokens = server::foldedTokens(text);
    QVariantList binds;
    const QString sql = server::SqlCatalogStore::findStocksSql(query, &binds);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    q.exec();
    std::printf("query plan of the search for \"%s\":\n", qPrintable(text));
    while (q.next())
        std::printf("  %s\n", qPrintable(q.value(3).toString()));
}

// Searches that match most of the large catalogue (one letter) or many
// thousands of its stocks (a brand name) answer no more rows than the row
// limit, about what the whole small catalogue answers: they are timed
// against it.
bool benchManyMatches(InProcessSearch &small, InProcessSearch &large)
{
    QSqlQuery q(large.database());
    q.exec(QStringLiteral("SELECT name FROM brands ORDER BY brand_no LIMIT 1"));
    const QString brand = q.next() ? q.value(0).toString() : QString();
    if (brand.isEmpty()) {
        std::fprintf(stderr, "no brand in the large catalogue\n");
        return false;
    }
    const QString whole = QStringLiteral(" ");
    for (const QString &text : {QStringLiteral("A"), brand}) {
        int rows = 0;
        int wholeRows = 0;
        const auto [smallMs, largeMs] = bench::pairedMediansMs(
            5, [&] { wholeRows = small.rows(whole); }, [&] { rows = large.rows(text); });
        std::printf("\nStokAraGetir \"%s\" on the large catalogue: %d rows; the whole small one: %d rows,"
                    " handler in process\n", qPrintable(text), rows, wholeRows);
        bench::report(QStringLiteral("\"%1\" of 1000000 stocks").arg(text), largeMs,
                      QStringLiteral("the whole of 20000 stocks"), smallMs, 2.0);
    }
    return true;
}

// One-row searches on a small and a large catalogue.
bool benchGrowth()
{
    constexpr int kSmall = 20000;
    constexpr int kLarge = 1000000;
    QString error;
    const QString smallFile = bench::cachedDemoDatabase(kSmall, &error);
    const QString largeFile = smallFile.isEmpty() ? QString() : bench::cachedDemoDatabase(kLarge, &error);
    if (largeFile.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    InProcessSearch small(smallFile);
    InProcessSearch large(largeFile);
    struct Kind {
        const char *what;
        QString column;
    };
    for (const Kind &kind : {Kind{"part code", QStringLiteral("barkod")}, Kind{"OE number", QStringLiteral("oem1")}}) {
        const QString smallText = oneRowText(small, kind.column);
        const QString largeText = oneRowText(large, kind.column);
        if (smallText.isEmpty() || largeText.isEmpty()) {
            std::fprintf(stderr, "no %s found in one stock only\n", kind.what);
            return false;
        }
        const auto [smallMs, largeMs] = bench::pairedMediansMs(
            31, [&] { small.rows(smallText); }, [&] { large.rows(largeText); });
        std::printf("\nStokAraGetir for one %s (\"%s\" / \"%s\"), handler in process\n", kind.what,
                    qPrintable(smallText), qPrintable(largeText));
        printPlan(large.database(), largeText);
        bench::report(QStringLiteral("%1 stocks").arg(kLarge), largeMs, QStringLiteral("%1 stocks").arg(kSmall),
                      smallMs, 2.0);
    }
    return benchManyMatches(small, large);
}

} // namespace

int main(int argc, char **argv)
{
    KeepLargeFrameBuffers();   // as ravel-b2b and ravel-call run
    QCoreApplication app(argc, argv);
    bench::BenchServer server;
    QString error;
    if (!server.start(20000, {QStringLiteral("BENCH")}, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString file = server.databaseFile();
    const std::unique_ptr<ServiceConnection> connection = server.connect(QStringLiteral("BENCH"));
    TServerMethods1Client client(*connection);
    const TSonucBilgisi me = *client.BuyukGetir(QStringLiteral("BENCH"));

    // The server's side in this process, on the same file.
    server::SqliteStorageProvider provider(file);
    const std::unique_ptr<server::Storage> storage = provider.open();
    const server::MethodDispatcher dispatcher(server::buildMethodRegistry());

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return 1;
    }

    struct Case {
        QString text;
        server::StockQuery query;
        int runs;
    };
    const QString word = wordNear(db, 1000);
    server::StockQuery wordQuery;
    wordQuery.foldedTokens = server::foldedTokens(word);
    const QList<Case> cases{{word, wordQuery, 21}, {QStringLiteral(" "), server::StockQuery{}, 15}};
    for (const Case &c : cases) {
        // The statement the server runs: limited to one row more than it answers.
        server::StockQuery served = c.query;
        served.limit = server::SearchLimits::kDefaultMaxRows + 1;
        QVariantList binds;
        const QString sql = server::SqlCatalogStore::findStocksSql(served, &binds);
        int direct = 0;
        int rows = 0;
        const auto [directMs, servedMs] = bench::pairedMediansMs(
            c.runs, [&] { direct = runDirect(db, sql, binds); },
            [&] { rows = client.StokAraGetir(c.text, std::make_unique<TSonucBilgisi>(me))->recordCount(); });
        CallRequest request;
        request.commandText = QStringLiteral("TServerMethods1.StokAraGetir");
        request.params = {WireValue::string(c.text), WireValue::obj(Marshal(me))};
        server::CallContext context{*storage, &me};
        Reply reply;
        const double handlerMs = bench::medianMs(c.runs, [&] { reply = dispatcher.dispatch(context, request); });
        qsizetype bytes = 0;
        const double encodeMs = bench::medianMs(c.runs, [&] { bytes = encodeReply(reply).size(); });
        const QByteArray body = encodeReply(reply);
        const double decodeMs = bench::medianMs(c.runs, [&] { decodeReply(body); });
        std::printf("\nStokAraGetir \"%s\": %d rows (direct SQL %d rows)\n", qPrintable(c.text), rows, direct);
        std::printf("server side: handler %.2f ms, encode %.2f ms (%lld bytes); client decode %.2f ms:"
                    " %.0f %% of the call\n",
                    handlerMs, encodeMs, qint64(bytes), decodeMs,
                    100.0 * (handlerMs + encodeMs + decodeMs) / servedMs);
        if (c.query.foldedTokens.isEmpty())
            std::printf("(whole catalogue: no index to use)\n");
        else
            printPlan(db, c.text);
        bench::report(QStringLiteral("StokAraGetir through the client library"), servedMs,
                      QStringLiteral("the same SQL directly on the file"), directMs, 1.5);
    }
    return benchGrowth() ? 0 : 1;
}
