// The PostgreSQL client for the server's storage: libpq through libpqxx
// against Qt SQL's QPSQL driver, on a private server holding 100,000
// stock-like rows of 30 columns. A search reads the 20,000 rows of one
// brand through a prepared statement into C++ values (every column of
// every row); a lookup reads one row by its key, 1,000 times through one
// prepared statement. libpqxx is the baseline; the QPSQL figures follow as
// ratios of it (above 1: QPSQL is slower). Either half is left out when its
// library is missing.

#include "benchsupport.h"
#include "postgresprocess.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <array>
#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#ifdef RAVEL_HAVE_LIBPQXX
#include <pqxx/pqxx>
#endif

using namespace ravel;

namespace {

// The fill puts keys 1 to kStocks into i0 and spreads them over brands by i0 % kBrands, so each of
// the five brands gets exactly 20,000 rows. sameResults expects kStocks / kBrands rows for a
// brand, and that only holds while kStocks is a multiple of kBrands.
constexpr int kStocks = 100000;
constexpr int kBrands = 5;              // 20,000 stocks each
constexpr int kColumnsOfEach = 10;      // ints, doubles, texts
constexpr int kLookups = 1000;
constexpr int kRuns = 11;

// The defaulted == compares all thirty values, doubles exactly. sameResults uses it to check that
// every client parsed the same numbers and decoded the same texts as the first one.
struct StockRow {
    std::array<qint32, kColumnsOfEach> ints{};
    std::array<double, kColumnsOfEach> doubles{};
    std::array<QString, kColumnsOfEach> texts;
    bool operator==(const StockRow &) const = default;
};

// i0 is the key and i1 the brand; texts are 10 to 40 characters.
QString columnList()
{
    // The prefix loop is the outer one, so the list runs i0..i9, d0..d9, t0..t9. Both readRow
    // overloads rely on that order: column c is an int, kColumnsOfEach + c a double, and 2 *
    // kColumnsOfEach + c a text.
    QStringList columns;
    for (const char *prefix : {"i", "d", "t"})
        for (int c = 0; c < kColumnsOfEach; ++c)
            columns.append(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(c));
    return columns.join(QStringLiteral(", "));
}

QString fillSql()
{
    QStringList definitions, values;
    for (int c = 0; c < kColumnsOfEach; ++c) {
        // The definitions interleave i, d and t per column. The INSERT, though, names its columns
        // through columnList and appends values in that same order (ints, then doubles, then
        // texts), so each value lands in its own column.
        definitions << QStringLiteral("i%1 integer%2").arg(c).arg(c == 0 ? QStringLiteral(" PRIMARY KEY") : QString())
                    << QStringLiteral("d%1 double precision").arg(c) << QStringLiteral("t%1 text").arg(c);
    }
    // i0 is g itself and i1 is g % kBrands; g = 7 gives brand 2. The other ints are widened to
    // bigint first: g = 100000 with c = 9 gives 100000 * 71271, about 7.1e9, which would overflow
    // a 32-bit integer before the % 100000.
    for (int c = 0; c < kColumnsOfEach; ++c)
        values << (c == 0 ? QStringLiteral("g") : c == 1 ? QStringLiteral("g % %1").arg(kBrands) : QStringLiteral("(g::bigint * %1 % 100000)::integer").arg(c * 7919));
    for (int c = 0; c < kColumnsOfEach; ++c)
        values << QStringLiteral("g * 1.25 + %1 / 3.0").arg(c);
    for (int c = 0; c < kColumnsOfEach; ++c)
        values << QStringLiteral("'Şİ' || substr(md5(g::text || '%1') || md5('%1' || g::text), 1, 8 + (g + %1) % 31)").arg(c);
    // The whole script runs as one call to runSql. The index on i1 serves the brand search, and
    // ANALYZE gives the planner statistics before anything is timed.
    return QStringLiteral("CREATE TABLE stock (%1);"
                          "INSERT INTO stock (%2) SELECT %3 FROM generate_series(1, %4) g;"
                          "CREATE INDEX stock_brand ON stock (i1);"
                          "ANALYZE stock;")
        .arg(definitions.join(QStringLiteral(", ")), columnList(), values.join(QStringLiteral(", ")))
        .arg(kStocks);
}

// The placeholder is "$1" for libpqxx's prepared statements and "?" for QSqlQuery.
QString searchSql(const QString &placeholder)
{
    return QStringLiteral("SELECT %1 FROM stock WHERE i1 = %2").arg(columnList(), placeholder);
}
QString lookupSql(const QString &placeholder)
{
    return QStringLiteral("SELECT %1 FROM stock WHERE i0 = %2").arg(columnList(), placeholder);
}

// One of the clients: the rows of a brand, and the row of a key.
struct Client {
    QString name;
    std::function<std::vector<StockRow>(int)> search;
    std::function<StockRow(int)> lookup;
};

// Spreads the lookups over the table: i = 0 gives key 1, i = 1 gives 7920, and i = 3 gives 1 +
// 23757 % 100000 = 23758. Every result stays within 1..kStocks.
int lookupKey(int i) { return 1 + (i * 7919) % kStocks; }

#ifdef RAVEL_HAVE_LIBPQXX
// Numbers straight from the text of the field: what as<>() would do, without
// its stream for doubles.
template <typename T> T number(const pqxx::field &f)
{
    // If from_chars cannot parse the text, value keeps its zero initialisation, because the result
    // is not checked.
    T value{};
    std::from_chars(f.c_str(), f.c_str() + f.size(), value);
    return value;
}

StockRow readRow(const pqxx::row &r)
{
    StockRow row;
    for (int c = 0; c < kColumnsOfEach; ++c) {
        row.ints[c] = number<qint32>(r[c]);
        row.doubles[c] = number<double>(r[kColumnsOfEach + c]);
        const pqxx::field text = r[2 * kColumnsOfEach + c];
        // The length comes from the field, so the text is not scanned for its end.
        row.texts[c] = QString::fromUtf8(text.c_str(), qsizetype(text.size()));
    }
    return row;
}

std::optional<Client> libpqxxClient(const test::PostgresProcess &pg, QString *error)
{
    try {
        // Both lambdas share one connection through this shared_ptr, and it stays alive as long as
        // any copy of the Client does.
        auto connection = std::make_shared<pqxx::connection>(pg.uri().toStdString());
        connection->prepare("search", searchSql(QStringLiteral("$1")).toStdString());
        connection->prepare("lookup", lookupSql(QStringLiteral("$1")).toStdString());
        return Client{QStringLiteral("libpqxx"),
                      [connection](int brand) {
                          // A nontransaction runs each statement on its own, without BEGIN and
                          // COMMIT around each call.
                          pqxx::nontransaction tx(*connection);
                          const pqxx::result result = tx.exec_prepared("search", brand);
                          std::vector<StockRow> rows;
                          // The result has fully arrived at this point, so its size is known
                          // before any row is read.
                          rows.reserve(result.size());
                          for (const pqxx::row &r : result)
                              rows.push_back(readRow(r));
                          return rows;
                      },
                      [connection](int key) {
                          pqxx::nontransaction tx(*connection);
                          // exec_prepared1 throws unless exactly one row comes back.
                          return readRow(tx.exec_prepared1("lookup", key));
                      }};
    } catch (const std::exception &e) {
        *error = QString::fromLocal8Bit(e.what());
        return std::nullopt;
    }
}
#endif

StockRow readRow(const QSqlQuery &q)
{
    StockRow row;
    for (int c = 0; c < kColumnsOfEach; ++c) {
        row.ints[c] = q.value(c).toInt();
        row.doubles[c] = q.value(kColumnsOfEach + c).toDouble();
        row.texts[c] = q.value(2 * kColumnsOfEach + c).toString();
    }
    return row;
}

// forwardOnly: rows as they come (libpq's single-row mode) instead of the
// whole result first.
std::optional<Client> qpsqlClient(const test::PostgresProcess &pg, bool forwardOnly, QString *error)
{
    const QString name = forwardOnly ? QStringLiteral("QPSQL forward-only") : QStringLiteral("QPSQL");
    // Each variant gets its own connection name, so the plain and the forward-only client hold
    // separate connections side by side.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(pg.host());
    db.setPort(pg.port());
    db.setDatabaseName(pg.databaseName());
    db.setUserName(pg.userName());
    db.setPassword(pg.password());
    if (!db.open()) {
        *error = db.lastError().text();
        return std::nullopt;
    }
    auto search = std::make_shared<QSqlQuery>(db);
    auto lookup = std::make_shared<QSqlQuery>(db);
    // Forward-only has to be set before prepare, and both statements of a client get the same
    // setting.
    for (const auto &[query, sql] : {std::pair{search, searchSql(QStringLiteral("?"))}, std::pair{lookup, lookupSql(QStringLiteral("?"))}}) {
        query->setForwardOnly(forwardOnly);
        if (!query->prepare(sql)) {
            *error = query->lastError().text();
            return std::nullopt;
        }
    }
    return Client{name,
                  [search](int brand) {
                      search->bindValue(0, brand);
                      search->exec();
                      std::vector<StockRow> rows;
                      // size() is -1 when the driver does not know the count, as in single-row
                      // mode, so rows are reserved only when it is known.
                      if (search->size() > 0)
                          rows.reserve(size_t(search->size()));
                      while (search->next())
                          rows.push_back(readRow(*search));
                      return rows;
                  },
                  [lookup](int key) {
                      lookup->bindValue(0, key);
                      lookup->exec();
                      // next() moves onto the single row before it is read. finish() then tells
                      // the driver no more rows will be fetched before the next exec.
                      lookup->next();
                      StockRow row = readRow(*lookup);
                      lookup->finish();
                      return row;
                  }};
}

// The libpqxx client, when it is built and connects, comes first and so becomes the baseline.
// Otherwise the plain QPSQL client does.
std::vector<Client> clients(const test::PostgresProcess &pg)
{
    std::vector<Client> out;
    QString error;
#ifdef RAVEL_HAVE_LIBPQXX
    if (auto c = libpqxxClient(pg, &error))
        out.push_back(*c);
    else
        std::printf("libpqxx: cannot connect: %s\n", qPrintable(error));
#else
    std::printf("libpqxx: not built (libpqxx-dev missing)\n");
#endif
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        std::printf("QPSQL: driver missing (libqt6sql6-psql)\n");
        return out;
    }
    for (bool forwardOnly : {false, true}) {
        if (auto c = qpsqlClient(pg, forwardOnly, &error))
            out.push_back(*c);
        else
            std::printf("QPSQL: cannot connect: %s\n", qPrintable(error));
    }
    return out;
}

