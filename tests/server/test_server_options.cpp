// The storage options of ravel-appserver: --db as a SQLite file or a
// PostgreSQL address (never with a password in it), --db-password-file
// (its owner's only), --db-pool and --copy-to, read in-process; and the real server
// refusing a PostgreSQL --db at start while it has no such storage, without
// making a SQLite file in its place; --config FILE under the command line.

#include "appserverprocess.h"
#include "server/serveroptions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using ravel::server::ParsedOptions;
using ravel::server::readServerOptions;
using ravel::server::ServerOptions;

namespace {

// readServerOptions reads a full command line whose first entry is the program name, so the name
// is put in front of each test's arguments.
ParsedOptions read(const QStringList &arguments)
{
    return readServerOptions(QStringList{QStringLiteral("ravel-appserver")} + arguments);
}

} // namespace

class TestServerOptions : public QObject {
    Q_OBJECT

private slots:
    // All tests share this one temporary directory for their password, configuration and working
    // files.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Whatever is not a postgresql:// address stays a SQLite file, as given.
    void sqliteDatabaseIsKept_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("database");
        // With no --db at all, the database is :memory:.
        QTest::newRow("default") << QStringList{} << QStringLiteral(":memory:");
        QTest::newRow("in memory") << QStringList{"--db", ":memory:"} << QStringLiteral(":memory:");
        QTest::newRow("a file") << QStringList{"--db", "/var/lib/ravel/ravel.db"} << QStringLiteral("/var/lib/ravel/ravel.db");
        // Only the scheme followed by two slashes makes an address. A name that merely begins with
        // postgresql, or has a single slash after the colon, stays a file path.
        QTest::newRow("a file named postgresql") << QStringList{"--db", "postgresql.db"} << QStringLiteral("postgresql.db");
        QTest::newRow("a folder named postgresql:") << QStringList{"--db", "postgresql:/x.db"} << QStringLiteral("postgresql:/x.db");
    }
    void sqliteDatabaseIsKept()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, database);
        const ParsedOptions parsed = read(arguments);
        QVERIFY2(parsed.options, qPrintable(parsed.message));
        QCOMPARE(parsed.options->database, database);
        QVERIFY(!parsed.options->postgres);
    }

    void postgresAddressIsRead_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::newRow("full") << "postgresql://ravel@db.example:6432/bayi" << "ravel" << "db.example" << 6432 << "bayi";
        // With no port in the address, 5432 is used.
        QTest::newRow("default port") << "postgresql://ravel@10.0.0.5/bayi" << "ravel" << "10.0.0.5" << 5432 << "bayi";
        QTest::newRow("short scheme, any case") << "POSTGRES://ravel@127.0.0.1:1/b" << "ravel" << "127.0.0.1" << 1 << "b";
        // The brackets around an IPv6 host are dropped, and the port after them is still read.
        QTest::newRow("IPv6 host") << "postgresql://ravel@[::1]:65535/bayi" << "ravel" << "::1" << 65535 << "bayi";
        // The user and the database name are percent-decoded; the bytes %C5%9F read as UTF-8 give
        // ş.
        QTest::newRow("percent-encoded") << "postgresql://ravel%40x@h/ba%C5%9F" << "ravel@x" << "h" << 5432
                                         << QStringLiteral("baş");
    }
    void postgresAddressIsRead()
    {
        QFETCH(QString, address);
        const ParsedOptions parsed = read({QStringLiteral("--db"), address});
        QVERIFY2(parsed.options, qPrintable(parsed.message));
        QVERIFY(parsed.options->postgres);
        const ServerOptions::Postgres &pg = *parsed.options->postgres;
        QTEST(pg.user, "user");
        QTEST(pg.host, "host");
        QTEST(int(pg.port), "port");
        QTEST(pg.database, "database");
        // Without --db-pool the pool is 4, and without --db-password-file there is no password.
        QCOMPARE(pg.pool, 4);
        QVERIFY(pg.password.isEmpty());
    }

    // The copy's target is read like a PostgreSQL --db; the server itself
    // stays on the SQLite file it copies from.
    void copyTargetIsRead()
    {
        const ParsedOptions parsed = read({QStringLiteral("--db"), QStringLiteral("/var/lib/ravel/ravel.db"),
                                           QStringLiteral("--copy-to"), QStringLiteral("postgresql://ravel@[::1]:6432/bayi")});
        QVERIFY2(parsed.options, qPrintable(parsed.message));
        // --copy-to fills copyTo only. postgres stays empty, so the server runs on the file given
        // to --db.
        QVERIFY(!parsed.options->postgres);
        QCOMPARE(parsed.options->database, QStringLiteral("/var/lib/ravel/ravel.db"));
        QVERIFY(parsed.options->copyTo);
        QCOMPARE(parsed.options->copyTo->user, QStringLiteral("ravel"));
        QCOMPARE(parsed.options->copyTo->host, QStringLiteral("::1"));
        QCOMPARE(parsed.options->copyTo->port, 6432);
        QCOMPARE(parsed.options->copyTo->database, QStringLiteral("bayi"));
    }

    void badStorageOptionsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // Each address error begins with this form, followed by the reason. The test compares the
        // beginning only, so more text may follow.
        const QString form = QStringLiteral("--db must be postgresql://USER@HOST:PORT/NAME: ");
        QTest::newRow("no user") << QStringList{"--db", "postgresql://db.example:5432/bayi"} << form + "it names no user";
        QTest::newRow("no host") << QStringList{"--db", "postgresql://ravel@:5432/bayi"} << form + "it names no host";
        QTest::newRow("no database") << QStringList{"--db", "postgresql://ravel@db.example:5432"}
                                     << form + "it names no database";
        QTest::newRow("empty database") << QStringList{"--db", "postgresql://ravel@db.example:5432/"}
                                        << form + "it names no database";
        // Port 0, a port above 65535 and a port that is not a number all give the same range
        // message.
        QTest::newRow("port 0") << QStringList{"--db", "postgresql://ravel@h:0/bayi"} << form + "the port must be 1..65535";
        QTest::newRow("port above 65535") << QStringList{"--db", "postgresql://ravel@h:65536/bayi"}
                                          << form + "the port must be 1..65535";
        QTest::newRow("port not a number") << QStringList{"--db", "postgresql://ravel@h:pg/bayi"}
                                           << form + "the port must be 1..65535";
        QTest::newRow("unclosed IPv6") << QStringList{"--db", "postgresql://ravel@[::1:5432/bayi"} << form + "its IPv6 host has no closing";
        // A query part after the database name is refused, not ignored.
        QTest::newRow("parameters") << QStringList{"--db", "postgresql://ravel@h/bayi?sslmode=disable"}
                                    << form + "the address takes no parameters";
        // The pool size must lie in 1..64; the passwordFile test shows that 64 itself is accepted.
        QTest::newRow("pool 0") << QStringList{"--db", "postgresql://ravel@h/bayi", "--db-pool", "0"}
                                << "--db-pool must be 1..64";
        QTest::newRow("pool 65") << QStringList{"--db", "postgresql://ravel@h/bayi", "--db-pool", "65"}
                                 << "--db-pool must be 1..64";
        QTest::newRow("pool with SQLite") << QStringList{"--db", "x.db", "--db-pool", "8"}
                                          << "--db-pool needs --db postgresql://";
        // The file exists, but it is refused anyway, because --db is not a PostgreSQL address.
        QTest::newRow("password file with SQLite") << QStringList{"--db-password-file", "/etc/hostname"}
                                                   << "--db-password-file needs --db postgresql://";
        // A password file that cannot be read is reported by option and path.
        QTest::newRow("missing password file")
            << QStringList{"--db", "postgresql://ravel@h/bayi", "--db-password-file", "/nonexistent/pw"}
            << "--db-password-file: /nonexistent/pw";
        const QString target = QStringLiteral("postgresql://ravel@h/bayi");
        QTest::newRow("copy from PostgreSQL") << QStringList{"--db", target, "--copy-to", "postgresql://ravel@h/other"}
                                              << "--copy-to needs --db FILE";
        // Without --db the source is :memory:, which is not a file, so the copy is refused.
        QTest::newRow("copy from memory") << QStringList{"--copy-to", target} << "--copy-to needs --db FILE";
        QTest::newRow("copy to SQLite") << QStringList{"--db", "x.db", "--copy-to", "y.db"}
                                        << "--copy-to must be a PostgreSQL database";
        // The copy target gets the same address checks as --db, reported under its own option
        // name.
        QTest::newRow("copy to no user") << QStringList{"--db", "x.db", "--copy-to", "postgresql://h/bayi"}
                                         << "--copy-to must be postgresql://USER@HOST:PORT/NAME: it names no user";
        // A PostgreSQL --copy-to does not allow a pool; --db-pool still needs --db itself to be
        // PostgreSQL.
        QTest::newRow("copy with a pool") << QStringList{"--db", "x.db", "--copy-to", target, "--db-pool", "2"}
                                          << "--db-pool needs --db postgresql://";
    }
    void badStorageOptionsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const ParsedOptions parsed = read(arguments);
        // A refusal yields no options and is marked as an error, unlike the --version answer.
        QVERIFY(!parsed.options);
        QVERIFY(parsed.isError);
        QVERIFY2(parsed.message.startsWith(message), qPrintable(parsed.message));
    }

    // The command line shows in every user's process list: a password in
    // the address is refused and its text appears nowhere in the answer.
    void passwordInTheAddressIsRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("user and password") << QStringLiteral("postgresql://ravel:Gizli-Şifre@h:5432/bayi");
        // A password with an empty user is still refused as a password.
        QTest::newRow("empty user") << QStringLiteral("postgresql://:Gizli-Şifre@h/bayi");
        // A slash inside the password does not let the rest be taken as the database name.
        QTest::newRow("slash in the password") << QStringLiteral("postgresql://ravel:Gizli/Şifre@h/bayi");
        // This address also lacks a host and a database, yet the password is what the message must
        // name.
        QTest::newRow("otherwise broken") << QStringLiteral("postgres://ravel:Gizli-Şifre@/");
    }
    void passwordInTheAddressIsRefused()
    {
        QFETCH(QString, address);
        const ParsedOptions parsed = read({QStringLiteral("--db"), address});
        QVERIFY(!parsed.options);
        // The message must send the user to the two places a password may come from instead.
        QVERIFY2(parsed.message.contains(QLatin1String("a password in the address is refused"))
                     && parsed.message.contains(QLatin1String("--db-password-file"))
                     && parsed.message.contains(QLatin1String("PGPASSFILE")),
                 qPrintable(parsed.message));
        // The password's text must not be echoed in the message.
        QVERIFY(!parsed.message.contains(QLatin1String("Gizli")));
    }

    void passwordFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("mode");
        // An empty password marks a row that must be refused; message then holds the text expected
        // in the refusal.
        QTest::addColumn<QString>("password");   // empty: refused
        QTest::addColumn<QString>("message");
        // Only the first line counts, and its CR LF ending is not part of the password.
        QTest::newRow("first line, owner only") << QByteArray("Gizli şifre\r\nsecond line\n") << 0600
                                                << QStringLiteral("Gizli şifre") << QString();
        QTest::newRow("no line end, read-only") << QByteArray("s3cret") << 0400 << QStringLiteral("s3cret") << QString();
        // The refusal prints the file's mode in octal.
        QTest::newRow("readable by the group") << QByteArray("s3cret\n") << 0640 << QString()
                                               << QStringLiteral("may be read or changed by other users (mode 0640)");
        QTest::newRow("readable by everyone") << QByteArray("s3cret\n") << 0644 << QString()
                                              << QStringLiteral("may be read or changed by other users (mode 0644)");
        QTest::newRow("writable by the group") << QByteArray("s3cret\n") << 0620 << QString()
                                               << QStringLiteral("may be read or changed by other users (mode 0620)");
        // An empty first line is refused even though a later line has text.
        QTest::newRow("empty first line") << QByteArray("\ns3cret\n") << 0600 << QString()
                                          << QStringLiteral("has no password on its first line");
        QTest::newRow("empty file") << QByteArray() << 0600 << QString() << QStringLiteral("has no password on its first line");
    }
    void passwordFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        QFETCH(QString, password);
        QFETCH(QString, message);
        // Each row writes its own file, named from the row's tag with dashes for spaces. A file
        // left at 0400 by one row is therefore never reopened for writing by another.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        QFile::Permissions permissions;
        // Only the owner's read and write bits, the group's read and write bits, and the others'
        // read bit are turned into Qt permissions; these are the only bits the rows set.
        for (const auto &[bit, permission] : {std::pair{0400, QFileDevice::ReadOwner}, std::pair{0200, QFileDevice::WriteOwner},
                                              std::pair{0040, QFileDevice::ReadGroup}, std::pair{0020, QFileDevice::WriteGroup},
                                              std::pair{0004, QFileDevice::ReadOther}})
            if (mode & bit)
                permissions |= permission;
        // The permissions are set after the file is written and closed, so a read-only row can
        // still be given its content first.
        QVERIFY(file.setPermissions(permissions));

        // --db-pool 64 is passed as well, so an accepted file also shows that the pool's upper
        // bound is allowed.
        const ParsedOptions parsed = read({QStringLiteral("--db"), QStringLiteral("postgresql://ravel@h/bayi"),
                                           QStringLiteral("--db-password-file"), path, QStringLiteral("--db-pool"),
                                           QStringLiteral("64")});
        if (password.isEmpty()) {
            QVERIFY(!parsed.options);
            QVERIFY2(parsed.message.startsWith(QStringLiteral("--db-password-file: ") + path) && parsed.message.contains(message),
                     qPrintable(parsed.message));
            // A refused file's content must not appear in the message.
            QVERIFY(!parsed.message.contains(QLatin1String("s3cret")));
            return;
        }
        QVERIFY2(parsed.options, qPrintable(parsed.message));
        QCOMPARE(parsed.options->postgres->password, password);
        QCOMPARE(parsed.options->postgres->pool, 64);
    }

    // A PostgreSQL database that cannot be reached stops the server at
    // start with the reason, and it never falls back to a SQLite file of
    // that name.
    void serverStopsWhenItsPostgresIsNotThere()
    {
        QProcess server;
        // The server runs in the temporary directory, so any SQLite file it made from the address
        // would appear there.
        server.setWorkingDirectory(m_dir.path());
        server.start(ravel::test::AppServerProcess::binary(),
                     {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                      QStringLiteral("postgresql://ravel@127.0.0.1:1/bayi")});
        // waitForFinished gives the server up to 30 seconds to give up and exit.
        QVERIFY(server.waitForFinished(30000));
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        // A normal exit with code 1 means the server stopped on purpose rather than crashing.
        QCOMPARE(server.exitCode(), 1);
        const QString error = QString::fromUtf8(server.readAllStandardError());
        QVERIFY2(error.contains(QStringLiteral("Veritabanına bağlanılamadı")), qPrintable(error));
        // The server must never report that it is listening.
        QVERIFY(!server.readAllStandardOutput().contains("listening"));
        // Hidden entries are listed too, and none may carry postgresql in its name.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)
                     .filter(QStringLiteral("postgresql")),
                 QStringList());
    }

    // --config FILE: the file's options under the command line's; a
    // repeatable option collects both.
    void configFileUnderCommandLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QStringList>("machines");
        // The sample has a comment line, spaces around the key and value, a blank line, a bare
        // switch, and both a plain and a quoted value.
        const QByteArray sample = "# the service's options\n"
                                  "port = 9191\n"
                                  "  db = /var/lib/ravel/ravel.db  \n"
                                  "\n"
                                  "demo\n"
                                  "register-machine = A-1:2\n"
                                  "register-machine=\"B 2\"\n";
        // From A-1:2 only A-1 becomes the machine id, and the quotes around B 2 are removed.
        QTest::newRow("file alone") << sample << QStringList{} << 9191 << "/var/lib/ravel/ravel.db" << true
                                    << QStringList{"A-1", "B 2"};
        // The --db=VALUE form works on the command line as well, and both given values win over
        // the file's.
        QTest::newRow("command line wins") << sample << QStringList{"--port", "7000", "--db=:memory:"} << 7000
                                           << ":memory:" << true << QStringList{"A-1", "B 2"};
        // The file's registrations come first, then the command line's.
        QTest::newRow("repeated option adds") << sample << QStringList{"--register-machine", "C"} << 9191
                                              << "/var/lib/ravel/ravel.db" << true << QStringList{"A-1", "B 2", "C"};
        // For a key repeated in the file, the last line wins: demo ends as no and port as 2.
        QTest::newRow("switch off, last line wins") << QByteArray("demo = yes\ndemo = no\nport = 1\nport = 2\n")
                                                    << QStringList{} << 2 << ":memory:" << false << QStringList{};
        // Without a port in the file or on the command line, the port is 9090.
        QTest::newRow("switch on from the command line") << QByteArray("demo = false\n") << QStringList{"--demo"}
                                                         << 9090 << ":memory:" << true << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QStringList{} << 9090 << ":memory:" << false << QStringList{};
    }
    void configFileUnderCommandLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, arguments);
        const QString path = writeConfig(file);
        // --config is given first, yet the rest of the command line still wins over the file.
        const ParsedOptions parsed = read(QStringList{QStringLiteral("--config"), path} + arguments);
        QVERIFY2(parsed.options, qPrintable(parsed.message));
        QTEST(int(parsed.options->port), "port");
        QTEST(parsed.options->database, "database");
        QTEST(parsed.options->demo, "demo");
        QStringList machines;
        for (const auto &r : parsed.options->registrations)
            machines << r.machineId;
        QTEST(machines, "machines");
    }

    // A bad file stops the server with its name and line; its values are
    // checked like the command line's.
    void badConfigFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        // The line number counts the comment line, so prot on the third line is reported at :3.
        QTest::newRow("unknown option") << QByteArray("port = 1\n# x\nprot = 2\n") << ":3: unknown option \"prot\"";
        // Keys are taken as written; leading dashes are not stripped.
        QTest::newRow("dashes kept") << QByteArray("--port = 1\n") << ":1: unknown option \"--port\"";
        // A one-letter key is refused; the file takes only option names.
        QTest::newRow("one-letter name") << QByteArray("h\n") << ":1: unknown option \"h\"";
        QTest::newRow("value missing") << QByteArray("db\n") << ":1: \"db\" needs a value: db = FILE";
        // A switch takes only yes or no; the earlier rows show true and false accepted as well.
        QTest::newRow("switch with a value") << QByteArray("demo = 2\n") << ":1: \"demo\" is yes or no, not \"2\"";
        QTest::newRow("config in the file") << QByteArray("config = /etc/x\n") << ":1: \"config\" cannot be set";
        QTest::newRow("help in the file") << QByteArray("help\n") << ":1: \"help\" cannot be set";
        // A value from the file is checked like the same value on the command line, with the
        // command line's message.
        QTest::newRow("bad value") << QByteArray("port = 70000\n") << "--port must be 0..65535, not \"70000\"";
        // A line with no key reports an empty name.
        QTest::newRow("no key") << QByteArray("= 3\n") << ":1: unknown option \"\"";
    }
    void badConfigFileIsRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        const ParsedOptions parsed = read({QStringLiteral("--config"), writeConfig(file)});
        QVERIFY(!parsed.options);
        QVERIFY(parsed.isError);
        QVERIFY2(parsed.message.contains(error), qPrintable(parsed.message));
    }

    void missingConfigFileIsRefused()
    {
        const QString path = m_dir.filePath(QStringLiteral("absent.conf"));
        // An earlier valid option does not keep a missing --config file from being refused.
        const ParsedOptions parsed = read({QStringLiteral("--port"), QStringLiteral("1"), QStringLiteral("--config"), path});
        QVERIFY(!parsed.options);
        QVERIFY(parsed.isError);
        QVERIFY2(parsed.message.startsWith(QStringLiteral("--config: ") + path + QStringLiteral(": ")),
                 qPrintable(parsed.message));
    }

    // --version and --help stop before the file is read.
    void versionNeedsNoConfigFile()
    {
        // --version comes after --config, yet the absent file is never opened.
        const ParsedOptions parsed = read({QStringLiteral("--config"), m_dir.filePath(QStringLiteral("absent.conf")),
                                           QStringLiteral("--version")});
        QVERIFY(!parsed.options);
        // Asking for the version is an answer, not an error, though no options are returned.
        QVERIFY(!parsed.isError);
        QVERIFY2(parsed.message.startsWith(QStringLiteral("ravel-appserver ")), qPrintable(parsed.message));
    }

private:
    // A configuration file of the current test row.
    QString writeConfig(const QByteArray &text)
    {
        // The file is named after the current row's tag, with dashes for spaces and a .conf
        // ending.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))
                                            + QStringLiteral(".conf"));
        QFile file(path);
        // QVERIFY cannot be used in a function that returns a value, so a failed write ends the
        // whole run with qFatal.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Removed with all the files written into it when the test object is destroyed.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestServerOptions)
#include "test_server_options.moc"
