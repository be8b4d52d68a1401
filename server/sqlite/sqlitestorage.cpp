#include "sqlitestorage.h"

#include "schema.h"
#include "sqlitetransaction.h"
#include "sqliteaccountingstore.h"
#include "sqlitecustomerstore.h"
#include "sqlitehistorystore.h"
#include "sqlitebasketstore.h"
#include "sqlitecatalogstore.h"
#include "sqlitelogisticsstore.h"
#include "sqliteorderstore.h"
#include "sqlitepromotionstore.h"
#include "sqlitesession.h"
#include "sqliteuserstore.h"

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
class SqliteStorage : public Storage, public SqliteSession {
public:
    SqliteStorage(SqliteStorageProvider &provider, const QString &name)
        : m_provider(provider), m_name(name),
          m_db(openConnection(name, provider.m_databaseName, provider.m_options)), m_statements(m_db)
    {
        exec(QStringLiteral("PRAGMA foreign_keys = ON"), {});
    }

    ~SqliteStorage() override
    {
        m_statements.clear();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }

    void inTransaction(const std::function<void()> &work) override
    {
        WriteScope scope(*this);
        SqliteTransaction tx(m_statements, m_depth);
        work();
        tx.commit();
    }

    int schemaVersion() override
    {
        ReadScope scope(*this);
        if (!exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'"), {})
                 .next())
            return 0;
        SqlStatement q = exec(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version"), {});
        return q.next() ? q.value(0).toInt() : 0;
    }

    QString setting(const QString &key, const QString &fallback) override
    {
        ReadScope scope(*this);
        SqlStatement q = exec(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {key});
        return q.next() ? q.value(0).toString() : fallback;
    }

    void setSetting(const QString &key, const QString &value) override
    {
        change(QStringLiteral("INSERT INTO settings(key, value) VALUES (?, ?)"
                              " ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
               {key, value});
    }

    // Applies the migrations this database lacks, each in its own transaction.
    void migrate()
    {
        inTransaction([&] {
            exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version ("
                                " version INTEGER PRIMARY KEY,"
                                " description TEXT NOT NULL,"
                                " applied_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)"), {});
        });
        const int current = schemaVersion();
        if (current > latestSchemaVersion())
            throw StorageError(QStringLiteral("Veritabanı şeması (%1) bu sunucudan (%2) yeni")
                                   .arg(current).arg(latestSchemaVersion()).toStdString());
        for (const Migration &m : schemaMigrations()) {
            if (m.version <= current)
                continue;
            inTransaction([&] {
                for (const QString &statement : m.statements)
                    exec(statement, {});
                exec(QStringLiteral("INSERT INTO schema_version(version, description) VALUES (?, ?)"),
                     {m.version, m.description});
            });
        }
    }

    QSqlDatabase database() const override { return m_db; }
    StatementCache &statements() override { return m_statements; }

    void reading(const std::function<void()> &work) override
    {
        ReadScope scope(*this);
        work();
    }

    CatalogStore &catalog() override { return area(m_catalog); }
    BasketStore &basket() override { return area(m_basket); }
    OrderStore &orders() override { return area(m_orders); }
    LogisticsStore &logistics() override { return area(m_logistics); }
    PromotionStore &promotions() override { return area(m_promotions); }
    AccountingStore &accounting() override { return area(m_accounting); }
    HistoryStore &history() override { return area(m_history); }
    CustomerStore &customers() override { return area(m_customers); }
    UserStore &users() override { return area(m_users); }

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

    SqlStatement exec(const QString &sql, const QVariantList &binds) { return m_statements.run(sql, binds); }

    void change(const QString &sql, const QVariantList &binds)
    {
        inTransaction([&] { exec(sql, binds); });
    }

    template <typename T> T &area(std::unique_ptr<T> &store)
    {
        if (!store)
            store = std::make_unique<T>(static_cast<SqliteSession &>(*this));
        return *store;
    }

    SqliteStorageProvider &m_provider;
    QString m_name;
    QSqlDatabase m_db;
    StatementCache m_statements;
    int m_depth = 0;
    std::unique_ptr<SqliteCatalogStore> m_catalog;
    std::unique_ptr<SqliteBasketStore> m_basket;
    std::unique_ptr<SqliteOrderStore> m_orders;
    std::unique_ptr<SqliteLogisticsStore> m_logistics;
    std::unique_ptr<SqlitePromotionStore> m_promotions;
    std::unique_ptr<SqliteAccountingStore> m_accounting;
    std::unique_ptr<SqliteHistoryStore> m_history;
    std::unique_ptr<SqliteCustomerStore> m_customers;
    std::unique_ptr<SqliteUserStore> m_users;
};

SqliteStorageProvider::SqliteStorageProvider(const QString &path)
{
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_memory = path == kMemoryName;
    if (m_memory) {
        m_databaseName = QStringLiteral("file:ravel-%1?mode=memory&cache=shared").arg(unique);
        m_options = QStringLiteral("QSQLITE_OPEN_URI");
    } else {
        m_databaseName = path;
        m_options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
    }
    m_keeper = QStringLiteral("ravel-keeper-%1").arg(unique);
    openConnection(m_keeper, m_databaseName, m_options);
    try {
        if (!m_memory) {
            requireWritable(QSqlDatabase::database(m_keeper, false), path);
            QSqlQuery q(QSqlDatabase::database(m_keeper, false));
            if (!q.prepare(QStringLiteral("PRAGMA journal_mode = WAL")) || !q.exec())
                fail(QStringLiteral("WAL"), q.lastError());
        }
        std::unique_ptr<Storage> s = open();
        static_cast<SqliteStorage &>(*s).migrate();
    } catch (...) {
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
    return QStringLiteral("%1-%2").arg(m_keeper).arg(m_counter.fetchAndAddRelaxed(1));
}

} // namespace ravel::server
