#pragma once
// SQLite storage through Qt SQL. A file database runs in WAL mode; ":memory:"
// becomes a shared-cache in-memory database that lives as long as the
// provider (a keeper connection holds it open), so that every worker's own
// connection sees the same data.

#include "server/storage/storage.h"
#include "statementcache.h"

#include <QAtomicInteger>
#include <QMutex>
#include <QReadWriteLock>
#include <QString>

namespace ravel::server {

// The SQLite connection under a storage that the provider opened, for tools
// that look at the database itself (query plans, benchmarks).
class SqliteConnection {
public:
    virtual ~SqliteConnection() = default;
    virtual QSqlDatabase database() const = 0;
    virtual StatementCache &statements() = 0;
};

class SqliteStorageProvider : public StorageProvider {
public:
    // path: a database file or ":memory:". Opens the database and applies the
    // missing schema migrations. Throws StorageError.
    explicit SqliteStorageProvider(const QString &path);
    ~SqliteStorageProvider() override;

    std::unique_ptr<Storage> open() override;
    bool inMemory() const { return m_memory; }

private:
    friend class SqliteStorage;
    QString nextConnectionName();
    void removeKeeper();

    QString m_databaseName;
    QString m_options;
    bool m_memory = false;
    QString m_keeper;
    QAtomicInteger<quint64> m_counter = 0;
    // Shared-cache connections lock whole tables and do not wait for each
    // other; in memory this lock lets writers and readers take turns.
    QReadWriteLock m_memoryLock;
    // A file database has one writer at a time anyway. Writers of this
    // process queue here before BEGIN IMMEDIATE instead of sleeping in
    // SQLite's busy handler, whose growing back-off left some waiting for
    // seconds under load; readers never take it (WAL).
    QMutex m_fileWriteLock;
};

} // namespace ravel::server
