/*
 * Turns the server's command line, optionally preceded by lines from a --config file, into
 * ServerOptions or into a message to print. readServerOptions declares every option and parses
 * once, so that --help and --version answer before anything else. With --config, ConfigFile turns
 * the file into arguments, and the parse runs again with them placed before the real ones. Plain
 * values pass through one ValueReader, which keeps only its first range error. The SMTP and
 * PostgreSQL groups instead return their structural errors at once. Machine registrations are
 * parsed last, once every other option has been accepted.
 */
#include "serveroptions.h"

#include "ravelversion.h"
#include "service/frame.h"

#include <QCommandLineParser>
#include <QFile>
#include <QSet>
#include <QUrl>

#include <sys/stat.h>
#include <type_traits>

namespace ravel::server {

namespace {

ParsedOptions error(const QString &message, const QCommandLineParser &parser)
{
    // Each refusal appends the help text after a blank line and sets the third field to true. The
    // --help and --version answers pass false with the same empty options.
    return {std::nullopt, message + QStringLiteral("\n\n") + parser.helpText(), true};
}

// Reads option values against their ranges. The first refusal is kept, so
// the options are checked in the order they are read and the user sees one
// error at a time.
class ValueReader {
public:
    // The reader only borrows the parser, so it must not outlive it; readServerOptions keeps both
    // on its stack.
    explicit ValueReader(const QCommandLineParser &parser) : m_parser(parser) {}

    // A whole number in least..most into out; one for an unsigned out takes
    // no sign at all ("-0" is no port).
    template <typename T> void whole(const QCommandLineOption &option, qint64 least, qint64 most, T &out)
    {
        bool ok = false;
        const QString text = m_parser.value(option);
        // out is written only when the text reads and lies in range; otherwise it keeps its prior
        // value. For example, --port 70000 records: --port must be 0..65535, not "70000".
        const qint64 value = std::is_signed_v<T> ? text.toLongLong(&ok) : qint64(text.toULongLong(&ok));
        if (ok && value >= least && value <= most)
            out = T(value);
        else
            refuse(option, QStringLiteral("%1..%2").arg(least).arg(most));
    }
    // A time above 0 and at most a day, in seconds.
    void seconds(const QCommandLineOption &option, double &out)
    {
        bool ok = false;
        const double value = m_parser.value(option).toDouble(&ok);
        // The upper bound is 24 * 3600 = 86400 seconds. Fractions such as 0.5 pass, while 0,
        // negatives and unreadable text are refused.
        if (ok && value > 0 && value <= 24 * 3600)
            out = value;
        else
            refuse(option, QStringLiteral("a number of seconds above 0"));
    }
    void require(bool holds, const QString &message)
    {
        // Only the first failed requirement is stored. Later ones are dropped, so the message
        // matches the earliest check in reading order.
        if (!holds && m_error.isEmpty())
            m_error = message;
    }
    // Empty while every value read was good.
    const QString &error() const { return m_error; }

private:
    void refuse(const QCommandLineOption &option, const QString &what)
    {
        // The message uses the option's first name and quotes the value as given. For example,
        // --workers 300 yields: --workers must be 1..256, not "300".
        require(false, QStringLiteral("--%1 must be %2, not \"%3\"")
                           .arg(option.names().constFirst(), what, m_parser.value(option)));
    }

    const QCommandLineParser &m_parser;
    QString m_error;
};

// The options of the connection layer.
struct ConnectionOptions {
    // This option has no default value, and read sets o.maxConnections only when the option is
    // given, so otherwise that optional stays empty.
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
    // The default is kDefaultMaxFrame, which is also the largest value read accepts.
    const QCommandLineOption maxReply{
        QStringLiteral("max-reply-bytes"),
        QStringLiteral("Largest reply sent; a larger one is answered with an error naming the limit "
                       "(default and most: the clients' frame limit)."),
        QStringLiteral("N"), QString::number(kDefaultMaxFrame)};

