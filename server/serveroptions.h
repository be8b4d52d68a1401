#pragma once
// Command line of ravel-appserver:
//   [--port N] [--db FILE|:memory:] [--demo] [--register-machine ID[:KIND]]...
//   [--idle-timeout SECONDS] [--web-port N] [--login-throttle-ms MS]

#include "machineregistration.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ravel::server {

struct ServerOptions {
    quint16 port = 9090;                 // 0: any free port
    QString database = QStringLiteral(":memory:");
    bool demo = false;
    int demoStocks = 20000;                // --stocks
    QList<MachineRegistration> registrations;
    double idleTimeoutSeconds = 300;
    std::optional<quint16> webPort;      // the demo web host; none: not served, 0: any free port
    bool listOutbox = false;             // --outbox: print the outbox and stop
    int loginThrottleMs = 250;           // first delay after repeated wrong logins
};

struct ParsedOptions {
    std::optional<ServerOptions> options;   // nothing: stop (help shown or error)
    QString message;                        // error or help text
    bool isError = false;
};

// arguments as QCoreApplication::arguments() gives them (program first).
ParsedOptions parseServerOptions(const QStringList &arguments);

} // namespace ravel::server
