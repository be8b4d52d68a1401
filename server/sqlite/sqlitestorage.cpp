/*
 * Opens SQLite through Qt SQL. The provider opens a keeper connection, checks a file database for
 * writing and switches it to WAL, then migrates through a first storage; each later open() gives a
 * storage on its own named connection. A storage runs statements through its StatementCache, wraps
 * writes in a transaction under the provider's write lock and reads under the memory read lock;
 * nested transactions share m_depth and become savepoints.
 */
#include "sqlitestorage.h"

#include "server/sql/sqlstorage.h"
#include "sqlitetransaction.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace ravel::server {

namespace {

const QString kMemoryName = QStringLiteral(":memory:");

[[noreturn]] void fail(const QString &what, const QSqlError &error)
{
    throw StorageError((what + QStringLiteral(": ") + error.text()).toStdString());
}

// On failure the handle is dropped before removeDatabase, which expects no QSqlDatabase still
// using the name, and then the error is thrown.
QSqlDatabase openConnection(const QString &name, const QString &databaseName, const QString &options)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(databaseName);
    db.setConnectOptions(options);
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        fail(QStringLiteral("Veritabanı açılamadı (%1)").arg(databaseName), error);
    }
    return db;
}

// SQLite opens a file it may not write read-only without a word, and then
// every write fails; rewriting the header's user version finds that at start.
void requireWritable(const QSqlDatabase &db, const QString &path)
{
    // The same value is written back, so nothing changes; when the write fails the message names
    // the file, then its folder, else gives SQLite's error.
    QSqlQuery q(db);
    const bool written = q.exec(QStringLiteral("PRAGMA user_version")) && q.next()
                         && q.exec(QStringLiteral("PRAGMA user_version = %1").arg(q.value(0).toInt()));
    if (written)
        return;
    const QFileInfo file(path);
    const QString where = !file.isWritable() ? QStringLiteral("dosya salt okunur")
                          : !QFileInfo(file.absolutePath()).isWritable() ? QStringLiteral("klasörü salt okunur")
                                                                         : q.lastError().text();
    throw StorageError(QStringLiteral("Veritabanına yazılamıyor (%1): %2").arg(path, where).toStdString());
}

} // namespace

// One connection, used by the thread that opened it.
class SqliteStorage : public SqlStorage, public SqliteConnection {
public:
    SqliteStorage(SqliteStorageProvider &provider, const QString &name)
        : m_provider(provider), m_name(name),
          m_db(openConnection(name, provider.m_databaseName, provider.m_options)), m_statements(m_db)
    {
        // SQLite enforces foreign keys per connection, so each new connection turns them on.
        m_statements.run(QStringLiteral("PRAGMA foreign_keys = ON"), {});
    }

    ~SqliteStorage() override
    {
        // Cached statements go before the close, and the handle before removeDatabase, the same
        // order openConnection's failure path keeps.
        m_statements.clear();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }

    SqlStatement run(const QString &sql, const QVariantList &binds) override { return m_statements.run(sql, binds); }
    SqlStatement prepare(const QString &sql) override { return m_statements.prepared(sql); }

    void inTransaction(const std::function<void()> &work) override
    {
        // The lock is taken before BEGIN IMMEDIATE and released after the transaction object; if
        // work throws, tx rolls back first, then the lock is let go.
        WriteScope scope(*this);
        SqliteTransaction tx(m_statements, m_depth);
        work();
        tx.commit();
    }

    void reading(const std::function<void()> &work) override
    {
        // Inside a transaction the scope takes no lock: this thread already holds the write lock,
        // and the non-recursive QReadWriteLock would block on it; a file database's reads take
        // none here.
        ReadScope scope(*this);
        work();
    }

    SqlDialect dialect() const override { return SqlDialect::Sqlite; }
    QSqlDatabase database() const override { return m_db; }
    StatementCache &statements() override { return m_statements; }

private:
    // Memory databases: readers share, a writer is alone (see the provider).
    class ReadScope {
    public:
        explicit ReadScope(SqliteStorage &s)
            : m_lock(s.m_provider.m_memory && s.m_depth == 0 ? &s.m_provider.m_memoryLock : nullptr)
        {
            if (m_lock)
                m_lock->lockForRead();
        }
        ~ReadScope() { if (m_lock) m_lock->unlock(); }
    private:
        QReadWriteLock *m_lock;
    };
    // The outermost transaction takes the database's write lock: alone in
    // memory, queued behind the other writers on a file.
    class WriteScope {
    public:
        explicit WriteScope(SqliteStorage &s)
        {
            if (s.m_depth != 0)
                return;
            if (s.m_provider.m_memory) {
                m_memory = &s.m_provider.m_memoryLock;
                m_memory->lockForWrite();
            } else {
                m_file = &s.m_provider.m_fileWriteLock;
                m_file->lock();
            }
        }
        ~WriteScope()
        {
            if (m_memory)
                m_memory->unlock();
            if (m_file)
                m_file->unlock();
        }
    private:
        QReadWriteLock *m_memory = nullptr;
        QMutex *m_file = nullptr;
    };

    SqliteStorageProvider &m_provider;
    QString m_name;
    QSqlDatabase m_db;
    StatementCache m_statements;
    // Open transaction levels; SqliteTransaction raises and lowers it, and 0 means outside any
    // transaction.
    int m_depth = 0;
};

SqliteStorageProvider::SqliteStorageProvider(const QString &path)
{
    // The random suffix keeps the memory database and connection names of two providers apart.
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_memory = path == kMemoryName;
    if (m_memory) {
        m_databaseName = QStringLiteral("file:ravel-%1?mode=memory&cache=shared").arg(unique);
        m_options = QStringLiteral("QSQLITE_OPEN_URI");
    } else {
        m_databaseName = path;
        // Waits up to 10000 ms on a locked file before failing.
        m_options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
    }
    m_keeper = QStringLiteral("ravel-keeper-%1").arg(unique);
    // The keeper stays registered under m_keeper until removeKeeper; in memory it keeps the
    // database alive between storages.
    openConnection(m_keeper, m_databaseName, m_options);
    try {
        if (!m_memory) {
            requireWritable(QSqlDatabase::database(m_keeper, false), path);
            QSqlQuery q(QSqlDatabase::database(m_keeper, false));
            if (!q.prepare(QStringLiteral("PRAGMA journal_mode = WAL")) || !q.exec())
                fail(QStringLiteral("WAL"), q.lastError());
        }
        // This first storage only migrates and closes at the end of the block.
        std::unique_ptr<Storage> s = open();
        static_cast<SqliteStorage &>(*s).migrate();
    } catch (...) {
        // A throwing constructor runs no destructor, so the keeper is removed here before
        // rethrowing.
        removeKeeper();
        throw;
    }
}

SqliteStorageProvider::~SqliteStorageProvider()
{
    removeKeeper();
}

void SqliteStorageProvider::removeKeeper()
{
    QSqlDatabase::database(m_keeper, false).close();
    QSqlDatabase::removeDatabase(m_keeper);
}

std::unique_ptr<Storage> SqliteStorageProvider::open()
{
    return std::make_unique<SqliteStorage>(*this, nextConnectionName());
}

QString SqliteStorageProvider::nextConnectionName()
{
    // fetchAndAddRelaxed returns the old count, so the first open(), made in the constructor, ends
    // in -0 and the next in -1; threads opening at once get distinct names.
    return QStringLiteral("%1-%2").arg(m_keeper).arg(m_counter.fetchAndAddRelaxed(1));
}

} // namespace ravel::server
