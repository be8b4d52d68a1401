// The demo web host of ravel-appserver (--web-port) and the process's
// operations: --help, a log line per connection error, graceful stop.
#include "server/web/setupprogram.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>

namespace {

// The real server on an in-memory database; reads the ports it prints.
class Server {
public:
    ~Server()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    bool start(const QStringList &extra, QString *error)
    {
        process.setProgram(QStringLiteral(RAVEL_APPSERVER_PATH));
        process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                                         QStringLiteral(":memory:")}
                             + extra);
        process.start();
        if (!process.waitForStarted(10000)) {
            *error = process.errorString();
            return false;
        }
        const QDeadlineTimer deadline(60000);
        static const QRegularExpression listening(QStringLiteral("listening on (\\d+)"));
        static const QRegularExpression web(QStringLiteral("web on (\\d+)"));
        while (!listening.match(QString::fromUtf8(err)).hasMatch()) {
            if (process.state() != QProcess::Running || deadline.hasExpired()) {
                *error = QStringLiteral("server did not start: ") + QString::fromUtf8(err);
                return false;
            }
            process.waitForReadyRead(200);
            err += process.readAllStandardError();
        }
        port = quint16(listening.match(QString::fromUtf8(err)).captured(1).toUInt());
        webPort = quint16(web.match(QString::fromUtf8(err)).captured(1).toUInt());
        return true;
    }

    QString standardError()
    {
        err += process.readAllStandardError();
        return QString::fromUtf8(err);
    }

    QProcess process;
    QByteArray err;
    quint16 port = 0;
    quint16 webPort = 0;
};

struct Answer {
    int status = 0;
    QByteArray contentType;
    qint64 contentLength = -1;
    QByteArray body;
    QString error;
};

Answer fetch(QNetworkAccessManager &manager, const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(10000);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (reply->hasRawHeader("Content-Length"))
        a.contentLength = reply->rawHeader("Content-Length").toLongLong();
    a.body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError)
        a.error = reply->errorString();
    reply->deleteLater();
    return a;
}

// Waits for the process to end; the exit code, or -1 when it did not end
// normally in time.
int waitForExit(QProcess &process, int ms)
{
    if (!process.waitForFinished(ms) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

} // namespace

class TestServerWeb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pagesShowWhatTheyReceived_data();
    void pagesShowWhatTheyReceived();
    void receivedValuesAreEscaped();
    void setupDownload();
    void unknownAddressIsNotFound();
    void setupProgramRunsSilently_data();
    void setupProgramRunsSilently();
    void helpNamesTheOptions();
    void badWebPortIsRefused();
    void webHostIsOffByDefault();
    void connectionErrorIsLogged();
    void stopSignalEndsGracefully_data();
    void stopSignalEndsGracefully();

private:
    QUrl url(const QString &pathAndQuery) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.webPort).arg(pathAndQuery));
    }

    Server m_server;
    QNetworkAccessManager m_manager;
};

void TestServerWeb::initTestCase()
{
    QString error;
    QVERIFY2(m_server.start({QStringLiteral("--web-port"), QStringLiteral("0")}, &error), qPrintable(error));
    QVERIFY(m_server.webPort != 0);
    QVERIFY(m_server.webPort != m_server.port);
}

