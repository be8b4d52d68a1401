#pragma once
// Command line of ravel-appserver:
//   [--port N] [--db FILE|:memory:] [--demo] [--register-machine ID[:KIND]]...
//   [--idle-timeout SECONDS]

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
    QList<MachineRegistration> registrations;
    double idleTimeoutSeconds = 300;
};

struct ParsedOptions {
    std::optional<ServerOptions> options;   // nothing: stop (help shown or error)
    QString message;                        // error or help text
    bool isError = false;
};

// arguments as QCoreApplication::arguments() gives them (program first).
ParsedOptions parseServerOptions(const QStringList &arguments);

} // namespace ravel::server
