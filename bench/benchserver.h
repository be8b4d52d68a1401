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

class BenchServer {
public:
    // Starts the server with `stocks` stocks and the given workstations
    // registered; false with *error set when it did not come up.
    bool start(int stocks, const QStringList &machines, QString *error);

    QString databaseFile() const { return m_file; }
    // An open connection authenticated as the user bound to `machine`.
    std::unique_ptr<ServiceConnection> connect(const QString &machine, int readTimeoutMs = 120000) const;

private:
    QTemporaryDir m_dir;
    QString m_file;
    test::AppServerProcess m_process;
};

} // namespace ravel::bench
