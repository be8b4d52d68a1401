#pragma once
// What the per-area SQLite stores need from the connection they run on: the
// database, its prepared statements, reads under the in-memory lock, and
// nested transactions.

#include "statementcache.h"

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
    virtual StatementCache &statements() = 0;
    // Runs a read (no changes) under the read side of the memory lock.
    virtual void reading(const std::function<void()> &work) = 0;
    // One transaction (savepoint when nested), committed when work returns.
    virtual void inTransaction(const std::function<void()> &work) = 0;
};

// Runs sql with the values bound by position, on the connection's prepared
// statement for it; throws StorageError. A null QString binds as empty text
// (text columns are NOT NULL).
SqlStatement sqlExec(SqliteSession &session, const QString &sql, const QVariantList &binds = {});
// Prepared, to run many times with sqlRun() (bulk inserts).
SqlStatement sqlPrepare(SqliteSession &session, const QString &sql);
void sqlRun(QSqlQuery &query, const QVariantList &binds);

} // namespace ravel::server
