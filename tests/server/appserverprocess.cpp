/*
 * Runs the app server binary as a child process for the tests and lets them reach it. start()
 * builds the arguments: --port 0, database options unless the test passes its own --db, --demo,
 * then the extras. It reads standard error until "listening on N" gives the port, then parses the
 * registration lines on standard output into m_logins. configure() and loggedIn() use that port
 * and those logins to point connections at the server. databaseArguments() keeps one PostgreSQL
 * process and a counter in function statics shared by all instances. m_stderr collects output
 * across start() and standardError().
 */
#include "appserverprocess.h"

#include "postgresprocess.h"

#include "service/serviceconnection.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <sys/resource.h>

namespace ravel::test {

AppServerProcess::~AppServerProcess()
{
    // A server still running is killed, and the wait lets the child be reaped before the object
    // goes away.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString AppServerProcess::binary()
{
    return QStringLiteral(RAVEL_APPSERVER_PATH);
}

QString OutboxListing(const QString &database)
{
    QProcess p;
    p.start(AppServerProcess::binary(), {QStringLiteral("--db"), database, QStringLiteral("--outbox")});
    // A timeout or a nonzero exit code gives "failed: " followed by the server's error output.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool AppServerProcess::onPostgres()
{
    return qEnvironmentVariable("RAVEL_TEST_STORAGE") == QLatin1String("postgresql");
}

bool AppServerProcess::databaseArguments(QStringList *arguments, QString *error) const
{
    // Only PostgreSQL with the default ":memory:" goes on past this point. A database set with
    // setDatabase(), or any run on SQLite, passes m_database unchanged.
    if (!onPostgres() || m_database != QLatin1String(":memory:")) {
        *arguments << QStringLiteral("--db") << m_database;
        return true;
    }
    // Kept for the whole test process (a cluster takes seconds to make)
    // and stopped when it ends.
    static std::unique_ptr<PostgresProcess> shared;
    // Once starting PostgreSQL has failed, startError stays set. Later calls then do not retry,
    // and each reports the same error.
    static QString startError;
    if (!shared && startError.isEmpty()) {
        auto server = std::make_unique<PostgresProcess>();
        if (server->start(&startError))
            shared = std::move(server);
    }
    if (!shared) {
        *error = QStringLiteral("RAVEL_TEST_STORAGE=postgresql, but PostgreSQL did not start: ") + startError;
        return false;
    }
    static int count = 0;
    // The counter gives server1, server2 and so on, a fresh database for each start in this
    // process.
    const QString name = QStringLiteral("server%1").arg(++count);
    if (!shared->addDatabase(name, error))
        return false;
    *arguments << QStringLiteral("--db") << shared->uri(name) << QStringLiteral("--db-password-file")
               << shared->passwordFile();
    return true;
}

bool AppServerProcess::start(const QStringList &extraArguments, QString *error)
{
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0")};
    // A test that names its database among its own options keeps it.
    if (!extraArguments.contains(QLatin1String("--db")) && !databaseArguments(&arguments, error))
        return false;
    m_process.setProgram(binary());
    m_process.setArguments(arguments + QStringList{QStringLiteral("--demo")} + extraArguments);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        *error = m_process.errorString();
        return false;
    }
    static const QRegularExpression listening(QStringLiteral("listening on (\\d+)"));
    const QDeadlineTimer deadline(m_startTimeoutMs);
    m_process.setReadChannel(QProcess::StandardError);
    for (;;) {
        m_stderr += m_process.readAllStandardError();
        const auto match = listening.match(QString::fromUtf8(m_stderr));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            break;
        }
        if (m_process.state() != QProcess::Running || deadline.hasExpired()) {
            *error = QStringLiteral("server did not start: ") + QString::fromUtf8(m_stderr);
            return false;
        }
        // The wait is kept at least 1 ms, because a zero would return at once and make the loop
        // spin.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    // The registration lines come before the listening line and are flushed.
    static const QRegularExpression line(QStringLiteral("^machine=(\\S+) user=(\\S+) password=(\\S+)$"));
    // Empty lines are skipped. Any other line that is not a registration line fails start(), even
    // though the port is already known.
    const QStringList lines = QString::fromUtf8(m_process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &text : lines) {
        const auto match = line.match(text);
        if (!match.hasMatch()) {
            *error = QStringLiteral("unexpected output line: ") + text;
            return false;
        }
        m_logins.insert(match.captured(1), {match.captured(1), match.captured(2), match.captured(3)});
    }
    return true;
}

void AppServerProcess::killNow()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString AppServerProcess::standardError()
{
    // Takes in what the server has written so far without waiting: the pipe
    // is read only when asked.
    while (m_process.state() == QProcess::Running && m_process.waitForReadyRead(0))
        m_stderr += m_process.readAllStandardError();
    m_stderr += m_process.readAllStandardError();
    return QString::fromUtf8(m_stderr);
}

void AppServerProcess::setOpenFileLimit(quint64 limit)
{
    // The modifier runs in the child before the program starts, so only the server gets the limit.
    // The soft and hard limits are set to the same value.
    m_process.setChildProcessModifier([limit] {
        const rlimit r{rlim_t(limit), rlim_t(limit)};
        ::setrlimit(RLIMIT_NOFILE, &r);
    });
}

bool AppServerProcess::waitForExit(int timeoutMs)
{
    // A process that has already ended returns true without waiting.
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

void AppServerProcess::configure(ServiceConnection &connection, const QString &machine) const
{
    connection.setHostName(QStringLiteral("127.0.0.1"));
    connection.setPort(m_port);
    connection.setConnectTimeoutMs(5000);
    connection.setReadTimeoutMs(15000);
    // An empty machine gives an unauthenticated connection. An unknown machine gets an empty Login
    // from QHash::value.
    if (!machine.isEmpty()) {
        const Login l = login(machine);
        connection.setAuthentication(l.machine, l.user, l.password);
    }
}

std::unique_ptr<ServiceConnection> loggedIn(const AppServerProcess &server, const QString &machine)
{
    auto c = std::make_unique<ServiceConnection>();
    server.configure(*c, machine);
    c->Open();
    return c;
}

} // namespace ravel::test