// Every client must read the same values, or the times compare nothing.
bool sameResults(const std::vector<Client> &all)
{
    // The first client's results set the reference: brand 2 and key lookupKey(3) = 23758. A wrong
    // row count or key stops the run before any client is compared.
    const std::vector<StockRow> rows = all.front().search(2);
    const StockRow row = all.front().lookup(lookupKey(3));
    if (rows.size() != size_t(kStocks / kBrands) || row.ints[0] != lookupKey(3)) {
        std::printf("%s read %zu rows, key %d\n", qPrintable(all.front().name), rows.size(), row.ints[0]);
        return false;
    }
    for (const Client &c : all) {
        if (c.search(2) != rows || !(c.lookup(lookupKey(3)) == row)) {
            std::printf("%s reads other values than %s\n", qPrintable(c.name), qPrintable(all.front().name));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    test::PostgresProcess pg;
    QString error;
    if (!pg.start(&error) || !pg.runSql(fillSql(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The libpqxx connection string carries no password, so libpq takes it from this file. It must
    // be set before clients() connects.
    qputenv("PGPASSFILE", pg.pgpassFile().toUtf8());
    const std::vector<Client> all = clients(pg);
    if (all.empty() || !sameResults(all))
        return 1;

    // The timed job of a client.
    using Job = std::function<std::function<void()>(const Client &)>;
    int brand = 0;
    // brand is shared by reference, so successive search runs cycle through brands 0 to 4 across
    // all clients, instead of repeating one brand.
    const Job searchJob = [&brand](const Client &c) { return [&c, &brand] { c.search(brand++ % kBrands); }; };
    const Job lookupJob = [](const Client &c) {
        return [&c] {
            for (int i = 0; i < kLookups; ++i)
                c.lookup(lookupKey(i));
        };
    };
    const Client &base = all.front();
    std::printf("%d stocks of %d columns; search: %d rows, every column; lookup: %d keys, one prepared statement\n",
                kStocks, 3 * kColumnsOfEach, kStocks / kBrands, kLookups);
    // With a single client there is nothing to compare against, so only its own medians are
    // printed.
    if (all.size() == 1) {
        std::printf("%s search %9.2f ms\n%s lookup %9.2f ms\n", qPrintable(base.name), bench::medianMs(kRuns, searchJob(base)),
                    qPrintable(base.name), bench::medianMs(kRuns, lookupJob(base)));
        return 0;
    }
    for (size_t i = 1; i < all.size(); ++i) {
        const Client &other = all[i];
        for (const auto &[what, job] : {std::pair{QStringLiteral("search"), searchJob},
                                        std::pair{QStringLiteral("lookup x%1").arg(kLookups), lookupJob}}) {
            // Each further client is compared with the baseline separately, first on the search,
            // then on the lookups.
            const auto [baseMs, otherMs] = bench::pairedMediansMs(kRuns, job(base), job(other));
            std::printf("\n");
            bench::report(other.name + QLatin1Char(' ') + what, otherMs, base.name + QLatin1Char(' ') + what, baseMs, 1.0);
        }
    }
    return 0;
}