    // The list feeds both the parser and the config file's name lookup, so an option missing here
    // could be set neither way.
    QList<QCommandLineOption> all() const { return {maxConnections, perAddress, handshake, frame, workers, maxReply}; }

    void read(const QCommandLineParser &parser, ValueReader &values, ServerOptions &o) const
    {
        // emplace() creates the value before it is checked. A refusal still ends readServerOptions
        // with an error, so a half-set optional is never returned.
        if (parser.isSet(maxConnections))
            values.whole(maxConnections, 1, 1000000, o.maxConnections.emplace());
        // Options with a default are read every time. --workers, like --max-connections, is
        // checked only when given and otherwise keeps o's own value.
        values.whole(perAddress, 1, 1000000, o.maxConnectionsPerAddress);
        values.seconds(handshake, o.handshakeTimeoutSeconds);
        values.seconds(frame, o.frameTimeoutSeconds);
        if (parser.isSet(workers))
            values.whole(workers, 1, 256, o.workers);
        // 1024 is the smallest reply limit accepted.
        values.whole(maxReply, 1024, kDefaultMaxFrame, o.maxReplyBytes);
    }
};

// The options of the outbox's SMTP sending.
struct SmtpOptions {
    const QCommandLineOption server{
        QStringLiteral("smtp"),
        QStringLiteral("Send the outbox's mails through this SMTP server (STARTTLS where it offers it)."),
        QStringLiteral("HOST:PORT")};
    const QCommandLineOption user{QStringLiteral("smtp-user"), QStringLiteral("User name for the SMTP server's AUTH."),
                                  QStringLiteral("USER")};
    const QCommandLineOption passwordFile{
        QStringLiteral("smtp-password-file"),
        QStringLiteral("File whose first line is the SMTP password (kept off the command line)."),
        QStringLiteral("FILE")};
    const QCommandLineOption mailTo{QStringLiteral("mail-to"),
                                    QStringLiteral("Send every mail to this address instead of its recipient."),
                                    QStringLiteral("ADDRESS")};
    const QCommandLineOption retryMax{
        QStringLiteral("smtp-retry-max"),
        QStringLiteral("Longest wait between two attempts at a mail the SMTP server did not take."),
        QStringLiteral("SECONDS"), QStringLiteral("600")};

    QList<QCommandLineOption> all() const { return {server, user, passwordFile, mailTo, retryMax}; }