void TestServerWeb::pagesShowWhatTheyReceived_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("shown");
    // The client joins the values in without encoding; QUrl encodes the blanks.
    QTest::newRow("home") << QStringLiteral("/") << QStringList{QStringLiteral("Ravel Otomotiv")};
    QTest::newRow("request form")
        << QStringLiteral("/formmailgonder.aspx?carino=0&kullanici= &id=WD-12AB34")
        << QStringList{QStringLiteral("id=\"carino\">0<"), QStringLiteral("id=\"kullanici\"> <"),
                       QStringLiteral("id=\"id\">WD-12AB34<")};
    QTest::newRow("payment page")
        << QStringLiteral("/odemeportal.html?carino=125&sube=MERKEZ&firmasi=ÖZ ŞAHİN OTO LTD. ŞTİ.&bakiye=1.234,56 TL (B)")
        << QStringList{QStringLiteral("id=\"carino\">125<"), QStringLiteral("id=\"sube\">MERKEZ<"),
                       QStringLiteral("id=\"firmasi\">ÖZ ŞAHİN OTO LTD. ŞTİ.<"),
                       QStringLiteral("id=\"bakiye\">1.234,56 TL (B)<")};
    QTest::newRow("payment page without values")
        << QStringLiteral("/odemeportal.html")
        << QStringList{QStringLiteral("id=\"carino\"><"), QStringLiteral("id=\"bakiye\"><")};
}

void TestServerWeb::pagesShowWhatTheyReceived()
{
    QFETCH(QString, address);
    QFETCH(QStringList, shown);
    const Answer a = fetch(m_manager, url(address));
    QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
    QCOMPARE(a.status, 200);
    QVERIFY(a.contentType.startsWith("text/html"));
    QCOMPARE(a.contentLength, a.body.size());
    const QString body = QString::fromUtf8(a.body);
    for (const QString &text : shown)
        QVERIFY2(body.contains(text), qPrintable(text + QStringLiteral(" not in ") + body));
}

void TestServerWeb::receivedValuesAreEscaped()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("carino"), QStringLiteral("1\"><script>alert('x')</script>"));
    query.addQueryItem(QStringLiteral("firmasi"), QStringLiteral("A&B <img src=x onerror=alert(1)>"));
    QUrl address = url(QStringLiteral("/odemeportal.html"));
    address.setQuery(query.query(QUrl::FullyEncoded).replace("&B", "%26B"), QUrl::StrictMode);
    const Answer a = fetch(m_manager, address);
    QCOMPARE(a.status, 200);
    const QString body = QString::fromUtf8(a.body);
    QVERIFY(!body.contains(QStringLiteral("<script>")));
    QVERIFY(!body.contains(QStringLiteral("<img")));
    QVERIFY2(body.contains(QStringLiteral("id=\"carino\">1&quot;&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;<")),
             qPrintable(body));
    QVERIFY(body.contains(QStringLiteral("id=\"firmasi\">A&amp;B &lt;img src=x onerror=alert(1)&gt;<")));
}

void TestServerWeb::setupDownload()
{
    const Answer a = fetch(m_manager, url(QStringLiteral("/exe/RavelOtoSetup.exe")));
    QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
    QCOMPARE(a.status, 200);
    QVERIFY(a.contentLength > 0);   // the client's progress needs the length
    QCOMPARE(a.contentLength, a.body.size());
    QCOMPARE(a.body, ravel::server::setupProgram());
    QVERIFY(a.body.startsWith("#!/bin/sh\n"));
}

void TestServerWeb::unknownAddressIsNotFound()
{
    const Answer a = fetch(m_manager, url(QStringLiteral("/exe/Eski<Setup>.exe")));
    QCOMPARE(a.status, 404);
    QVERIFY(!a.body.contains("<Setup>"));
}

void TestServerWeb::setupProgramRunsSilently_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("installs");
    QTest::newRow("/silent") << QStringList{QStringLiteral("/silent")} << true;
    QTest::newRow("/silent after others") << QStringList{QStringLiteral("/x"), QStringLiteral("/silent")} << true;
    QTest::newRow("no argument") << QStringList{} << false;
    QTest::newRow("/SILENT is another argument") << QStringList{QStringLiteral("/SILENT")} << false;
}

