#include "pgstorage.h"

#include "pgconnection.h"
#include "pgcursor.h"
#include "pgpool.h"
#include "pgschema.h"
#include "server/sql/sqlstorage.h"

#include <QRandomGenerator>
#include <QThread>
#include <pqxx/result>

namespace ravel::server {

namespace {

// Collisions between servers are rare and short; a transaction that keeps
// colliding this often is reported instead of tried for ever.
constexpr int kMaxAttempts = 12;
// Any number, the same in every server: held while one of them migrates.
constexpr qint64 kMigrationLock = 7262835;

std::string quoted(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return (QLatin1Char('\'') + v + QLatin1Char('\'')).toStdString();
}

class PgStorage : public SqlStorage {
public:
    explicit PgStorage(PgPool &pool) : m_pool(pool) {}
    ~PgStorage() override { m_pool.give(std::move(m_held)); }

    SqlStatement run(const QString &sql, const QVariantList &binds) override
    {
        return SqlStatement(std::make_unique<PgCursor>(runOnce(sql, binds), rerunner(sql)));
    }

    SqlStatement prepare(const QString &sql) override
    {
        return SqlStatement(std::make_unique<PgCursor>(pqxx::result(), rerunner(sql)));
    }

    void reading(const std::function<void()> &work) override
    {
        Hold hold(*this);
        work();
    }

    void inTransaction(const std::function<void()> &work) override
    {
        if (m_depth > 0)
            return nested(work);
        Hold hold(*this);
        for (int attempt = 1;; ++attempt) {
            m_held->command("BEGIN ISOLATION LEVEL SERIALIZABLE");
            m_depth = 1;
            try {
                work();
                m_held->command("COMMIT");
                m_depth = 0;
                return;
            } catch (const StorageConflict &) {
                rollback();
                if (attempt == kMaxAttempts)
                    throw;
            } catch (...) {
                rollback();
                throw;
            }
            QThread::msleep(QRandomGenerator::global()->bounded(1, 5 + 10 * attempt));
        }
    }

    SqlDialect dialect() const override { return SqlDialect::Postgres; }

protected:
    QStringList translated(const QString &statement) const override { return postgresStatements(statement); }
    QStringList supportStatements() const override { return postgresSupportStatements(); }

private:
    // Keeps one connection for a read or transaction and what runs in it.
    class Hold {
    public:
        explicit Hold(PgStorage &s) : m_storage(s), m_outer(!s.m_held)
        {
            if (m_outer)
                s.m_held = s.m_pool.take();
        }
        ~Hold()
        {
            if (m_outer)
                m_storage.m_pool.give(std::move(m_storage.m_held));
        }
    private:
        PgStorage &m_storage;
        bool m_outer;
    };

    pqxx::result runOnce(const QString &sql, const QVariantList &binds)
    {
        if (m_held)
            return m_held->run(sql, binds);
        Hold hold(*this);
        return m_held->run(sql, binds);
    }

    std::function<pqxx::result(const QVariantList &)> rerunner(const QString &sql)
    {
        return [this, sql](const QVariantList &binds) { return runOnce(sql, binds); };
    }

    void nested(const std::function<void()> &work)
    {
        const std::string name = "level" + std::to_string(m_depth + 1);
        m_held->command("SAVEPOINT " + name);
        ++m_depth;
        try {
            work();
        } catch (const StorageConflict &) {
            --m_depth;   // the whole transaction goes; the outermost retries
            throw;
        } catch (...) {
            --m_depth;
            try {
                m_held->command("ROLLBACK TO SAVEPOINT " + name);
                m_held->command("RELEASE SAVEPOINT " + name);
            } catch (const StorageError &) {
                // The outermost transaction rolls back what is left.
            }
            throw;
        }
        --m_depth;
        m_held->command("RELEASE SAVEPOINT " + name);
    }

    void rollback()
    {
        m_depth = 0;
        try {
            m_held->command("ROLLBACK");
        } catch (const StorageError &) {
            // A lost connection rolls back by itself; it is not reused.
        }
    }

    PgPool &m_pool;
    std::unique_ptr<PgConnection> m_held;
    int m_depth = 0;
};

} // namespace

std::string postgresConnectionString(const PostgresAddress &a)
{
    std::string out = "host=" + quoted(a.host) + " port=" + std::to_string(a.port) + " dbname=" + quoted(a.database)
                      + " user=" + quoted(a.user) + " application_name='ravel-appserver' connect_timeout=10";
    if (!a.password.isEmpty())
        out += " password=" + quoted(a.password);
    return out;
}

PostgresStorageProvider::PostgresStorageProvider(const PostgresAddress &address, int poolSize)
    : m_pool(std::make_unique<PgPool>(postgresConnectionString(address), poolSize))
{
    // Servers starting together migrate one at a time: the lock is the
    // connection's, taken before the first migration's snapshot, so the
    // next one in sees what the one before committed.
    PgStorage storage(*m_pool);
    storage.reading([&] {
        const QString lock = QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kMigrationLock);
        const QString unlock = QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kMigrationLock);
        storage.run(lock, {});
        try {
            storage.migrate();
        } catch (...) {
            storage.run(unlock, {});
            throw;
        }
        storage.run(unlock, {});
    });
}

PostgresStorageProvider::~PostgresStorageProvider() = default;

std::unique_ptr<Storage> PostgresStorageProvider::open()
{
    return std::make_unique<PgStorage>(*m_pool);
}

} // namespace ravel::server
