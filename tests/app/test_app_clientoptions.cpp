/*
 * Checks the client's address and command-line parsing through data-driven Qt test rows.
 * parseHostPort splits a host with an optional port and an optional http or https scheme into
 * host, port and a rebuilt address. parseClientOptions fills a ClientOptions from the program name
 * and the arguments, laid over the RAVEL_ environment variables, and reports its first refusal as
 * text. The help and version texts are checked against the options the parser takes.
 */
#include "app/clientoptions.h"

#include <QRegularExpression>
#include <QTest>

using namespace ravel;

class ClientOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void hostPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("address");
        // The fallback port 9090 comes from hostPort's call, so a bare name such as srv.example
        // becomes srv.example:9090.
        QTest::newRow("name") << "srv.example" << true << "srv.example" << 9090 << "srv.example:9090";
        QTest::newRow("name and port") << "srv:1234" << true << "srv" << 1234 << "srv:1234";
        QTest::newRow("scheme") << "http://localhost:8080/" << true << "localhost" << 8080
                                << "http://localhost:8080";
        QTest::newRow("scheme, no port") << "HTTPS://web" << true << "web" << 9090 << "https://web:9090";
        // An ftp scheme, the port 99999, a missing host and blank text are each refused.
        QTest::newRow("other scheme") << "ftp://web" << false << "" << 0 << "";
        QTest::newRow("bad port") << "srv:99999" << false << "" << 0 << "";
        QTest::newRow("no host") << ":80" << false << "" << 0 << "";
        QTest::newRow("empty") << "  " << false << "" << 0 << "";
    }
    void hostPort()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        HostPort hp;
        QCOMPARE(parseHostPort(text, 9090, &hp), ok);
        // Refused rows carry only placeholder host, port and address values, so those columns are
        // fetched only after a successful parse.
        if (!ok)
            return;
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, address);
        QCOMPARE(hp.host, host);
        QCOMPARE(hp.port, port);
        QCOMPARE(hp.address(), address);
    }

    void optionsOverrideEnvironment()
    {
        qputenv("RAVEL_HOST", "envhost:7000");
        qputenv("RAVEL_WEB_HOST", "http://envweb:81");
        ClientOptions o;
        QString error;
        // Arguments override the environment piece by piece: --port 7100 keeps envhost from
        // RAVEL_HOST but replaces its 7000, and RAVEL_WEB_HOST is used unchanged because no
        // --web-host is given.
        QVERIFY(parseClientOptions({"ravel-b2b", "--port", "7100"}, &o, &error));
        QCOMPARE(o.service.host, QString("envhost"));
        QCOMPARE(o.service.port, 7100);
        QCOMPARE(o.webHost.address(), QString("http://envweb:81"));

        ClientOptions p;
        QVERIFY(parseClientOptions({"ravel-b2b", "--host", "cli", "--download-host", "dl:8000"}, &p, &error));
        // --host replaces the environment's whole "host:port".
        QCOMPARE(p.service.text(), QString("cli:9090"));
        QCOMPARE(p.downloadHost.text(), QString("dl:8000"));
        // The variables are cleared here so that the later parses and tests in this process see no
        // environment values.
        qunsetenv("RAVEL_HOST");
        qunsetenv("RAVEL_WEB_HOST");

        ClientOptions q;
        // An option given last with no value fails, and an unknown option's name appears in the
        // error text.
        QVERIFY(!parseClientOptions({"ravel-b2b", "--port"}, &q, &error));
        QVERIFY(!parseClientOptions({"ravel-b2b", "--bogus"}, &q, &error));
        QVERIFY(error.contains("--bogus"));
    }

    // The refusal names the first argument at fault as it was typed.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("value missing") << QStringList{"--host", "a", "--port"} << "--port bir değer bekliyor";
        // The unknown option is named even though the later --port has no value, because the first
        // fault is the one reported.
        QTest::newRow("unknown option") << QStringList{"--bogus=3", "--port"} << "Bilinmeyen seçenek: --bogus=3";
        QTest::newRow("letters after one dash") << QStringList{"-xyz"} << "Bilinmeyen seçenek: -xyz";
        QTest::newRow("plain word first") << QStringList{"foo", "--bogus"} << "Bilinmeyen seçenek: foo";
        QTest::newRow("unknown option first") << QStringList{"--bogus", "foo"} << "Bilinmeyen seçenek: --bogus";
        // A bare "--" is treated as an unknown option, not as an end-of-options marker.
        QTest::newRow("end of options") << QStringList{"--", "x"} << "Bilinmeyen seçenek: --";
        QTest::newRow("value on a switch") << QStringList{"--print-machine-id=1"}
                                           << "Bilinmeyen seçenek: --print-machine-id=1";
        QTest::newRow("value on help") << QStringList{"--help=1"} << "Bilinmeyen seçenek: --help=1";
        QTest::newRow("value on version") << QStringList{"--port", "1", "--version=2"}
                                          << "Bilinmeyen seçenek: --version=2";
        QTest::newRow("bad port") << QStringList{"--port", "-5"} << "Geçersiz port: -5";
        QTest::newRow("bad web host") << QStringList{"--web-host", "ftp://x"} << "Geçersiz web adresi: ftp://x";
        QTest::newRow("bad download host") << QStringList{"--download-host", ":80"}
                                           << "Geçersiz indirme adresi: :80";
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        ClientOptions o;
        QString why;
        // The program name goes first, as in a real argument list, and the expected texts are the
        // parser's messages word for word.
        QVERIFY(!parseClientOptions(QStringList{"ravel-b2b"} + arguments, &o, &why));
        QCOMPARE(why, error);
    }

    // --help and --version stop the program before anything else; the help
    // names every option the parser takes.
    void helpAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("version");
        QTest::newRow("--help") << QStringList{"--help"} << true << false;
        QTest::newRow("-h") << QStringList{"-h"} << true << false;
        QTest::newRow("--version") << QStringList{"--version"} << false << true;
        QTest::newRow("with other options") << QStringList{"--host", "h", "--version"} << false << true;
        QTest::newRow("neither") << QStringList{"--host", "h"} << false << false;
    }
    void helpAndVersion()
    {
        QFETCH(QStringList, arguments);
        ClientOptions o;
        QString error;
        QVERIFY2(parseClientOptions(QStringList{"ravel-b2b"} + arguments, &o, &error), qPrintable(error));
        // QTEST compares the parsed flag with the current row's column of that name.
        QTEST(o.showHelp, "help");
        QTEST(o.showVersion, "version");
    }
    void helpNamesEveryOption()
    {
        const QString help = clientHelpText();
        for (const char *option : {"--host", "--port", "--web-host", "--download-host", "--print-machine-id", "--help",
                                   "--version", "RAVEL_DOWNLOAD_HOST"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
        // The version text must be exactly the program name followed by a three-part numeric
        // version.
        QVERIFY(QRegularExpression("^ravel-b2b \\d+\\.\\d+\\.\\d+$").match(clientVersionText()).hasMatch());
    }

    void valueMayLookLikeAnOption()
    {
        ClientOptions o;
        QString error;
        // An option that takes a value consumes the next argument whatever it looks like, so
        // --host takes "--port" as its host and the default port 9090 is appended to it.
        QVERIFY(parseClientOptions({"ravel-b2b", "--print-machine-id", "--host", "--port"}, &o, &error));
        QVERIFY(o.printMachineId);
        QCOMPARE(o.service.text(), QString("--port:9090"));
    }
};

QTEST_GUILESS_MAIN(ClientOptionsTest)
#include "test_app_clientoptions.moc"
