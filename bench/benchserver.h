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

namespace ravel::bench {

// A demo database of `stocks` stocks filled once by the real server into a
// cache folder, keyed by stock count and schema version, and reused by later
// runs (a million stocks take minutes to fill). Runs must not change it: they
// start on a copy. Empty with *error set when the fill failed.
QString cachedDemoDatabase(int stocks, QString *error);

class BenchServer {
public:
    // Starts the server with `stocks` stocks and the given workstations
    // registered; false with *error set when it did not come up.
    bool start(int stocks, const QStringList &machines, QString *error);
    // The same on a copy of a demo database (cachedDemoDatabase()).
    bool startOnCopy(const QString &database, const QStringList &machines, QString *error);

    QString databaseFile() const { return m_file; }
    // An open connection authenticated as the user bound to `machine`.
    std::unique_ptr<ServiceConnection> connect(const QString &machine, int readTimeoutMs = 120000) const;

private:
    bool startServer(const QStringList &arguments, const QStringList &machines, QString *error);

    QTemporaryDir m_dir;
    QString m_file;
    test::AppServerProcess m_process;
};

} // namespace ravel::bench
