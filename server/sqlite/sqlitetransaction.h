#pragma once
// RAII transaction on one SQLite connection: begins on construction, rolls
// back in the destructor unless commit() was called. Guards nest: the
// outermost one is a real transaction (BEGIN IMMEDIATE, so that a writer
// never has to upgrade a read lock), inner ones are savepoints.

#include "statementcache.h"

#include <QString>

namespace ravel::server {

class SqliteTransaction {
public:
    // statements: the connection's; depth counts the guards open on it and
    // the guard keeps a reference to both. Throws StorageError when the
    // transaction cannot begin.
    SqliteTransaction(StatementCache &statements, int &depth);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;

    void commit();   // throws StorageError when the commit fails

private:
    void exec(const QString &sql);

    StatementCache &m_statements;
    int &m_depth;
    int m_level;     // 1 for the outermost guard
    bool m_done = false;
};

} // namespace ravel::server