void TestServerWeb::setupProgramRunsSilently()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, installs);
    // Started the way the self-update starts it: the downloaded file itself.
    QTemporaryDir dir;
    const Answer a = fetch(m_manager, url(QStringLiteral("/exe/RavelOtoSetup.exe")));
    const QString program = dir.filePath(QStringLiteral("RavelOtoSetup.exe"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(a.body);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    const QString log = dir.filePath(QStringLiteral("setup.log"));

    QProcess setup;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RAVEL_SETUP_LOG"), log);
    setup.setProcessEnvironment(env);
    setup.start(program, arguments);
    QCOMPARE(waitForExit(setup, 10000), 0);
    const QString out = QString::fromUtf8(setup.readAllStandardOutput());
    QFile logFile(log);
    const bool logged = logFile.open(QIODevice::ReadOnly)
                        && QString::fromUtf8(logFile.readAll()).contains(QLatin1String(ravel::server::kSetupSilentLine));
    QCOMPARE(out.contains(QLatin1String(ravel::server::kSetupSilentLine)), installs);
    QCOMPARE(logged, installs);
}

void TestServerWeb::helpNamesTheOptions()
{
    QProcess help;
    help.start(QStringLiteral(RAVEL_APPSERVER_PATH), {QStringLiteral("--help")});
    QCOMPARE(waitForExit(help, 20000), 0);
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    for (const char *option : {"--port", "--db", "--demo", "--register-machine", "--web-port", "--help"})
        QVERIFY2(text.contains(QLatin1String(option)), option);
}

void TestServerWeb::badWebPortIsRefused()
{
    QProcess bad;
    bad.start(QStringLiteral(RAVEL_APPSERVER_PATH), {QStringLiteral("--web-port"), QStringLiteral("70000")});
    QCOMPARE(waitForExit(bad, 20000), 2);
    QVERIFY(bad.readAllStandardError().contains("--web-port must be 0..65535"));
}

void TestServerWeb::webHostIsOffByDefault()
{
    Server plain;
    QString error;
    QVERIFY2(plain.start({}, &error), qPrintable(error));
    QVERIFY(!plain.standardError().contains(QLatin1String("web on")));
}

void TestServerWeb::connectionErrorIsLogged()
{
    // A frame header announcing 4 GB is refused unread, and logged.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), m_server.port);
    QVERIFY(socket.waitForConnected(5000));
    socket.write(QByteArray("\xff\xff\xff\xff", 4));
    QVERIFY(socket.waitForBytesWritten(5000));
    const QDeadlineTimer deadline(10000);
    while (!m_server.standardError().contains(QStringLiteral("connection 127.0.0.1:%1").arg(socket.localPort()))
           && !deadline.hasExpired())
        m_server.process.waitForReadyRead(100);
    const QString log = m_server.standardError();
    QVERIFY2(log.contains(QStringLiteral("connection 127.0.0.1:%1: request of 4294967295 bytes refused")
                              .arg(socket.localPort())),
             qPrintable(log));
}

void TestServerWeb::stopSignalEndsGracefully_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestServerWeb::stopSignalEndsGracefully()
{
    QFETCH(int, signalNumber);
    Server server;
    QString error;
    QVERIFY2(server.start({QStringLiteral("--web-port"), QStringLiteral("0")}, &error), qPrintable(error));
    // A connected client that sends nothing would hold its thread for the
    // whole idle time-out (300 s); the stop must not wait for it.
    QTcpSocket client;
    client.connectToHost(QStringLiteral("127.0.0.1"), server.port);
    QVERIFY(client.waitForConnected(5000));
    QTest::qWait(200);

    ::kill(pid_t(server.process.processId()), signalNumber);
    QCOMPARE(waitForExit(server.process, 20000), 0);
    QVERIFY(server.standardError().contains(QLatin1String("stopped")));
    QVERIFY(client.state() == QAbstractSocket::UnconnectedState || client.waitForDisconnected(5000));

    QTcpSocket late;
    late.connectToHost(QStringLiteral("127.0.0.1"), server.port);
    QVERIFY(!late.waitForConnected(2000));
}

QTEST_MAIN(TestServerWeb)
#include "test_server_web.moc"
