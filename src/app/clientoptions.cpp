/*
 * Turns the command line, with the RAVEL_* environment variables as fallbacks, into a
 * ClientOptions. parseClientOptions gives a QCommandLineParser every option in Options. It refuses
 * unknown options, positional arguments and a bare "--", and refusal() words the message for
 * these. It then takes each value from the command line, or else from its variable, and checks
 * host values with parseHostPort and the port with parsePort. The first bad value stops the parse
 * with its message in *error. clientHelpText builds its text from the same Options, so the help
 * always lists exactly the options that are parsed.
 */
#include "clientoptions.h"

#include "ravelversion.h"

#include <QCommandLineParser>
#include <QProcessEnvironment>

namespace ravel {

bool parseHostPort(const QString &text, int defaultPort, HostPort *out)
{
    QString t = text.trimmed();
    QString scheme;
    const qsizetype separator = t.indexOf(QStringLiteral("://"));
    if (separator >= 0) {
        scheme = t.left(separator).toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return false;
        t = t.mid(separator + 3);
        if (t.endsWith(QLatin1Char('/')))
            t.chop(1);
    }
    if (t.isEmpty())
        return false;
    // With no colon the whole text is the host and the port stays defaultPort.
    const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
    HostPort hp{t, defaultPort, scheme};
    if (colon >= 0) {
        bool ok = false;
        const int port = t.mid(colon + 1).toInt(&ok);
        // A port that is not a number, is outside 1..65535, or has no host before it is refused:
        // "shop:", "shop:0" and ":80" all fail.
        if (!ok || port <= 0 || port > 65535 || colon == 0)
            return false;
        hp = HostPort{t.left(colon), port, scheme};
    }
    *out = hp;
    return true;
}

namespace {

// Accepts only a whole number from 1 to 65535; on failure *port is left as it was.
bool parsePort(const QString &text, int *port)
{
    bool ok = false;
    const int p = text.toInt(&ok);
    if (!ok || p <= 0 || p > 65535)
        return false;
    *port = p;
    return true;
}

// One set of option definitions, built on each call. all() gives the order the parser and the help
// text use. switches() lets refusal() spot a valueless option given as "--name=value".
struct Options {
    const QCommandLineOption host{QStringLiteral("host"), QStringLiteral("Application server."),
                                  QStringLiteral("H[:P]")};
    const QCommandLineOption port{QStringLiteral("port"), QStringLiteral("Application server's port."),
                                  QStringLiteral("P")};
    const QCommandLineOption web{QStringLiteral("web-host"), QStringLiteral("The firm's web pages."),
                                 QStringLiteral("H[:P]")};
    const QCommandLineOption download{QStringLiteral("download-host"),
                                      QStringLiteral("Where the new client's setup is downloaded from."),
                                      QStringLiteral("H[:P]")};
    const QCommandLineOption printMachineId{QStringLiteral("print-machine-id"),
                                            QStringLiteral("Print this workstation's machine ID and stop.")};
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and stop.")};
    const QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version and stop.")};

    QList<QCommandLineOption> all() const { return {host, port, web, download, printMachineId, help, version}; }
    // The options that take no value.
    QList<QCommandLineOption> switches() const { return {printMachineId, help, version}; }
};

// The argument an unknown option name was read from, as it was typed (a
// one-letter name may come from a run of letters after a single dash).
QString typedArgument(const QStringList &arguments, const QString &name)
{
    // Starts at 1 to skip the program name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        const bool longForm = a.startsWith(QLatin1String("--"));
        if (!a.startsWith(QLatin1Char('-')))
            continue;
        // The option name without its dashes or anything from "=" on: "--colour=red" gives
        // "colour".
        const QString bare = a.mid(longForm ? 2 : 1).section(QLatin1Char('='), 0, 0);
        // After a single dash, a one-letter name matches if its letter appears anywhere in the
        // run, so name "x" is found in "-vx".
        if (bare == name || (!longForm && name.size() == 1 && bare.contains(name)))
            return a;
    }
    // No argument matched: the name is shown in its long form.
    return QStringLiteral("--") + name;
}

// Why the parser refused the command line, naming the first argument at
// fault as it was typed; the options are read one after the other, so a
// value can be missing only after the last one.
QString refusal(const QStringList &arguments, const QCommandLineParser &parser, const Options &options)
{
    // The typed form of each unknown option, together with every positional argument.
    QList<QString> stray;
    for (const QString &name : parser.unknownOptionNames())
        stray << typedArgument(arguments, name);
    stray << parser.positionalArguments();
    qsizetype first = -1;
    // Picks the earliest argument on the line that is stray, is a switch given a value, or is a
    // bare "--".
    for (qsizetype i = 1; i < arguments.size() && first < 0; ++i) {
        const QString &a = arguments[i];
        bool flagWithValue = false;
        for (const QCommandLineOption &option : options.switches())
            for (const QString &name : option.names())
                flagWithValue = flagWithValue || a.startsWith(QStringLiteral("--") + name + QLatin1Char('='));
        if (stray.contains(a) || flagWithValue || a == QLatin1String("--"))
            first = i;
    }
    if (first >= 0)
        return QStringLiteral("Bilinmeyen seçenek: %1").arg(arguments[first]);
    // Nothing was at fault, so the parse failed on a missing value, which can only belong to the
    // last argument.
    return QStringLiteral("%1 bir değer bekliyor").arg(arguments.last());
}

} // namespace

