/*
 * Runs a throwaway PostgreSQL 15 server for tests inside a temporary folder. start() checks the
 * programs, makes the folder, picks a user to run as when the process is root, then runs initdb,
 * starts the server on a free port, creates a role and database with a random password and writes
 * a pgpass file and a password file. Every program goes through run(), which strips PG* variables
 * and, under root, wraps the call in runuser. A nonzero m_port marks a started server. stop()
 * shuts the server down and deletes the folder, and start() calls it first, so a second start
 * replaces the first cluster.
 */
#include "postgresprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace ravel::test {

namespace {

// Limit for each external program run, 60 s.
constexpr int kProgramTimeoutMs = 60000;
// How many ports startServer tries when binding fails.
constexpr int kPortAttempts = 5;
// The superuser that initdb creates. Local socket logins use trust, so it needs no password.
const QString kAdmin = QStringLiteral("ravel_admin");

// Settings of a throwaway cluster: nothing it writes has to survive a crash.
const char *const kSettings[] = {
    "listen_addresses = '127.0.0.1'",
    "fsync = off",
    "synchronous_commit = off",
    "full_page_writes = off",
};

// A port nothing listens on right now; the server may still lose it to
// another process before it binds, so start() tries again then.
quint16 freePort()
{
    // The probe closes when it goes out of scope, freeing the port; 0 means listen failed.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// 18 random bytes give exactly 24 base64 characters and no padding. The URL alphabet adds only '-'
// and '_', which are then replaced with letters.
QString randomPassword()
{
    QByteArray bytes(18, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(QRandomGenerator::system()->bounded(256));
    // Letters and digits only: the password goes into SQL and a pgpass line.
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        .replace(QLatin1Char('-'), QLatin1Char('x'))
        .replace(QLatin1Char('_'), QLatin1Char('y'));
}

// Permissions are narrowed to the owner before any content is written. Any failure reports the
// path together with the file's error text.
bool writePrivateFile(const QString &path, const QByteArray &content, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || file.write(content) != content.size()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

PostgresProcess::~PostgresProcess() { stop(); }

QString PostgresProcess::binDir() { return QStringLiteral("/usr/lib/postgresql/15/bin"); }

QString PostgresProcess::uri(const QString &database) const
{
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(userName(), host()).arg(m_port).arg(database);
}

QString PostgresProcess::dataDir() const { return m_dir->filePath(QStringLiteral("data")); }
QString PostgresProcess::socketDir() const { return m_dir->path(); }

// All four programs must be executable before anything is created. The PostgreSQL server does not
// run as root, so under root the folder is given to postgres, or to nobody, and every program
// later runs as that user.
bool PostgresProcess::start(QString *error)
{
    stop();
    for (const char *program : {"initdb", "pg_ctl", "postgres", "psql"}) {
        const QString path = binDir() + QLatin1Char('/') + QLatin1String(program);
        if (!QFileInfo(path).isExecutable()) {
            *error = QStringLiteral("PostgreSQL 15 is not installed: %1 is missing "
                                    "(Debian packages postgresql and postgresql-15, see scripts/deps.sh)")
                         .arg(path);
            return false;
        }
    }
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ravel-pg-XXXXXX"));
    if (!m_dir->isValid()) {
        *error = QStringLiteral("cannot make a temporary folder: ") + m_dir->errorString();
        return false;
    }
    m_runAs.clear();
    if (geteuid() == 0) {
        const passwd *owner = getpwnam("postgres");
        if (!owner)
            owner = getpwnam("nobody");
        if (!owner) {
            *error = QStringLiteral("running as root and neither the user postgres nor nobody exists to run PostgreSQL as");
            return false;
        }
        m_runAs = QString::fromLocal8Bit(owner->pw_name);
        if (chown(QFile::encodeName(m_dir->path()).constData(), owner->pw_uid, owner->pw_gid) != 0) {
            *error = QStringLiteral("cannot give %1 to %2").arg(m_dir->path(), m_runAs);
            return false;
        }
    }
    m_password = randomPassword();
    // The steps are chained, so the first failure sets error and skips the rest. stop() then
    // removes the half-built cluster.
    if (initCluster(error) && startServer(error) && createDatabase(error) && writeSecretFiles(error))
        return true;
    stop();
    return false;
}

// Local socket logins are trusted and TCP logins need a SCRAM password. The appended settings put
// the server's socket in the temporary folder, where psql() connects through it.
bool PostgresProcess::initCluster(QString *error)
{
    QString output;
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), kAdmin, QStringLiteral("--auth-local=trust"),
              QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")},
             kProgramTimeoutMs, &output)) {
        *error = QStringLiteral("initdb failed:\n") + output;
        return false;
    }
    // Appended as root keeps the file its owner's.
    QFile conf(dataDir() + QStringLiteral("/postgresql.conf"));
    QByteArray settings = "\n# ravel test cluster\nunix_socket_directories = '" + QFile::encodeName(socketDir()) + "'\n";
    for (const char *line : kSettings)
        settings += QByteArray(line) + '\n';
    if (!conf.open(QIODevice::Append) || conf.write(settings) != settings.size()) {
        *error = QStringLiteral("cannot write %1: %2").arg(conf.fileName(), conf.errorString());
        return false;
    }
    return true;
}

// Another process can bind the chosen port between freePort() and the server start. Only a log
// that mentions "could not bind" leads to another attempt; any other failure returns at once with
// the pg_ctl output and the log.
bool PostgresProcess::startServer(QString *error)
{
    const QString log = m_dir->filePath(QStringLiteral("server.log"));
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        const quint16 port = freePort();
        QString output;
        if (port != 0
            && run(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"), log, QStringLiteral("-w"),
                    QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("-o"), QStringLiteral("-p %1").arg(port),
                    QStringLiteral("start")},
                   kProgramTimeoutMs, &output)) {
            m_port = port;
            // The first line of postmaster.pid is the server's pid, kept so stop() can kill the
            // server. When the file cannot be read, it stays 0 and no kill is tried.
            QFile pidFile(dataDir() + QStringLiteral("/postmaster.pid"));
            if (pidFile.open(QIODevice::ReadOnly))
                m_serverPid = pidFile.readLine().trimmed().toLongLong();
            return true;
        }
        QFile logFile(log);
        const QString logText = logFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(logFile.readAll()) : QString();
        if (!logText.contains(QLatin1String("could not bind"))) {
            *error = QStringLiteral("pg_ctl start failed:\n%1\n%2").arg(output, logText);
            return false;
        }
    }
    *error = QStringLiteral("PostgreSQL found no free port in %1 attempts").arg(kPortAttempts);
    return false;
}

