#pragma once
// Runs the real ravel-appserver for a test: --port 0 --db :memory: --demo
// plus the test's own options; waits for "listening on PORT" and reads the
// registration lines it printed.
//
// With RAVEL_TEST_STORAGE=postgresql in the environment a server that was
// given no database of its own (setDatabase() or --db) gets a fresh
// database on a private PostgreSQL server instead (one PostgreSQL server
// per test process, started at the first use), so that the same tests run
// on both storages.

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace ravel {
class ServiceConnection;
}

namespace ravel::test {

class AppServerProcess {
public:
    struct Login {
        QString machine;
        QString user;
        QString password;
    };

    AppServerProcess() = default;
    ~AppServerProcess();

    // The database file to use instead of a fresh in-memory one.
    void setDatabase(const QString &path) { m_database = path; }
    // Whether the tests run on PostgreSQL (RAVEL_TEST_STORAGE).
    static bool onPostgres();
    // False with *error set when the server did not come up.
    bool start(const QStringList &extraArguments, QString *error);
    // Ends the process at once (SIGKILL), as a power cut would, and waits.
    void killNow();
    // The open-file limit (soft and hard) the server starts under.
    void setOpenFileLimit(quint64 limit);
    // How long start() waits for the server to listen (a demo fill of a
    // million stocks takes minutes).
    void setStartTimeoutMs(int ms) { m_startTimeoutMs = ms; }
    // False when the process still runs after timeoutMs.
    bool waitForExit(int timeoutMs);

    quint16 port() const { return m_port; }
    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 processId() const { return m_process.processId(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    int exitCode() const { return m_process.exitCode(); }
    Login login(const QString &machine) const { return m_logins.value(machine); }
    int loginCount() const { return int(m_logins.size()); }
    QString standardError();

    // Points a connection at this server (127.0.0.1, its port) and, when a
    // machine is named, gives it the registration printed for that machine.
    void configure(ServiceConnection &connection, const QString &machine = {}) const;

    static QString binary();

private:
    // --db and what goes with it for this start; false with *error set.
    bool databaseArguments(QStringList *arguments, QString *error) const;

    QProcess m_process;
    quint16 m_port = 0;
    QByteArray m_stderr;
    QHash<QString, Login> m_logins;
    QString m_database = QStringLiteral(":memory:");
    int m_startTimeoutMs = 30000;
};

// What `ravel-appserver --db FILE --outbox` lists; "failed: " and the
// server's error output when the listing failed.
QString OutboxListing(const QString &database);

// A connection to the server, logged in as the machine and opened.
std::unique_ptr<ServiceConnection> loggedIn(const AppServerProcess &server, const QString &machine);

} // namespace ravel::test
