/*
 * Implements settings, the schema version and the migrations on the session's run, reading and
 * inTransaction, and creates each business area's store on its first use with this object as its
 * session. Migration first makes the support statements and the schema_version table in one
 * transaction, then runs each migration in its own, reading the recorded version again inside it.
 */
#include "sqlstorage.h"

#include "schema.h"
#include "sqlaccountingstore.h"
#include "sqlbasketstore.h"
#include "sqlcatalogstore.h"
#include "sqlcustomerstore.h"
#include "sqlhistorystore.h"
#include "sqllogisticsstore.h"
#include "sqlorderstore.h"
#include "sqlpromotionstore.h"
#include "sqluserstore.h"

namespace ravel::server {

SqlStorage::SqlStorage() = default;
SqlStorage::~SqlStorage() = default;

// When the existence query gives no row, the version stays 0 instead of failing the SELECT; MAX
// over an empty table is NULL, which COALESCE turns into 0.
int SqlStorage::schemaVersion()
{
    int version = 0;
    reading([&] {
        if (!run(tableExistsQuery(dialect(), QStringLiteral("schema_version")), {}).next())
            return;
        SqlStatement q = run(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version"), {});
        version = q.next() ? q.value(0).toInt() : 0;
    });
    return version;
}

// A missing key gives back fallback; a stored value, even an empty one, replaces it.
QString SqlStorage::setting(const QString &key, const QString &fallback)
{
    QString out = fallback;
    reading([&] {
        SqlStatement q = run(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {key});
        if (q.next())
            out = q.value(0).toString();
    });
    return out;
}

void SqlStorage::setSetting(const QString &key, const QString &value)
{
    // Writing a key that already exists overwrites its value instead of failing on the key.
    inTransaction([&] {
        run(QStringLiteral("INSERT INTO settings(key, value) VALUES (?, ?)"
                           " ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
            {key, value});
    });
}

void SqlStorage::migrate()
{
    // translated may turn one statement into several for this database; the support statements run
    // as given.
    const auto apply = [&](const QStringList &statements) {
        for (const QString &statement : statements)
            for (const QString &s : translated(statement))
                run(s, {});
    };
    inTransaction([&] {
        for (const QString &statement : supportStatements())
            run(statement, {});
        apply({QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version ("
                              " version INTEGER PRIMARY KEY,"
                              " description TEXT NOT NULL,"
                              " applied_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)")});
    });
    // Each migration reads the version inside its own transaction: with the database at 3,
    // migrations up to 3 return untouched and 4 runs, its statements and its schema_version row
    // sharing that one transaction.
    for (const Migration &m : schemaMigrations()) {
        inTransaction([&] {
            const int current = schemaVersion();
            if (current > latestSchemaVersion())
                throw StorageError(QStringLiteral("Veritabanı şeması (%1) bu sunucudan (%2) yeni")
                                       .arg(current).arg(latestSchemaVersion()).toStdString());
            if (m.version <= current)
                return;
            apply(m.statementsFor(dialect()));
            run(QStringLiteral("INSERT INTO schema_version(version, description) VALUES (?, ?)"),
                {m.version, m.description});
        });
    }
}

// The store is made on the first call and reused after; it lives as long as this storage and holds
// it as its SqlSession.
template <typename T> T &SqlStorage::area(std::unique_ptr<T> &store)
{
    if (!store)
        store = std::make_unique<T>(static_cast<SqlSession &>(*this));
    return *store;
}

CatalogStore &SqlStorage::catalog() { return area(m_catalog); }
BasketStore &SqlStorage::basket() { return area(m_basket); }
OrderStore &SqlStorage::orders() { return area(m_orders); }
LogisticsStore &SqlStorage::logistics() { return area(m_logistics); }
PromotionStore &SqlStorage::promotions() { return area(m_promotions); }
AccountingStore &SqlStorage::accounting() { return area(m_accounting); }
HistoryStore &SqlStorage::history() { return area(m_history); }
CustomerStore &SqlStorage::customers() { return area(m_customers); }
UserStore &SqlStorage::users() { return area(m_users); }

} // namespace ravel::server