    // Empty when the options are good, else the error.
    QString read(const QCommandLineParser &parser, ValueReader &values, ServerOptions &o) const
    {
        // Without --smtp, any other SMTP option is an error, reported by its first name before its
        // value is looked at.
        if (!parser.isSet(server)) {
            for (const QCommandLineOption &option : {user, passwordFile, mailTo, retryMax})
                if (parser.isSet(option))
                    return QStringLiteral("--%1 needs --smtp").arg(option.names().constFirst());
            return {};
        }
        // o.smtp is created before the checks below. Any of their errors stops the whole parse, so
        // the partly filled value is never used.
        ServerOptions::Smtp &smtp = o.smtp.emplace();
        const QString address = parser.value(server);
        // The last colon splits host from port. For example, "mail:587" gives host mail and port
        // 587.
        const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        // colon > 0 refuses both a missing colon and an empty host such as ":25". Port 0, ports
        // above 65535 and a "/" in the host are refused too.
        const uint port = colon > 0 ? address.mid(colon + 1).toUInt(&ok) : 0;
        if (!ok || port == 0 || port > 65535 || address.left(colon).contains(QLatin1Char('/')))
            return QStringLiteral("--smtp must be HOST:PORT, not \"%1\"").arg(address);
        smtp.host = address.left(colon);
        smtp.port = quint16(port);
        // The user and the password file must be given together or not at all.
        if (parser.isSet(user) != parser.isSet(passwordFile))
            return QStringLiteral("--smtp-user and --smtp-password-file go together");
        if (parser.isSet(user)) {
            smtp.user = parser.value(user);
            QFile file(parser.value(passwordFile));
            if (!file.open(QIODevice::ReadOnly))
                return QStringLiteral("--smtp-password-file: %1: %2").arg(file.fileName(), file.errorString());
            // Only the first line is kept, with CR and LF removed, so a file with CRLF line ends
            // still gives the bare password.
            smtp.password = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        }
        // The value is stored trimmed even when --mail-to is absent, where value() is empty. Only
        // a given value must be non-empty and contain "@".
        smtp.forcedRecipient = parser.value(mailTo).trimmed();
        if (parser.isSet(mailTo) && (smtp.forcedRecipient.isEmpty() || !smtp.forcedRecipient.contains(QLatin1Char('@'))))
            return QStringLiteral("--mail-to must be a mail address, not \"%1\"").arg(parser.value(mailTo));
        // The retry limit goes through the shared reader, so its range error is reported with the
        // others, after the structural checks above.
        values.seconds(retryMax, smtp.maxRetrySeconds);
        return {};
    }
};

// A PostgreSQL --db and the options that go with it.
struct PostgresOptions {
    const QCommandLineOption passwordFile{
        QStringLiteral("db-password-file"),
        QStringLiteral("With a PostgreSQL --db or --copy-to: file whose first line is the database password, "
                       "readable by its owner only (kept off the command line; without it libpq's PGPASSFILE is "
                       "used)."),
        QStringLiteral("FILE")};
    const QCommandLineOption pool{
        QStringLiteral("db-pool"),
        QStringLiteral("With a PostgreSQL --db: connections to the database kept open (1..64)."),
        QStringLiteral("N"), QStringLiteral("4")};
    const QCommandLineOption copyTo{
        QStringLiteral("copy-to"),
        QStringLiteral("Copy the SQLite database of --db into this empty PostgreSQL database in one transaction "
                       "and stop."),
        QStringLiteral("postgresql://USER@HOST:PORT/NAME")};

    QList<QCommandLineOption> all() const { return {passwordFile, pool, copyTo}; }

    // A --db that is a PostgreSQL address rather than a SQLite file.
    static bool isAddress(const QString &db)
    {
        // The scheme test ignores case, so a scheme in capitals counts as an address too.
        return db.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
            || db.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
    }

    // Empty when the options are good, else the error.
    QString read(const QCommandLineParser &parser, ValueReader &values, ServerOptions &o) const
    {
        // --copy-to takes its own path: o.postgres is left empty, and --db must then name a SQLite
        // file.
        if (parser.isSet(copyTo))
            return readCopyTarget(parser, o);
        // With a SQLite --db, --db-password-file and --db-pool are errors rather than silently
        // ignored.
        if (!isAddress(o.database)) {
            for (const QCommandLineOption &option : {passwordFile, pool})
                if (parser.isSet(option))
                    return QStringLiteral("--%1 needs --db postgresql://USER@HOST:PORT/NAME").arg(option.names().constFirst());
            return {};
        }
        ServerOptions::Postgres &pg = o.postgres.emplace();
        // readAddress fills the user, database and host, and the port only when one is written;
        // otherwise the port keeps its prior value.
        if (const QString why = readAddress(o.database, pg); !why.isEmpty())
            return QStringLiteral("--db must be postgresql://USER@HOST:PORT/NAME: ") + why;
        // The password is read only when the file option is given; otherwise pg.password is left
        // as it was.
        values.whole(pool, 1, 64, pg.pool);
        return parser.isSet(passwordFile) ? readPassword(parser.value(passwordFile), pg.password) : QString();
    }

private:
    // --copy-to: from a SQLite file to a PostgreSQL database.
    QString readCopyTarget(const QCommandLineParser &parser, ServerOptions &o) const
    {
        // A PostgreSQL --db or :memory: has no SQLite file to copy from.
        if (isAddress(o.database) || o.database == QLatin1String(":memory:"))
            return QStringLiteral("--copy-to needs --db FILE, the SQLite database to copy");
        // The pool size means nothing for a one-off copy, so it is refused. The password file
        // stays allowed for the target.
        if (parser.isSet(pool))
            return QStringLiteral("--db-pool needs --db postgresql://USER@HOST:PORT/NAME");
        const QString target = parser.value(copyTo);
        ServerOptions::Postgres &pg = o.copyTo.emplace();
        // The scheme is checked first, so a value that is no address at all is quoted back. The
        // later address errors never quote the whole address.
        if (!isAddress(target))
            return QStringLiteral("--copy-to must be a PostgreSQL database postgresql://USER@HOST:PORT/NAME, not \"%1\"")
                .arg(target);
        if (const QString why = readAddress(target, pg); !why.isEmpty())
            return QStringLiteral("--copy-to must be postgresql://USER@HOST:PORT/NAME: ") + why;
        return parser.isSet(passwordFile) ? readPassword(parser.value(passwordFile), pg.password) : QString();
    }

