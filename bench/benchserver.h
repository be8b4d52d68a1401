#pragma once
// The real ravel-appserver on a demo database file in a temporary folder,
// with workstations bound to users, and connections logged in as them: what
// the server benchmarks start from.

#include "appserverprocess.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace ravel {
class ServiceConnection;
}
namespace ravel::test {
class PostgresProcess;
}

namespace ravel::bench {

// A demo database of `stocks` stocks filled once by the real server into a
// cache folder, keyed by stock count and schema version, and reused by later
// runs (a million stocks take minutes to fill). Runs must not change it: they
// start on a copy. Empty with *error set when the fill failed.
QString cachedDemoDatabase(int stocks, QString *error);

// libpq's URI of `database` on `postgres`, with its password.
QString postgresConninfo(const test::PostgresProcess &postgres, const QString &database);

class BenchServer {
public:
    // Options of the server's own for the next start.
    void addArguments(const QStringList &arguments) { m_arguments += arguments; }
    // Starts the server with `stocks` stocks and the given workstations
    // registered; false with *error set when it did not come up.
    bool start(int stocks, const QStringList &machines, QString *error);
    // The same on a copy of a demo database (cachedDemoDatabase()).
    bool startOnCopy(const QString &database, const QStringList &machines, QString *error);
    // The same on a database of a PostgreSQL server: the first server started
    // on it fills it (however long that takes), later ones find it filled.
    bool startOnPostgres(const test::PostgresProcess &postgres, const QString &database, int stocks,
                         const QStringList &machines, QString *error);
    // The same, the database first restored from the bench cache's dump of
    // that many demo stocks when there is one; else filled by this server
    // and then dumped there, keyed by stock count and schema version. Prints
    // how long the restore or the fill took.
    bool startOnCachedPostgres(const test::PostgresProcess &postgres, const QString &database, int stocks,
                               const QStringList &machines, QString *error);

    QString databaseFile() const { return m_file; }
    qint64 processId() const { return m_process.processId(); }
    // An open connection authenticated as the user bound to `machine`.
    std::unique_ptr<ServiceConnection> connect(const QString &machine, int readTimeoutMs = 120000) const;

private:
    bool startServer(const QStringList &arguments, const QStringList &machines, QString *error);

    QTemporaryDir m_dir;
    QString m_file;
    QStringList m_arguments;
    test::AppServerProcess m_process;
};

} // namespace ravel::bench
