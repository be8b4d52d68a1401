#pragma once
// Command line of ravel-appserver:
//   [--config FILE] [--port N] [--db FILE|:memory:|postgresql://USER@HOST:PORT/NAME
//    [--db-password-file F] [--db-pool N]] [--demo] [--register-machine ID[:KIND]]...
//   [--copy-to postgresql://USER@HOST:PORT/NAME [--db-password-file F]]
//   [--idle-timeout SECONDS] [--web-port N [--setup-package FILE]] [--max-connections N]
//   [--max-connections-per-address N] [--handshake-timeout SECONDS]
//   [--frame-timeout SECONDS] [--workers N] [--login-throttle-ms MS]
//   [--max-search-rows N] [--max-reply-bytes N]
//   [--smtp HOST:PORT [--smtp-user U --smtp-password-file F] [--mail-to ADDRESS]
//    [--smtp-retry-max SECONDS]]
//   --help | --version

#include "server/demo/machineregistration.h"
#include "service/frame.h"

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
    QString setupPackage;                // the client's .deb the web host's setup program carries
    bool listOutbox = false;             // --outbox: print the outbox and stop
    // The connection layer (docs/server.md, "Connections").
    std::optional<int> maxConnections;   // none: from the open-file limit
    int maxConnectionsPerAddress = 128;
    double handshakeTimeoutSeconds = 5;
    double frameTimeoutSeconds = 60;
    int workers = 0;                     // threads that run calls; 0: from the processor count
    int loginThrottleMs = 250;           // first delay after repeated wrong logins
    int maxSearchRows = 20000;           // rows one stock search answers at most
    qint64 maxReplyBytes = kDefaultMaxFrame;   // larger replies become an error (the clients' frame limit)
    // Sending the outbox (none: the outbox is only kept).
    struct Smtp {
        QString host;
        quint16 port = 25;
        QString user;
        QString password;                // read from --smtp-password-file, never given on the command line
        QString forcedRecipient;         // --mail-to
        double maxRetrySeconds = 600;
    };
    std::optional<Smtp> smtp;
    // --db postgresql://USER@HOST:PORT/NAME: one database shared by several
    // servers instead of the SQLite file of `database` (which then holds
    // the address as given).
    struct Postgres {
        QString user;
        QString host;
        quint16 port = 5432;
        QString database;
        QString password;                // from --db-password-file; empty: libpq's own (PGPASSFILE)
        int pool = 4;                    // --db-pool: connections kept open
    };
    std::optional<Postgres> postgres;
    // --copy-to: copy the SQLite database into this empty one and stop.
    std::optional<Postgres> copyTo;
};

struct ParsedOptions {
    std::optional<ServerOptions> options;   // nothing: stop (help shown or error)
    QString message;                        // error or help text
    bool isError = false;
};

// arguments as QCoreApplication::arguments() gives them (program first).
ParsedOptions readServerOptions(const QStringList &arguments);

} // namespace ravel::server
