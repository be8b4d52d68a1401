#pragma once
// RAII transaction on one SQLite connection: begins on construction, rolls
// back in the destructor unless commit() was called. Guards nest: the
// outermost one is a real transaction (BEGIN IMMEDIATE, so that a writer
// never has to upgrade a read lock), inner ones are savepoints.

#include <QSqlDatabase>
#include <QString>

namespace ravel::server {

class SqliteTransaction {
public:
    // depth counts the guards open on this connection; the guard keeps a
    // reference to it. Throws StorageError when the transaction cannot begin.
    SqliteTransaction(QSqlDatabase db, int &depth);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;

    void commit();   // throws StorageError when the commit fails

private:
    void exec(const QString &sql);

    QSqlDatabase m_db;
    int &m_depth;
    int m_level;     // 1 for the outermost guard
    bool m_done = false;
};

} // namespace ravel::server
