// StokAraGetir end to end (client library -> server -> decoded table) against
// the same SQL statement run directly on the same database file, for a search
// of about 1,000 rows and for the whole catalogue of 20,000.

#include "benchsupport.h"

#include "server/sqlite/sqlitecatalogstore.h"
#include "server/turkishfold.h"
#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"
#include "appserverprocess.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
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
    const QString sql = server::SqliteCatalogStore::findStocksSql(query, &binds);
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    test::AppServerProcess server;
    server.setDatabase(file);
    QString error;
    if (!server.start({QStringLiteral("--stocks"), QStringLiteral("20000"), QStringLiteral("--register-machine"),
                       QStringLiteral("BENCH")},
                      &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    ServiceConnection connection;
    server.configure(connection);
    const auto login = server.login(QStringLiteral("BENCH"));
    connection.setAuthentication(login.machine, login.user, login.password);
    connection.Open();
    TServerMethods1Client client(connection);
    const TSonucBilgisi me = *client.BuyukGetir(login.machine);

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
    const QList<Case> cases{{word, wordQuery, 21}, {QStringLiteral(" "), server::StockQuery{}, 7}};
    for (const Case &c : cases) {
        QVariantList binds;
        const QString sql = server::SqliteCatalogStore::findStocksSql(c.query, &binds);
        int direct = 0;
        int served = 0;
        const double directMs = bench::medianMs(c.runs, [&] { direct = runDirect(db, sql, binds); });
        const double servedMs = bench::medianMs(c.runs, [&] {
            served = client.StokAraGetir(c.text, std::make_unique<TSonucBilgisi>(me))->recordCount();
        });
        std::printf("\nStokAraGetir \"%s\": %d rows (direct SQL %d rows)\n", qPrintable(c.text), served, direct);
        bench::report(QStringLiteral("StokAraGetir through the client library"), servedMs,
                      QStringLiteral("the same SQL directly on the file"), directMs, 2.0);
    }
    return 0;
}