    // postgresql://USER@HOST[:PORT]/NAME, HOST a name, an IPv4 address or
    // an [IPv6] one; parts percent-encoded as libpq takes them.
    static QString readAddress(const QString &address, ServerOptions::Postgres &pg)
    {
        // This is everything after the first "://". isAddress has already required that prefix.
        const QString rest = address.mid(address.indexOf(QLatin1String("://")) + 3);
        // Checked first, and never echoed: the command line is visible to every user of the machine.
        if (rest.contains(QLatin1Char('@')) && rest.left(rest.indexOf(QLatin1Char('@'))).contains(QLatin1Char(':')))
            return QStringLiteral("a password in the address is refused, as the command line is visible to other "
                                  "users; put it in --db-password-file or in libpq's PGPASSFILE");
        // Query and fragment parts are refused outright rather than passed on to libpq.
        if (rest.contains(QLatin1Char('?')) || rest.contains(QLatin1Char('#')))
            return QStringLiteral("the address takes no parameters after \"?\"");
        // at is the last "@" before the first "/", so a user name may itself contain "@". The host
        // and port lie between at and slash.
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        const qsizetype at = rest.lastIndexOf(QLatin1Char('@'), slash);
        const auto decoded = [](const QString &part) { return QUrl::fromPercentEncoding(part.toUtf8()); };
        // at > 0 requires at least one character before "@". Parts are percent-decoded, so %40 in
        // the user becomes "@".
        pg.user = at > 0 ? decoded(rest.left(at)) : QString();
        if (pg.user.isEmpty())
            return QStringLiteral("it names no user (USER@)");
        // A "/" after the host is required. An empty name is refused, as is a name with a further
        // "/", whether written plainly or as %2F.
        pg.database = slash > at ? decoded(rest.mid(slash + 1)) : QString();
        if (pg.database.isEmpty() || pg.database.contains(QLatin1Char('/')))
            return QStringLiteral("it names no database (/NAME)");
        const QString hostPort = rest.mid(at + 1, slash - at - 1);
        // bracket is 0 for a plain host, the index of "]" for a bracketed one, or -1 when "]" is
        // missing. Example: "[H]:5433" gives bracket 2, colon 3, host H, and the port directly
        // after "]".
        const qsizetype bracket = hostPort.startsWith(QLatin1Char('[')) ? hostPort.indexOf(QLatin1Char(']')) : 0;
        if (bracket < 0)
            return QStringLiteral("its IPv6 host has no closing \"]\"");
        const qsizetype colon = hostPort.indexOf(QLatin1Char(':'), bracket);
        // For a plain host with no colon, left(-1) returns the whole text, so the host is "h"
        // alone with no port.
        pg.host = bracket > 0 ? hostPort.mid(1, bracket - 1) : hostPort.left(colon);
        // For a bracketed host, the "]" must be followed at once by ":" or by the end. For
        // example, "[H]x" is refused.
        const bool portFollows = bracket == 0 || bracket + 1 == (colon < 0 ? hostPort.size() : colon);
        if (pg.host.isEmpty() || !portFollows)
            return QStringLiteral("it names no host (@HOST)");
        if (colon >= 0) {
            bool ok = false;
            // Only 1..65535 is accepted, and the error quotes just the port text.
            const uint port = hostPort.mid(colon + 1).toUInt(&ok);
            if (!ok || port == 0 || port > 65535)
                return QStringLiteral("the port must be 1..65535, not \"%1\"").arg(hostPort.mid(colon + 1));
            pg.port = quint16(port);
        }
        return {};
    }

