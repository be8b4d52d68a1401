#pragma once
// A private PostgreSQL 15 server for one test or bench: a cluster made with
// initdb in a temporary folder, listening on a free TCP port of 127.0.0.1
// (its socket in that folder), with one database owned by one user who
// logs in with a password. The destructor stops the server and removes the
// folder.
//
// PostgreSQL refuses to run as root; under root the cluster belongs to the
// unprivileged account the postgresql package made ("postgres", else
// "nobody") and every server program runs as that account.

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

namespace ravel::test {

class PostgresProcess {
public:
    PostgresProcess() = default;
    ~PostgresProcess();
    PostgresProcess(const PostgresProcess &) = delete;
    PostgresProcess &operator=(const PostgresProcess &) = delete;

    // False with *error set (what is missing, or the server's own log) when
    // the server did not come up.
    bool start(QString *error);
    // Stops the server (fast shutdown) and removes its folder.
    void stop();
    // Runs SQL through psql as the database's user on the server's socket
    // (objects it makes belong to that user); false with *error set.
    bool runSql(const QString &sql, QString *error) const;
    // Another empty database owned by the same user; false with *error set.
    bool addDatabase(const QString &name, QString *error) const;

    bool running() const { return m_port != 0; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }
    QString databaseName() const { return QStringLiteral("ravel"); }
    QString userName() const { return QStringLiteral("ravel"); }
    QString password() const { return m_password; }
    // postgresql://USER@127.0.0.1:PORT/NAME: no password inside.
    QString uri() const { return uri(databaseName()); }
    QString uri(const QString &database) const;
    // hostname:port:database:username:password, mode 0600: for PGPASSFILE.
    QString pgpassFile() const { return m_pgpassFile; }
    // The password alone on its first line, mode 0600.
    QString passwordFile() const { return m_passwordFile; }
    // The postmaster's process id while it runs.
    qint64 serverProcessId() const { return m_serverPid; }
    // The folder the cluster lives in (gone after stop()).
    QString folder() const { return m_dir ? m_dir->path() : QString(); }

    // The folder of PostgreSQL 15's server programs.
    static QString binDir();

private:
    bool initCluster(QString *error);
    bool startServer(QString *error);
    bool createDatabase(QString *error);
    bool writeSecretFiles(QString *error);
    // Runs one of binDir()'s programs, as the cluster's owner under root.
    bool psql(const QString &user, const QString &database, const QStringList &commands, QString *output) const;
    bool run(const QString &program, const QStringList &arguments, int timeoutMs, QString *output) const;
    QString dataDir() const;
    QString socketDir() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_runAs;           // empty: the current user
    quint16 m_port = 0;
    qint64 m_serverPid = 0;
    QString m_password;
    QString m_pgpassFile;
    QString m_passwordFile;
};

} // namespace ravel::test
