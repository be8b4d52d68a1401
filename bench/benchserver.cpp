/*
 * Starts the real app server for the benchmarks in one of several ways: on a fresh database in a
 * temporary folder, on a copy of a cached demo database, or on a PostgreSQL database. It also
 * hands out connections logged in as registered workstations. The demo file and the PostgreSQL
 * dump are each filled once, under a name tied to this process, and renamed into the shared cache
 * only when complete, so later runs reuse them. Every start passes the arguments collected by
 * addArguments, then one --register-machine pair per workstation, to m_process, whose logins
 * connect() then uses.
 */
#include "benchserver.h"
#include "postgresprocess.h"

#include "server/sql/schema.h"
#include "service/serviceconnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

namespace ravel::bench {

namespace {

// startOnCopy copies into this name and startServer points the server at it, so both must agree on
// it.
const QString kFileName = QStringLiteral("bench.db");

QString cacheFolder()
{
    // Lives in the system temp folder so that later runs and other processes find the same cache;
    // it is created when missing.
    const QString folder = QDir::temp().filePath(QStringLiteral("ravel-bench-cache"));
    QDir().mkpath(folder);
    return folder;
}

// Runs one of PostgreSQL's client programs; false with *error set.
bool runClient(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess p;
    // Merged channels let the error text carry both the program's output and its messages.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(test::PostgresProcess::binDir() + QLatin1Char('/') + program, arguments);
    // Waits up to an hour; a timeout, a crash or a nonzero exit code all count as failure.
    if (p.waitForFinished(3600 * 1000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    *error = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(p.readAll()));
    return false;
}

} // namespace

QString postgresConninfo(const test::PostgresProcess &postgres, const QString &database)
{
    // The password rides as a URI query parameter, so the result is only for clients such as
    // pg_restore and pg_dump that are run here.
    return postgres.uri(database) + QStringLiteral("?password=") + postgres.password();
}

QString cachedDemoDatabase(int stocks, QString *error)
{
    // The key is the stock count and the schema version, so 100000 stocks give
    // demo-100000-stocks-schema-N.db, and a new schema never reuses an old fill.
    const QString file = QStringLiteral("%1/demo-%2-stocks-schema-%3.db")
                             .arg(cacheFolder()).arg(stocks).arg(server::latestSchemaVersion());
    // An existing file is taken as complete, because only a finished fill is ever renamed to this
    // name.
    if (QFileInfo::exists(file))
        return file;
    // Filled under a name of its own, so that a fill cut short or one running
    // in another process is never taken for the database.
    const QString partial = QStringLiteral("%1.filling-%2").arg(file).arg(QCoreApplication::applicationPid());
    std::printf("filling %s (once)...\n", qPrintable(file));
    std::fflush(stdout);
    QProcess filler;
    // --outbox stops the server after the demo fill; closing the database
    // folds its write-ahead log into the file.
    filler.start(test::AppServerProcess::binary(), {QStringLiteral("--db"), partial, QStringLiteral("--demo"),
                                                     QStringLiteral("--stocks"), QString::number(stocks),
                                                     QStringLiteral("--outbox")});
    // A leftover -wal file means the log was not folded into the file, so the fill counts as
    // failed even on exit code 0.
    const bool filled = filler.waitForFinished(3600 * 1000) && filler.exitStatus() == QProcess::NormalExit
                        && filler.exitCode() == 0 && !QFileInfo::exists(partial + QStringLiteral("-wal"));
    if (!filled || !QFile::rename(partial, file)) {
        *error = QStringLiteral("demo fill of %1 stocks failed: %2")
                     .arg(stocks).arg(QString::fromUtf8(filler.readAllStandardError()));
        // Clears the partial file and its two side files, so that no half fill stays in the shared
        // cache.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(partial + suffix);
        return {};
    }
    return file;
}

bool BenchServer::start(int stocks, const QStringList &machines, QString *error)
{
    return startServer({QStringLiteral("--stocks"), QString::number(stocks)}, machines, error);
}

bool BenchServer::startOnCopy(const QString &database, const QStringList &machines, QString *error)
{
    // QFile::copy does not overwrite, so this works once per BenchServer. When the folder is
    // invalid, the copy is skipped and startServer reports the folder's error.
    if (m_dir.isValid() && !QFile::copy(database, m_dir.filePath(kFileName))) {
        *error = QStringLiteral("cannot copy ") + database;
        return false;
    }
    return startServer({}, machines, error);
}

bool BenchServer::startOnPostgres(const test::PostgresProcess &postgres, const QString &database, int stocks,
                                  const QStringList &machines, QString *error)
{
    // Only the URI without the password goes to the server; the password reaches it through
    // --db-password-file. The hour-long start timeout covers a first server that fills the
    // database itself.
    m_process.setDatabase(postgres.uri(database));
    m_process.setStartTimeoutMs(3600 * 1000);
    QStringList args = m_arguments;
    args << QStringLiteral("--db-password-file") << postgres.passwordFile() << QStringLiteral("--stocks")
         << QString::number(stocks);
    for (const QString &m : machines)
        args << QStringLiteral("--register-machine") << m;
    return m_process.start(args, error);
}

bool BenchServer::startOnCachedPostgres(const test::PostgresProcess &postgres, const QString &database, int stocks,
                                        const QStringList &machines, QString *error)
{
    const QString dump = QStringLiteral("%1/postgres-demo-%2-stocks-schema-%3.dump")
                             .arg(cacheFolder()).arg(stocks).arg(server::latestSchemaVersion());
    const QString conninfo = postgresConninfo(postgres, database);
    const bool cached = QFileInfo::exists(dump);
    QElapsedTimer fill;
    fill.start();
    // Two parallel jobs; --no-owner lets the restored objects belong to the role that connects.
    if (cached && !runClient(QStringLiteral("pg_restore"), {QStringLiteral("--no-owner"), QStringLiteral("-j"), QStringLiteral("2"),
                                                         QStringLiteral("-d"), conninfo, dump}, error))
        return false;
    if (!startOnPostgres(postgres, database, stocks, machines, error))
        return false;
    // The timer spans the restore and the server start, so on a cache miss the time printed is the
    // demo fill.
    std::printf("%s: %d stocks %s in %.1f s\n", qPrintable(database), stocks,
                cached ? qPrintable(QStringLiteral("restored from ") + dump) : "filled by the server's demo fill",
                fill.nsecsElapsed() / 1e9);
    std::fflush(stdout);
    // Dumped under a name of its own, so that a dump cut short is never
    // taken for the database.
    const QString partial = QStringLiteral("%1.dumping-%2").arg(dump).arg(QCoreApplication::applicationPid());
    // Dumps only after a fill, not after a restore. A failed dump is only printed: the server is
    // already running, so the start still succeeds.
    if (!cached
        && (!runClient(QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("-f"), partial, QStringLiteral("-d"),
                                                  conninfo}, error)
            || !QFile::rename(partial, dump))) {
        QFile::remove(partial);
        std::printf("not cached: %s\n", qPrintable(*error));
    }
    return true;
}

bool BenchServer::startServer(const QStringList &arguments, const QStringList &machines, QString *error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return false;
    }
    // m_file is set only here, so databaseFile() stays empty after a PostgreSQL start.
    m_file = m_dir.filePath(kFileName);
    m_process.setDatabase(m_file);
    QStringList args = m_arguments + arguments;
    for (const QString &m : machines)
        args << QStringLiteral("--register-machine") << m;
    return m_process.start(args, error);
}

std::unique_ptr<ServiceConnection> BenchServer::connect(const QString &machine, int readTimeoutMs) const
{
    auto c = std::make_unique<ServiceConnection>();
    // The address comes from the running process; authentication uses the login the process holds
    // for `machine`. The caller owns the opened connection.
    m_process.configure(*c);
    c->setReadTimeoutMs(readTimeoutMs);
    const test::AppServerProcess::Login login = m_process.login(machine);
    c->setAuthentication(login.machine, login.user, login.password);
    c->Open();
    return c;
}

} // namespace ravel::bench