    // The first line of a file only its owner may read.
    static QString readPassword(const QString &path, QString &password)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("--db-password-file: %1: %2").arg(path, file.errorString());
        // The mode comes from the open handle through fstat, so it describes the file actually
        // read. A directory or device is refused.
        struct stat status {};
        if (::fstat(file.handle(), &status) != 0 || !S_ISREG(status.st_mode))
            return QStringLiteral("--db-password-file: %1 is not a file").arg(path);
        // Any group or other permission bit fails. For example, mode 640 is refused and shown as
        // "0640", padded to four octal digits.
        if (status.st_mode & (S_IRWXG | S_IRWXO))
            return QStringLiteral("--db-password-file: %1 may be read or changed by other users (mode %2); make it its "
                                  "owner's only: chmod 600 %1")
                .arg(path, QString::number(status.st_mode & 07777, 8).rightJustified(4, QLatin1Char('0')));
        // As with the SMTP file, only the first line counts, without CR and LF. An empty first
        // line is an error here.
        password = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        if (password.isEmpty())
            return QStringLiteral("--db-password-file: %1 has no password on its first line").arg(path);
        return {};
    }
};

// --config FILE: "name = value" lines, a switch as "name" alone or
// "name = yes|no"; read into command-line arguments that go before the real
// ones, so that an option given on both wins from the command line (a
// repeatable one gets the file's values and the command line's).
struct ConfigFile {
    // Options the file cannot set: they stop the server or name the file.
    QSet<QString> refused;

    // Empty when the file is good, else the error.
    QString read(const QString &path, const QList<QCommandLineOption> &known, QStringList &out) const
    {
        QFile file(path);
        // The file opens in text mode, and each line is trimmed before use.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QStringLiteral("--config: %1: %2").arg(path, file.errorString());
        int lineNumber = 0;
        QStringList switchesOn;   // a later "name = no" takes back an earlier "name"
        while (!file.atEnd()) {
            ++lineNumber;
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            // Blank lines and lines starting with # are skipped, but lineNumber still counts them,
            // so error positions match the file.
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            // Without "=", equals is -1, so left(-1) keeps the whole line as the name and the
            // value stays empty. The line name = "a b" gives the value a b.
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            const QString name = line.left(equals).trimmed();
            const QString value = equals < 0 ? QString() : unquoted(line.mid(equals + 1).trimmed());
            const auto where = [&] { return QStringLiteral("%1:%2: ").arg(path).arg(lineNumber); };
            // An unknown name or a refused one is reported with the path and line number, as in
            // PATH:7: unknown option "x".
            const QCommandLineOption *option = find(known, name);
            if (!option)
                return where() + QStringLiteral("unknown option \"%1\"").arg(name);
            if (refused.contains(name))
                return where() + QStringLiteral("\"%1\" cannot be set in a configuration file").arg(name);
            // An option with a value name needs "=" and becomes one --name=value argument in file
            // order. A repeatable option can therefore appear on several lines.
            if (!option->valueName().isEmpty()) {
                if (equals < 0)
                    return where() + QStringLiteral("\"%1\" needs a value: %1 = %2").arg(name, option->valueName());
                out << QStringLiteral("--%1=%2").arg(name, value);
            } else if (equals < 0 || isYes(value)) {
                if (!switchesOn.contains(name))
                    switchesOn << name;
            } else if (isNo(value)) {
                switchesOn.removeAll(name);
            } else {
                // Any other value for a switch is an error quoting that value.
                return where() + QStringLiteral("\"%1\" is yes or no, not \"%2\"").arg(name, value);
            }
        }
        // Switches go after all valued options, each once. Since switches take no value, their
        // place does not change the parse.
        for (const QString &name : switchesOn)
            out << QStringLiteral("--") + name;
        return {};
    }

private:
    static const QCommandLineOption *find(const QList<QCommandLineOption> &known, const QString &name)
    {
        // One-letter names are never matched, so -h cannot be set from a file and is reported as
        // unknown.
        for (const QCommandLineOption &option : known)
            if (name.size() > 1 && option.names().contains(name))
                return &option;
        return nullptr;
    }
    static QString unquoted(const QString &value)
    {
        // Only a value that both starts and ends with a double quote loses them. A lone quote
        // character stays as it is.
        const bool quoted = value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
        return quoted ? value.mid(1, value.size() - 2) : value;
    }
    static bool isYes(const QString &value)
    {
        // The comparison ignores case, so YES and True count as yes.
        return QStringList{QStringLiteral("yes"), QStringLiteral("true"), QStringLiteral("1")}.contains(value.toLower());
    }
    static bool isNo(const QString &value)
    {
        return QStringList{QStringLiteral("no"), QStringLiteral("false"), QStringLiteral("0")}.contains(value.toLower());
    }
};

} // namespace

