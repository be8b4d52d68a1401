#pragma once
// What the per-area SQLite stores need from the connection they run on: the
// database, reads under the in-memory lock, and nested transactions.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>

namespace ravel::server {

class SqliteSession {
public:
    virtual ~SqliteSession() = default;
    virtual QSqlDatabase database() const = 0;
    // Runs a read (no changes) under the read side of the memory lock.
    virtual void reading(const std::function<void()> &work) = 0;
    // One transaction (savepoint when nested), committed when work returns.
    virtual void inTransaction(const std::function<void()> &work) = 0;
};

// Prepares sql, binds the values by position and runs it; throws StorageError.
// A null QString binds as empty text (text columns are NOT NULL).
QSqlQuery sqlExec(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
// Prepared once, run many times (bulk inserts).
QSqlQuery sqlPrepare(const QSqlDatabase &db, const QString &sql);
void sqlRun(QSqlQuery &query, const QVariantList &binds);

} // namespace ravel::server
