#pragma once
// What the stores need from the connection they run on: statements by their
// SQL text (prepared once per connection and kept), reads, nested
// transactions, and the few places where the databases' SQL differs.

#include "sqldialect.h"
#include "sqlstatement.h"

#include <QString>
#include <QVariantList>
#include <functional>

namespace ravel::server {

class SqlSession {
public:
    virtual ~SqlSession() = default;
    // Runs sql with the values bound by position ("?"); throws StorageError.
    // A null QString binds as empty text (text columns are NOT NULL).
    virtual SqlStatement run(const QString &sql, const QVariantList &binds) = 0;
    // Prepared, to run many times through SqlStatement::run (bulk inserts).
    virtual SqlStatement prepare(const QString &sql) = 0;
    // Runs a read (no changes); statements run inside see one connection.
    virtual void reading(const std::function<void()> &work) = 0;
    // One transaction (savepoint when nested), committed when work returns.
    // The outermost work may run again after a conflict with another
    // connection that the database resolved by rolling this one back, so it
    // must not change anything but the database before it returns.
    virtual void inTransaction(const std::function<void()> &work) = 0;
    virtual SqlDialect dialect() const = 0;
};

inline SqlStatement sqlExec(SqlSession &session, const QString &sql, const QVariantList &binds = {})
{
    return session.run(sql, binds);
}

} // namespace ravel::server