bool parseClientOptions(const QStringList &arguments, ClientOptions *out, QString *error)
{
    const Options options;
    QCommandLineParser parser;
    parser.addOptions(options.all());
    const bool parsed = parser.parse(arguments);
    // A bare "--" is refused even with nothing after it, which the positional check alone would
    // let through.
    if (!parsed || !parser.positionalArguments().isEmpty() || arguments.indexOf(QStringLiteral("--"), 1) > 0) {
        *error = refusal(arguments, parser, options);
        return false;
    }

    // An option given on the command line wins over its environment variable.
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An option set on the command line wins even when its value is empty. An unset variable gives
    // an empty string, which the checks below treat as absent.
    const auto valueOf = [&](const QCommandLineOption &option, const char *variable) {
        return parser.isSet(option) ? parser.value(option) : env.value(QString::fromLatin1(variable));
    };
    const QString host = valueOf(options.host, "RAVEL_HOST");
    const QString port = valueOf(options.port, "RAVEL_PORT");
    const QString web = valueOf(options.web, "RAVEL_WEB_HOST");
    const QString download = valueOf(options.download, "RAVEL_DOWNLOAD_HOST");
    // Only ever set to true, so a true already in *out stays. help and version are assigned either
    // way.
    if (parser.isSet(options.printMachineId))
        out->printMachineId = true;
    out->showHelp = parser.isSet(options.help);
    out->showVersion = parser.isSet(options.version);

    // The host is parsed with the current service port as its default, so "--host name" keeps
    // 9090. --port is applied afterwards and overrides a port given in --host: "--host a:1 --port
    // 2" ends with port 2.
    if (!host.isEmpty() && !parseHostPort(host, out->service.port, &out->service)) {
        *error = QStringLiteral("Geçersiz sunucu adresi: %1").arg(host);
        return false;
    }
    if (!port.isEmpty() && !parsePort(port, &out->service.port)) {
        *error = QStringLiteral("Geçersiz port: %1").arg(port);
        return false;
    }
    // Web and download hosts work like the service host, each keeping its own default port of
    // 8080.
    if (!web.isEmpty() && !parseHostPort(web, out->webHost.port, &out->webHost)) {
        *error = QStringLiteral("Geçersiz web adresi: %1").arg(web);
        return false;
    }
    if (!download.isEmpty() && !parseHostPort(download, out->downloadHost.port, &out->downloadHost)) {
        *error = QStringLiteral("Geçersiz indirme adresi: %1").arg(download);
        return false;
    }
    return true;
}

// A parser built only for its help text; the description names the environment variables.
QString clientHelpText()
{
    const Options options;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Ravel Otomotiv B2B: the dealers' ordering program. Without options it connects to the demo "
                       "servers on this machine; the environment variables RAVEL_HOST, RAVEL_PORT, RAVEL_WEB_HOST and "
                       "RAVEL_DOWNLOAD_HOST stand in for the options of the same names."));
    parser.addOptions(options.all());
    return parser.helpText();
}

QString clientVersionText()
{
    // RAVEL_VERSION is joined at compile time, so it must expand to a string literal.
    return QStringLiteral("ravel-b2b " RAVEL_VERSION);
}

} // namespace ravel