ParsedOptions readServerOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Ravel Otomotiv B2B application server."));
    // help has a short and a long name. ConfigFile refuses the long one, its last name.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version and stop."));
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("Read options from FILE first: a \"name = value\" line each, the "
                                                   "long option names without dashes, a switch as \"name\" alone or "
                                                   "\"name = yes|no\", a repeatable option on several lines, lines "
                                                   "starting with # ignored. The command line overrides the file."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port to listen on (0: any free port)."),
                                  QStringLiteral("N"), QStringLiteral("9090"));
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("SQLite database file, or :memory:, or a PostgreSQL database "
                                               "postgresql://USER@HOST:PORT/NAME (no password in it)."),
                                QStringLiteral("FILE"), QStringLiteral(":memory:"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Fill the demo data set (once per database)."));
    // Repeatable, and each value is checked by parseMachineRegistration after all other options.
    const QCommandLineOption machine(QStringLiteral("register-machine"),
                                     QStringLiteral("Bind a workstation's machine ID to a user of the kind "
                                                    "(MusteriTipi, default 0); prints its login. Repeatable."),
                                     QStringLiteral("ID[:KIND]"));
    const QCommandLineOption idle(QStringLiteral("idle-timeout"),
                                  QStringLiteral("Drop a connection that stays silent this long."),
                                  QStringLiteral("SECONDS"), QStringLiteral("300"));
    const QCommandLineOption outbox(QStringLiteral("outbox"),
                                    QStringLiteral("List the mail requests in the outbox of --db and stop."));
    const QCommandLineOption stocks(QStringLiteral("stocks"),
                                    QStringLiteral("Number of stocks in the demo catalogue (with --demo)."),
                                    QStringLiteral("N"), QStringLiteral("20000"));
    const QCommandLineOption web(QStringLiteral("web-port"),
                                 QStringLiteral("Also serve the firm's web pages and the setup download over HTTP "
                                                "on this port (0: any free port, printed as \"web on PORT\")."),
                                 QStringLiteral("N"));
    const QCommandLineOption setupPackage(QStringLiteral("setup-package"),
                                          QStringLiteral("With --web-port: the client's Debian package (ravel-b2b_*.deb) "
                                                         "that the setup program at /exe/RavelOtoSetup.exe installs."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption throttle(QStringLiteral("login-throttle-ms"),
                                      QStringLiteral("After 3 wrong logins for a machine or from an address, answer its "
                                                     "handshakes this late, doubling up to 16 times as late."),
                                      QStringLiteral("MS"), QStringLiteral("250"));
    const QCommandLineOption searchRows(QStringLiteral("max-search-rows"),
                                        QStringLiteral("Rows a stock search answers at most, the first of its order; "
                                                       "the table says when more matched."),
                                        QStringLiteral("N"), QStringLiteral("20000"));
    const ConnectionOptions connection;
    const SmtpOptions smtp;
    const PostgresOptions postgres;
    // known is the single list of options, used both to register them with the parser and to
    // resolve names in --config.
    const QList<QCommandLineOption> known = QList<QCommandLineOption>{help, version, config, port, db, demo, machine,
                                                                      idle, outbox, stocks, web, setupPackage, throttle,
                                                                      searchRows}
                                            + connection.all() + smtp.all() + postgres.all();
    parser.addOptions(known);

    // The first parse covers the real arguments only, so --help and --version answer before any
    // config file is opened.
    if (!parser.parse(arguments))
        return error(parser.errorText(), parser);
    if (parser.isSet(help))
        return {std::nullopt, parser.helpText(), false};
    if (parser.isSet(version))
        return {std::nullopt, QStringLiteral("ravel-appserver " RAVEL_VERSION), false};
    if (parser.isSet(config)) {
        QStringList fromFile;
        // The refused set holds help, version and config. help's last name is taken because its
        // first is the short h.
        const ConfigFile file{{help.names().constLast(), version.names().constFirst(), config.names().constFirst()}};
        if (const QString why = file.read(parser.value(config), known, fromFile); !why.isEmpty())
            return error(why, parser);
        // Parsing again replaces the first parse's state. arguments.mid(0, 1) keeps the program
        // name first, because parse skips that argument.
        if (!parser.parse(arguments.mid(0, 1) + fromFile + arguments.mid(1)))
            return error(parser.errorText(), parser);
    }
    // The server takes no positional arguments; the first one found is named in the error.
    if (!parser.positionalArguments().isEmpty())
        return error(QStringLiteral("unexpected argument: ") + parser.positionalArguments().first(), parser);

    ServerOptions o;
    ValueReader values(parser);
    // From here on, plain values go through values. Their first error is reported only after the
    // SMTP and PostgreSQL groups, whose own errors return at once.
    values.whole(port, 0, 65535, o.port);
    o.database = parser.value(db);
    // An empty value such as --db= is an error; without --db the default :memory: applies.
    values.require(!o.database.isEmpty(), QStringLiteral("--db needs a file name or :memory:"));
    o.demo = parser.isSet(demo);
    values.whole(stocks, 1, 2000000, o.demoStocks);
    o.listOutbox = parser.isSet(outbox);
    values.seconds(idle, o.idleTimeoutSeconds);
    // 0 is accepted as the throttle delay.
    values.whole(throttle, 0, 60000, o.loginThrottleMs);
    values.whole(searchRows, 1, 1000000, o.maxSearchRows);
    connection.read(parser, values, o);
    // --web-port 0 is valid, so whether it was given is tracked by the optional, not by the
    // number.
    if (parser.isSet(web))
        values.whole(web, 0, 65535, o.webPort.emplace());
    o.setupPackage = parser.value(setupPackage);
    // --setup-package counts as given only when its value is non-empty.
    values.require(o.setupPackage.isEmpty() || o.webPort, QStringLiteral("--setup-package needs --web-port"));
    if (const QString why = smtp.read(parser, values, o); !why.isEmpty())
        return error(why, parser);
    // The PostgreSQL options are read after o.database is set, because they inspect it.
    if (const QString why = postgres.read(parser, values, o); !why.isEmpty())
        return error(why, parser);
    // This is the first value error from any group. For example, a bad --port is reported ahead of
    // a bad --idle-timeout, but after any SMTP or PostgreSQL error returned above.
    if (!values.error().isEmpty())
        return error(values.error(), parser);
    // Each --register-machine is parsed in the given order, and the first bad one ends the parse
    // with its reason.
    for (const QString &text : parser.values(machine)) {
        QString why;
        const auto r = parseMachineRegistration(text, &why);
        if (!r)
            return error(QStringLiteral("--register-machine: ") + why, parser);
        o.registrations.append(*r);
    }
    // On success there are options, no message and a false error flag.
    return {o, {}, false};
}

} // namespace ravel::server