// Runs as the admin on the postgres database. template0 allows the UTF8 encoding to be chosen
// whatever template1 uses.
bool PostgresProcess::createDatabase(QString *error)
{
    QString output;
    if (!psql(kAdmin, QStringLiteral("postgres"),
              {QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(userName(), m_password),
               QStringLiteral("CREATE DATABASE %1 OWNER %2 ENCODING 'UTF8' TEMPLATE template0").arg(databaseName(), userName())},
              &output)) {
        *error = QStringLiteral("creating the database failed:\n") + output;
        return false;
    }
    return true;
}

// Fails without starting psql when running() is false. On failure, error gets psql's merged
// output.
bool PostgresProcess::runSql(const QString &sql, QString *error) const
{
    QString output;
    if (!running()) {
        *error = QStringLiteral("the PostgreSQL server is not running");
        return false;
    }
    if (!psql(userName(), databaseName(), {sql}, &output)) {
        *error = output;
        return false;
    }
    return true;
}

// The extra database is owned by the test role, so the test user can use it like the main one.
bool PostgresProcess::addDatabase(const QString &name, QString *error) const
{
    QString output;
    if (!psql(kAdmin, QStringLiteral("postgres"),
              {QStringLiteral("CREATE DATABASE %1 OWNER %2 ENCODING 'UTF8' TEMPLATE template0").arg(name, userName())},
              &output)) {
        *error = QStringLiteral("creating database %1 failed:\n%2").arg(name, output);
        return false;
    }
    return true;
}

// Each command runs as a transaction of its own (CREATE DATABASE must).
bool PostgresProcess::psql(const QString &user, const QString &database, const QStringList &commands, QString *output) const
{
    // -X skips any psqlrc. ON_ERROR_STOP makes a failing command end psql with a nonzero exit, so
    // run() returns false. -h with a folder connects over the socket there, which initdb set to
    // trust.
    QStringList arguments{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                          QStringLiteral("-h"), socketDir(), QStringLiteral("-p"), QString::number(m_port),
                          QStringLiteral("-U"), user, QStringLiteral("-d"), database};
    for (const QString &command : commands)
        arguments << QStringLiteral("-c") << command;
    return run(QStringLiteral("psql"), arguments, kProgramTimeoutMs, output);
}

// The pgpass line reads host:port:database:user:password, for example h:5433:d:u:pw. Both files
// sit in the temporary folder, readable by the owner only.
bool PostgresProcess::writeSecretFiles(QString *error)
{
    m_pgpassFile = m_dir->filePath(QStringLiteral("pgpass"));
    m_passwordFile = m_dir->filePath(QStringLiteral("password"));
    const QString line = QStringLiteral("%1:%2:%3:%4:%5\n").arg(host()).arg(m_port).arg(databaseName(), userName(), m_password);
    return writePrivateFile(m_pgpassFile, line.toUtf8(), error)
        && writePrivateFile(m_passwordFile, m_password.toUtf8() + '\n', error);
}

// A fast shutdown is asked for first. SIGKILL is sent only when pg_ctl stop fails and a pid is
// known. Resetting m_dir deletes the data folder, and with m_port 0 nothing is shut down.
void PostgresProcess::stop()
{
    if (m_port != 0) {
        QString output;
        if (!run(QStringLiteral("pg_ctl"),
                 {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
                  QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("stop")},
                 kProgramTimeoutMs, &output)
            && m_serverPid > 0)
            ::kill(pid_t(m_serverPid), SIGKILL);
        m_port = 0;
    }
    m_serverPid = 0;
    m_dir.reset();
}

// Needs m_dir to be set, because the working folder is its path. Removing every PG* variable keeps
// the caller's environment from steering the programs, and LC_ALL fixes their locale. Output
// merges stdout and stderr. A timeout kills the process and prefixes a note to the output. Success
// needs a normal exit with code 0.
bool PostgresProcess::run(const QString &program, const QStringList &arguments, int timeoutMs, QString *output) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The owner under root may not enter the caller's folder.
    process.setWorkingDirectory(m_dir->path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys())
        if (name.startsWith(QLatin1String("PG")))
            environment.remove(name);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    const QString path = binDir() + QLatin1Char('/') + program;
    if (m_runAs.isEmpty())
        process.start(path, arguments);
    else
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), m_runAs, QStringLiteral("--"), path} + arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    if (!finished)
        process.kill();
    *output = QString::fromLocal8Bit(process.readAll());
    if (!finished)
        output->prepend(QStringLiteral("%1 did not finish in %2 s\n").arg(program).arg(timeoutMs / 1000));
    else if (process.error() == QProcess::FailedToStart)
        output->prepend(QStringLiteral("%1 did not start: %2\n").arg(program, process.errorString()));
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace ravel::test
