/*
 * Opens one transaction level on construction: level 1 uses BEGIN IMMEDIATE and COMMIT, deeper
 * levels a savepoint named level plus the number; destroying it uncommitted rolls that level back.
 */
#include "sqlitetransaction.h"

#include "server/storage/storage.h"

namespace ravel::server {

SqliteTransaction::SqliteTransaction(StatementCache &statements, int &depth)
    : m_statements(statements), m_depth(depth), m_level(depth + 1)
{
    exec(m_level == 1 ? QStringLiteral("BEGIN IMMEDIATE")
                      : QStringLiteral("SAVEPOINT level%1").arg(m_level));
    // Raised only after the begin succeeded, so a failed begin leaves the depth as it was.
    ++m_depth;
}

SqliteTransaction::~SqliteTransaction()
{
    if (m_done)
        return;
    --m_depth;
    try {
        if (m_level == 1) {
            exec(QStringLiteral("ROLLBACK"));
        } else {
            // ROLLBACK TO keeps the savepoint open; RELEASE then removes it.
            exec(QStringLiteral("ROLLBACK TO level%1").arg(m_level));
            exec(QStringLiteral("RELEASE level%1").arg(m_level));
        }
    } catch (const StorageError &) {
        // A failed rollback leaves SQLite to discard the transaction when
        // the connection closes; a destructor must not throw.
    }
}

void SqliteTransaction::commit()
{
    if (m_done)
        return;
    exec(m_level == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE level%1").arg(m_level));
    // Set only after the commit succeeded, so a failed commit is rolled back by the destructor.
    m_done = true;
    --m_depth;
}

void SqliteTransaction::exec(const QString &sql)
{
    m_statements.run(sql, {});
}

} // namespace ravel::server
