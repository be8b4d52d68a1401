#include "serveroptions.h"

#include <QCommandLineParser>

namespace ravel::server {

namespace {

ParsedOptions error(const QString &message, const QCommandLineParser &parser)
{
    return {std::nullopt, message + QStringLiteral("\n\n") + parser.helpText(), true};
}

// The options of the connection layer.
struct ConnectionOptions {
    const QCommandLineOption maxConnections{
        QStringLiteral("max-connections"),
        QStringLiteral("Application connections open at once; more are closed at once (default: from the "
                       "open-file limit, written to the log at start)."),
        QStringLiteral("N")};
    const QCommandLineOption perAddress{
        QStringLiteral("max-connections-per-address"),
        QStringLiteral("Application connections open at once from one IPv4 address or IPv6 /64 network."),
        QStringLiteral("N"), QStringLiteral("128")};
    const QCommandLineOption handshake{
        QStringLiteral("handshake-timeout"),
        QStringLiteral("Close a connection whose handshake has not arrived this long after it opened."),
        QStringLiteral("SECONDS"), QStringLiteral("5")};
    const QCommandLineOption frame{
        QStringLiteral("frame-timeout"),
        QStringLiteral("Close a connection whose request has not fully arrived this long after its first byte."),
        QStringLiteral("SECONDS"), QStringLiteral("60")};
    const QCommandLineOption workers{
        QStringLiteral("workers"),
        QStringLiteral("Threads that run calls (default: twice the processor count, at least 4)."),
        QStringLiteral("N")};

    QList<QCommandLineOption> all() const { return {maxConnections, perAddress, handshake, frame, workers}; }

    // Fills o; the error text, empty when every value is good.
    QString read(const QCommandLineParser &parser, ServerOptions &o) const
    {
        const auto count = [&](const QCommandLineOption &option, int most, int *out) {
            bool ok = false;
            *out = parser.value(option).toInt(&ok);
            return ok && *out >= 1 && *out <= most;
        };
        const auto seconds = [&](const QCommandLineOption &option, double *out) {
            bool ok = false;
            *out = parser.value(option).toDouble(&ok);
            return ok && *out > 0 && *out <= 24 * 3600;
        };
        const auto bad = [&](const QCommandLineOption &option, const QString &what) {
            return QStringLiteral("--%1 must be %2, not \"%3\"")
                .arg(option.names().constFirst(), what, parser.value(option));
        };
        int value = 0;
        if (parser.isSet(maxConnections)) {
            if (!count(maxConnections, 1000000, &value))
                return bad(maxConnections, QStringLiteral("1..1000000"));
            o.maxConnections = value;
        }
        if (!count(perAddress, 1000000, &o.maxConnectionsPerAddress))
            return bad(perAddress, QStringLiteral("1..1000000"));
        if (!seconds(handshake, &o.handshakeTimeoutSeconds))
            return bad(handshake, QStringLiteral("a number of seconds above 0"));
        if (!seconds(frame, &o.frameTimeoutSeconds))
            return bad(frame, QStringLiteral("a number of seconds above 0"));
        if (parser.isSet(workers) && !count(workers, 256, &o.workers))
            return bad(workers, QStringLiteral("1..256"));
        return {};
    }
};

} // namespace

ParsedOptions parseServerOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Ravel Otomotiv B2B application server."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port to listen on (0: any free port)."),
                                  QStringLiteral("N"), QStringLiteral("9090"));
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("SQLite database file, or :memory:."),
                                QStringLiteral("FILE"), QStringLiteral(":memory:"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Fill the demo data set (once per database)."));
    const QCommandLineOption machine(QStringLiteral("register-machine"),
                                     QStringLiteral("Bind a workstation's machine ID to a user of the kind "
                                                    "(MusteriTipi, default 0); prints its login. Repeatable."),
                                     QStringLiteral("ID[:KIND]"));
    const QCommandLineOption idle(QStringLiteral("idle-timeout"),
                                  QStringLiteral("Drop a connection that stays silent this long."),
                                  QStringLiteral("SECONDS"), QStringLiteral("300"));
    const QCommandLineOption outbox(QStringLiteral("outbox"),
                                    QStringLiteral("List the mail requests in the outbox of --db and stop."));
    parser.addOption(outbox);
    const QCommandLineOption stocks(QStringLiteral("stocks"),
                                    QStringLiteral("Number of stocks in the demo catalogue (with --demo)."),
                                    QStringLiteral("N"), QStringLiteral("20000"));
    parser.addOption(stocks);
    const QCommandLineOption web(QStringLiteral("web-port"),
                                 QStringLiteral("Also serve the firm's web pages and the setup download over HTTP "
                                                "on this port (0: any free port, printed as \"web on PORT\")."),
                                 QStringLiteral("N"));
    const QCommandLineOption throttle(QStringLiteral("login-throttle-ms"),
                                      QStringLiteral("After 3 wrong logins for a machine or from an address, answer its "
                                                     "handshakes this late, doubling up to 16 times as late."),
                                      QStringLiteral("MS"), QStringLiteral("250"));
    parser.addOptions({help, port, db, demo, machine, idle, web, throttle});
    const ConnectionOptions connection;
    parser.addOptions(connection.all());

    if (!parser.parse(arguments))
        return error(parser.errorText(), parser);
    if (parser.isSet(help))
        return {std::nullopt, parser.helpText(), false};
    if (!parser.positionalArguments().isEmpty())
        return error(QStringLiteral("unexpected argument: ") + parser.positionalArguments().first(), parser);

    ServerOptions o;
    bool ok = false;
    const uint portValue = parser.value(port).toUInt(&ok);
    if (!ok || portValue > 65535)
        return error(QStringLiteral("--port must be 0..65535, not \"%1\"").arg(parser.value(port)), parser);
    o.port = quint16(portValue);
    o.database = parser.value(db);
    if (o.database.isEmpty())
        return error(QStringLiteral("--db needs a file name or :memory:"), parser);
    o.demo = parser.isSet(demo);
    o.demoStocks = parser.value(stocks).toInt(&ok);
    if (!ok || o.demoStocks < 1 || o.demoStocks > 2000000)
        return error(QStringLiteral("--stocks must be 1..2000000, not \"%1\"").arg(parser.value(stocks)), parser);
    o.listOutbox = parser.isSet(outbox);
    o.idleTimeoutSeconds = parser.value(idle).toDouble(&ok);
    if (!ok || o.idleTimeoutSeconds <= 0 || o.idleTimeoutSeconds > 24 * 3600)
        return error(QStringLiteral("--idle-timeout must be a number of seconds above 0, not \"%1\"")
                         .arg(parser.value(idle)), parser);
    o.loginThrottleMs = parser.value(throttle).toInt(&ok);
    if (!ok || o.loginThrottleMs < 0 || o.loginThrottleMs > 60000)
        return error(QStringLiteral("--login-throttle-ms must be 0..60000, not \"%1\"").arg(parser.value(throttle)), parser);
    if (const QString why = connection.read(parser, o); !why.isEmpty())
        return error(why, parser);
    if (parser.isSet(web)) {
        const uint webPort = parser.value(web).toUInt(&ok);
        if (!ok || webPort > 65535)
            return error(QStringLiteral("--web-port must be 0..65535, not \"%1\"").arg(parser.value(web)), parser);
        o.webPort = quint16(webPort);
    }
    for (const QString &text : parser.values(machine)) {
        QString why;
        const auto r = parseMachineRegistration(text, &why);
        if (!r)
            return error(QStringLiteral("--register-machine: ") + why, parser);
        o.registrations.append(*r);
    }
    return {o, {}, false};
}

} // namespace ravel::server
