#pragma once
// Where the client finds its servers: command-line options with environment
// fallbacks; the defaults point at the local demo server.

#include <QString>
#include <QStringList>

namespace ravel {

struct HostPort {
    QString host;
    int port = 0;
    QString scheme;   // given with the host ("http://name:port"); empty: each page's own
    QString text() const { return port ? QStringLiteral("%1:%2").arg(host).arg(port) : host; }
    // The host as pages are addressed on it: with its scheme when one was given.
    QString address() const { return scheme.isEmpty() ? text() : scheme + QStringLiteral("://") + text(); }
};

struct ClientOptions {
    HostPort service{QStringLiteral("localhost"), 9090, {}};
    HostPort webHost{QStringLiteral("localhost"), 8080, {}};
    HostPort downloadHost{QStringLiteral("localhost"), 8080, {}};
    bool printMachineId = false;
    bool showHelp = false;      // --help: print clientHelpText() and stop
    bool showVersion = false;   // --version: print clientVersionText() and stop
};

// Parses "host", "host:port" or "scheme://host[:port]" (a demo web host
// without TLS is given as "http://..."); the port stays `defaultPort` when absent.
bool parseHostPort(const QString &text, int defaultPort, HostPort *out);

// Reads --host, --port, --web-host, --download-host, --print-machine-id,
// --help and --version,
// falling back to RAVEL_HOST, RAVEL_PORT, RAVEL_WEB_HOST, RAVEL_DOWNLOAD_HOST.
// Returns false with *error set on a bad value or an unknown option.
bool parseClientOptions(const QStringList &arguments, ClientOptions *out, QString *error);

// The options and what they do; the usage line names the program as it was
// started (the application's first argument).
QString clientHelpText();
// "ravel-b2b" and the version of this build.
QString clientVersionText();

} // namespace ravel
