#pragma once
// The prepared statements of one connection, kept by their SQL text: SQLite
// compiles a statement once per connection instead of once per call. A
// statement is taken out while it runs and put back (reset) afterwards, so
// a statement re-entered while it is still being read gets a fresh one of
// its own instead of the running one.

#include "server/sql/sqlstatement.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <unordered_map>

namespace ravel::server {

class StatementCache;

// One statement checked out of a cache and run; goes back when destroyed.
class SqliteCursor : public SqlCursor {
public:
    SqliteCursor(StatementCache *cache, QString sql, QSqlQuery query);
    ~SqliteCursor() override;

    bool next() override { return m_query.next(); }
    QVariant value(int index) const override { return m_query.value(index); }
    int rowsAffected() const override { return m_query.numRowsAffected(); }
    void rerun(const QVariantList &binds) override;

private:
    StatementCache *m_cache;
    QString m_sql;
    QSqlQuery m_query;
};

class StatementCache {
public:
    // db: the connection's handle, which outlives the cache (a copy here
    // would keep the connection in use when its owner removes it).
    explicit StatementCache(const QSqlDatabase &db) : m_db(db) {}
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // The statement prepared and not yet run. Throws StorageError.
    SqlStatement prepared(const QString &sql);
    // Prepared, bound by position and run. Throws StorageError.
    SqlStatement run(const QString &sql, const QVariantList &binds);
    // Drops every kept statement (before the connection closes).
    void clear();
    // The SQL texts of the statements kept now.
    QStringList texts() const;

private:
    friend class SqliteCursor;
    void giveBack(const QString &sql, QSqlQuery &&query);

    const QSqlDatabase &m_db;
    std::unordered_map<QString, QSqlQuery> m_free;
};

// Binds values by position and runs a prepared query; throws StorageError.
// A null QString binds as empty text (text columns are NOT NULL).
void bindAndRun(QSqlQuery &query, const QVariantList &binds);

} // namespace ravel::server
