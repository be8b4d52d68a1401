// The demo web host of ravel-appserver (--web-port), its HTTP limits, and
// the process's operations: --help, a log line per connection error,
// graceful stop, a database it may not write refused at start.
#include "server/web/setupprogram.h"

#include <QDeadlineTimer>
#include <QHash>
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
#include <unistd.h>

namespace {

// The real server on an in-memory database; reads the ports it prints.
class Server {
public:
    // Kills a server the test still has running, so a failed check never leaves the child process
    // behind; the 5 s wait reaps it before the QProcess object goes away.
    ~Server()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Starts the server binary with --port 0 and an in-memory database, followed by the caller's
    // extra arguments, and waits up to 60 s for "listening on N" on standard error. On success
    // port and webPort hold the printed ports; on failure *error says why and false comes back.
    // error must not be null.
    bool start(const QStringList &extra, QString *error)
    {
        process.setProgram(QStringLiteral(RAVEL_APPSERVER_PATH));
        // Port 0 asks the system for any free port, which is why the real port is read back from
        // the log below.
        process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                                         QStringLiteral(":memory:")}
                             + extra);
        process.start();
        if (!process.waitForStarted(10000)) {
            *error = process.errorString();
            return false;
        }
        const QDeadlineTimer deadline(60000);
        // Static, so each pattern is built once and shared by every Server instance.
        static const QRegularExpression listening(QStringLiteral("listening on (\\d+)"));
        static const QRegularExpression web(QStringLiteral("web on (\\d+)"));
        // The whole collected standard error is matched each round, because the line may arrive
        // split across several reads.
        while (!listening.match(QString::fromUtf8(err)).hasMatch()) {
            // Gives up once the process has exited or crashed, or after 60 s; the text gathered so
            // far goes into the error.
            if (process.state() != QProcess::Running || deadline.hasExpired()) {
                *error = QStringLiteral("server did not start: ") + QString::fromUtf8(err);
                return false;
            }
            // Blocks at most 200 ms, so the state and deadline checks above run often even while
            // the server prints nothing.
            process.waitForReadyRead(200);
            err += process.readAllStandardError();
        }
        // Reached only after "listening on" matched, so captured(1) holds the digits.
        port = quint16(listening.match(QString::fromUtf8(err)).captured(1).toUInt());
        // Only the text read so far is searched, so a web line printed after the listening line is
        // missed here. Without a match captured(1) is empty and webPort becomes 0; initTestCase
        // and webHostIsOffByDefault depend on that.
        webPort = quint16(web.match(QString::fromUtf8(err)).captured(1).toUInt());
        return true;
    }

    // Appends whatever the server wrote since the last read, so repeated calls see a growing log;
    // err is shared with start().
    QString standardError()
    {
        err += process.readAllStandardError();
        return QString::fromUtf8(err);
    }

    QProcess process;
    // Everything read from the server's standard error so far, kept across start() and
    // standardError().
    QByteArray err;
    // Port of the main listener; 0 until start() succeeds.
    quint16 port = 0;
    // Port of the web host, or 0 when no "web on" line was read.
    quint16 webPort = 0;
};

// The parts of one HTTP reply that the tests compare.
struct Answer {
    int status = 0;
    QByteArray contentType;
    // -1 when the reply had no Content-Length header, so a missing header never equals any body
    // size, not even 0.
    qint64 contentLength = -1;
    QByteArray body;
    // Empty when the request ended without a network error.
    QString error;
};

// Issues a GET and runs a local event loop until the reply finishes or 15 s pass. The 10 s
// transfer time-out aborts a stalled transfer first and ends the reply with an error, so the 15 s
// timer only covers a reply that never finishes.
Answer fetch(QNetworkAccessManager &manager, const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(10000);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The timer uses the loop as its context, so it cannot fire into a later loop after this one
    // is gone.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    // 0 when no HTTP status arrived, for example when the connection was refused.
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (reply->hasRawHeader("Content-Length"))
        a.contentLength = reply->rawHeader("Content-Length").toLongLong();
    a.body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError)
        a.error = reply->errorString();
    // The reply is freed on a later event-loop pass rather than here.
    reply->deleteLater();
    return a;
}

// Waits for the process to end; the exit code, or -1 when it did not end
// normally in time.
int waitForExit(QProcess &process, int ms)
{
    // A crash also yields -1, even though exitCode then holds some value, so callers comparing
    // with 0, 1 or 2 pass only on a real exit.
    if (!process.waitForFinished(ms) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// One response read off a raw connection.
struct RawResponse {
    // 0 when the status line has no second field that parses as a number.
    int status = 0;
    QHash<QByteArray, QByteArray> headers;   // names in lower case
    QByteArray body;
};

// The complete responses at the start of bytes; a HEAD answer has no body
// whatever its Content-Length says.
QList<RawResponse> parseResponses(QByteArray bytes, bool bodiless)
{
    // Works from the front: each round takes one header block and its body off bytes, and stops at
    // the first response that is not yet complete.
    QList<RawResponse> out;
    for (;;) {
        // The blank line ends the headers; while it is absent, what was parsed so far is returned.
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        if (end < 0)
            return out;
        // Splits on '\n' only, so each line keeps its trailing '\r'; trimmed() below removes it.
        const QList<QByteArray> lines = bytes.left(end).split('\n');
        RawResponse r;
        // For "HTTP/1.1 200 OK" the second blank-separated field is 200.
        r.status = lines.first().split(' ').value(1).toInt();
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            // A line without a colon gives colon -1, so the whole line becomes both name and
            // value. A repeated name keeps only its last value, since QHash::insert replaces.
            r.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // A missing or unparsable Content-Length counts as 0.
        const qsizetype length = bodiless ? 0 : r.headers.value("content-length").toLongLong();
        // Example: headers ending at end = 100 with Content-Length 10 need 114 bytes; with fewer
        // the body is still arriving, so the partial response is left out.
        if (bytes.size() < end + 4 + length)
            return out;
        r.body = bytes.mid(end + 4, length);
        bytes.remove(0, end + 4 + length);
        out.append(r);
    }
}

struct RawExchange {
    QList<RawResponse> responses;
    bool closed = false;   // the server ended the connection
};

// Sends raw bytes to the web port and reads until the server closes, or
// until `wanted` responses are in and a moment passed without more.
RawExchange exchange(quint16 port, const QByteArray &request, int wanted = 1, bool bodiless = false)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    RawExchange out;
    // If the connection fails, an empty exchange comes back with closed false, and the callers'
    // size checks then fail.
    if (!socket.waitForConnected(5000))
        return out;
    // Written before the loop; the waits below also flush it.
    socket.write(request);
    QByteArray bytes;
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        // Everything is reparsed each round. Once enough responses are in, only 300 ms more
        // silence is awaited; until then each wait is 1 s, up to the 15 s deadline.
        const bool complete = parseResponses(bytes, bodiless).size() >= wanted;
        if (!socket.waitForReadyRead(complete ? 300 : 1000)) {
            // A failed wait with the socket no longer connected means the server closed; bytes
            // still buffered are kept and closed is set.
            if (socket.state() != QAbstractSocket::ConnectedState) {
                bytes += socket.readAll();
                out.closed = true;
                break;
            }
            // Enough responses plus 300 ms without data: the exchange ends with the connection
            // open and closed false.
            if (complete)
                break;
        }
        bytes += socket.readAll();
    }
    // Parsed once more, over everything that was read.
    out.responses = parseResponses(bytes, bodiless);
    return out;
}

QByteArray get(const QByteArray &target, const QByteArray &method = "GET")
{
    return method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// The peak resident memory of a process in kB (Linux).
qint64 peakMemoryKb(qint64 pid)
{
    // On systems without this per-process status file the open fails and -1 comes back.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The line reads like "VmHWM:   12345 kB"; the first field after the label is the number
        // in kB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    // -1 when the VmHWM line is missing.
    return -1;
}

} // namespace

// Most slots share the one server started in initTestCase; the option, signal and database tests
// start their own processes.
class TestServerWeb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pagesShowWhatTheyReceived_data();
    void pagesShowWhatTheyReceived();
    void receivedValuesAreEscaped();
    void setupDownload();
    void unknownAddressIsNotFound();
    void headAnswersLikeGetWithoutBody();
    void methodsThePagesDoNotServe_data();
    void methodsThePagesDoNotServe();
    void malformedRequestsAreRefused_data();
    void malformedRequestsAreRefused();
    void requestsFollowOneAnotherOnAConnection();
    void bodyPastTheLimitIsRefusedUnread();
    void bigUploadKeepsMemoryBounded();
    void headerPastTheLimitIsRefused();
    void setupProgramRunsSilently_data();
    void setupProgramRunsSilently();
    void helpNamesTheOptions();
    void badWebPortIsRefused();
    void webHostIsOffByDefault();
    void connectionErrorIsLogged();
    void logLineNamesAPeerThatHasGone();
    void connectionOptionsAreChecked_data();
    void connectionOptionsAreChecked();
    void stopSignalEndsGracefully_data();
    void stopSignalEndsGracefully();
    void databaseItMayNotWriteIsRefused_data();
    void databaseItMayNotWriteIsRefused();

private:
    // Joins webPort with the given path and query. The text is passed to QUrl unencoded, so QUrl
    // does any encoding.
    QUrl url(const QString &pathAndQuery) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.webPort).arg(pathAndQuery));
    }

    // Started once in initTestCase and shared by the slots that use it; its destructor kills the
    // process at the end of the run.
    Server m_server;
    // One manager serves every fetch() in the class.
    QNetworkAccessManager m_manager;
};

void TestServerWeb::initTestCase()
{
    QString error;
    // The web host is requested on port 0 as well.
    QVERIFY2(m_server.start({QStringLiteral("--web-port"), QStringLiteral("0")}, &error), qPrintable(error));
    QVERIFY(m_server.webPort != 0);
    // The two listeners must sit on different ports.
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
    // An address that names no account of the books shows what it received.
    QTest::newRow("payment page")
        << QStringLiteral("/odemeportal.html?carino=125&sube=MERKEZ&firmasi=ÖZ ŞAHİN OTO LTD. ŞTİ.&bakiye=1.234,56 TL (B)")
        << QStringList{QStringLiteral("id=\"carino\">125<"), QStringLiteral("id=\"sube\">MERKEZ<"),
                       QStringLiteral("id=\"firmasi\">ÖZ ŞAHİN OTO LTD. ŞTİ.<"),
                       QStringLiteral("id=\"bakiye\">1.234,56 TL (B)<"), QStringLiteral("Cari hesap bulunamadı.")};
    // Without a query each field is shown empty, the span closing straight after its opening tag.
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
    // The declared length must match the bytes actually received.
    QCOMPARE(a.contentLength, a.body.size());
    const QString body = QString::fromUtf8(a.body);
    // Every expected fragment must appear; a failure prints the whole body.
    for (const QString &text : shown)
        QVERIFY2(body.contains(text), qPrintable(text + QStringLiteral(" not in ") + body));
}

void TestServerWeb::receivedValuesAreEscaped()
{
    QUrlQuery query;
    // The values carry quotes, angle brackets, an ampersand and an apostrophe, each of which must
    // come back as an entity.
    query.addQueryItem(QStringLiteral("carino"), QStringLiteral("1\"><script>alert('x')</script>"));
    query.addQueryItem(QStringLiteral("firmasi"), QStringLiteral("A&B <img src=x onerror=alert(1)>"));
    QUrl address = url(QStringLiteral("/odemeportal.html"));
    // Any literal "&B" left in the encoded query becomes %26B, so the server reads "A&B" as one
    // firmasi value rather than splitting it at the ampersand. StrictMode takes the text as
    // already encoded.
    address.setQuery(query.query(QUrl::FullyEncoded).replace("&B", "%26B"), QUrl::StrictMode);
    const Answer a = fetch(m_manager, address);
    QCOMPARE(a.status, 200);
    const QString body = QString::fromUtf8(a.body);
    // No raw tag may survive anywhere in the page.
    QVERIFY(!body.contains(QStringLiteral("<script>")));
    QVERIFY(!body.contains(QStringLiteral("<img")));
    // Expected escapes: " becomes &quot;, > becomes &gt;, < becomes &lt; and ' becomes &#39;.
    QVERIFY2(body.contains(QStringLiteral("id=\"carino\">1&quot;&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;<")),
             qPrintable(body));
    // & becomes &amp;, while blanks and '=' stay as they are.
    QVERIFY(body.contains(QStringLiteral("id=\"firmasi\">A&amp;B &lt;img src=x onerror=alert(1)&gt;<")));
}

void TestServerWeb::setupDownload()
{
    const Answer a = fetch(m_manager, url(QStringLiteral("/exe/RavelOtoSetup.exe")));
    QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
    QCOMPARE(a.status, 200);
    QVERIFY(a.contentLength > 0);   // the client's progress needs the length
    QCOMPARE(a.contentLength, a.body.size());
    // The body must be byte for byte what setupProgram() returns in this test binary.
    QCOMPARE(a.body, ravel::server::setupProgram());
    // A shell script, which is why setupProgramRunsSilently can start the downloaded file
    // directly.
    QVERIFY(a.body.startsWith("#!/bin/sh\n"));
}

void TestServerWeb::unknownAddressIsNotFound()
{
    // The not-found page must not repeat the raw path, angle brackets included.
    const Answer a = fetch(m_manager, url(QStringLiteral("/exe/Eski<Setup>.exe")));
    QCOMPARE(a.status, 404);
    QVERIFY(!a.body.contains("<Setup>"));
}

void TestServerWeb::headAnswersLikeGetWithoutBody()
{
    // A GET first, so its Content-Type can be compared with the HEAD's.
    const RawExchange got = exchange(m_server.webPort, get("/exe/RavelOtoSetup.exe"));
    // bodiless is true, so the parser does not wait for Content-Length bytes that a HEAD never
    // sends.
    const RawExchange head = exchange(m_server.webPort, get("/exe/RavelOtoSetup.exe", "HEAD"), 1, true);
    QCOMPARE(head.responses.size(), 1);
    QCOMPARE(head.responses.first().status, 200);
    // HEAD reports the full length of the setup program while sending no body.
    QCOMPARE(head.responses.first().headers.value("content-length"),
             QByteArray::number(ravel::server::setupProgram().size()));
    QCOMPARE(head.responses.first().headers.value("content-type"), got.responses.value(0).headers.value("content-type"));
    // A HEAD leaves the connection open.
    QVERIFY(!head.closed);
}

void TestServerWeb::methodsThePagesDoNotServe_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("allowed");
    // The two pages with forms take POST as well.
    for (const char *method : {"PUT", "DELETE", "OPTIONS", "PATCH", "TRACE", "PROPFIND"})
        QTest::newRow(method) << get("/odemeportal.html", method) << QByteArray("GET, HEAD, POST");
    // The home page has no form, so POST is refused there.
    QTest::newRow("POST to the home page") << get("/", "POST") << QByteArray("GET, HEAD");
    // CONNECT with an authority target, and below OPTIONS with an asterisk target, both get 405
    // rather than 400.
    QTest::newRow("CONNECT") << QByteArray("CONNECT 127.0.0.1:9090 HTTP/1.1\r\nHost: 127.0.0.1:9090\r\n\r\n")
                             << QByteArray("GET, HEAD");
    QTest::newRow("OPTIONS *") << QByteArray("OPTIONS * HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n") << QByteArray("GET, HEAD");
    // Content-Length 9 matches the nine bytes of "carino=12", so the body is complete.
    QTest::newRow("POST with a small form to the setup")
        << QByteArray("POST /exe/RavelOtoSetup.exe HTTP/1.1\r\nHost: x\r\nContent-Length: 9\r\n\r\ncarino=12")
        << QByteArray("GET, HEAD");
}

void TestServerWeb::methodsThePagesDoNotServe()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, allowed);
    const RawExchange answer = exchange(m_server.webPort, request);
    QCOMPARE(answer.responses.size(), 1);
    const RawResponse &r = answer.responses.first();
    QCOMPARE(r.status, 405);
    QCOMPARE(r.headers.value("allow"), allowed);
    // The refusal must not be the home page.
    QVERIFY(!r.body.contains("Ravel Otomotiv"));
}

void TestServerWeb::malformedRequestsAreRefused_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::newRow("no Host") << QByteArray("GET / HTTP/1.1\r\n\r\n") << 400;
    QTest::newRow("two Hosts") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n") << 400;
    QTest::newRow("extra blank in request line") << QByteArray("GET  / HTTP/1.1\r\nHost: a\r\n\r\n") << 400;
    QTest::newRow("blank before colon") << QByteArray("GET / HTTP/1.1\r\nHost : a\r\n\r\n") << 400;
    // A line starting with a blank continues the previous header; such folding is refused.
    QTest::newRow("folded header") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\nX-A: 1\r\n 2\r\n\r\n") << 400;
    QTest::newRow("control character") << QByteArray("GET / HTTP/1.1\r\nHost: a\x01\r\n\r\n") << 400;
    QTest::newRow("two lengths")
        << QByteArray("POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab") << 400;
    // Content-Length and Transfer-Encoding together are refused.
    QTest::newRow("length and chunks")
        << QByteArray("POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
        << 400;
    QTest::newRow("negative length") << QByteArray("POST / HTTP/1.1\r\nHost: a\r\nContent-Length: -1\r\n\r\n") << 400;
    // Transfer-Encoding alone gets 411 rather than 400.
    QTest::newRow("chunked body") << QByteArray("POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n") << 411;
    // A version other than 1.x gets 505, while an unknown protocol name below gets 400.
    QTest::newRow("HTTP/2.0") << QByteArray("GET / HTTP/2.0\r\nHost: a\r\n\r\n") << 505;
    QTest::newRow("not HTTP") << QByteArray("GET / FTP/1.1\r\nHost: a\r\n\r\n") << 400;
}

void TestServerWeb::malformedRequestsAreRefused()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    const RawExchange answer = exchange(m_server.webPort, request);
    QCOMPARE(answer.responses.size(), 1);
    QCOMPARE(answer.responses.first().status, status);
    // Each refusal carries "Connection: close", and the server then actually closes.
    QCOMPARE(answer.responses.first().headers.value("connection"), QByteArray("close"));
    QVERIFY(answer.closed);
}

void TestServerWeb::requestsFollowOneAnotherOnAConnection()
{
    // Pipelined, with a small body that is read and dropped in between and
    // a blank line before the last request.
    const QByteArray requests = get("/") + "DELETE / HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\n\r\nabcd"
                                + "\r\n" + get("/odemeportal.html?carino=7");
    // Three requests in one write, and exchange waits for all three. The DELETE gets 405, yet its
    // four body bytes are consumed so "abcd" is not read as a new request, and the extra CRLF
    // before the third request is skipped.
    const RawExchange answer = exchange(m_server.webPort, requests, 3);
    QCOMPARE(answer.responses.size(), 3);
    QCOMPARE(answer.responses.at(0).status, 200);
    QCOMPARE(answer.responses.at(1).status, 405);
    QCOMPARE(answer.responses.at(2).status, 200);
    QVERIFY(answer.responses.at(2).body.contains("id=\"carino\">7<"));
    // Keep-alive: none of the three responses closes the connection.
    QVERIFY(!answer.closed);

    // An explicit Connection: close is honoured even after a normal 200.
    const RawExchange closing = exchange(m_server.webPort, "GET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    QCOMPARE(closing.responses.value(0).status, 200);
    QVERIFY(closing.closed);
}

void TestServerWeb::bodyPastTheLimitIsRefusedUnread()
{
    // 314572800 is 300 × 1024 × 1024; only 1000 bytes are sent, and the 413 must come without the
    // server waiting for the rest.
    const RawExchange answer =
        exchange(m_server.webPort, "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 314572800\r\n\r\n" + QByteArray(1000, 'x'));
    QCOMPARE(answer.responses.size(), 1);
    QCOMPARE(answer.responses.first().status, 413);
    QVERIFY(answer.closed);
}

void TestServerWeb::bigUploadKeepsMemoryBounded()
{
    // The pid lets peakMemoryKb read the server's own status file.
    const qint64 pid = m_server.process.processId();
    // A request first, so the baseline is taken after the host has served once.
    QVERIFY(exchange(m_server.webPort, get("/")).responses.size() == 1);
    const qint64 before = peakMemoryKb(pid);
    QVERIFY(before > 0);

    // A 300 MB upload sent as fast as the server takes it.
    const qint64 size = 300LL * 1024 * 1024;
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), m_server.webPort);
    QVERIFY(socket.waitForConnected(5000));
    socket.write("POST /formmailgonder.aspx HTTP/1.1\r\nHost: a\r\nContent-Length: " + QByteArray::number(size)
                 + "\r\n\r\n");
    // 1 MiB chunks; 300 of them would be the whole announced body.
    const QByteArray chunk(1024 * 1024, 'x');
    qint64 sent = 0;
    const QDeadlineTimer deadline(30000);
    // Stops when everything is sent, when the server has closed the socket, or after 30 s.
    while (sent < size && socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.write(chunk);
        // A write that cannot drain within 2 s means the server stopped reading; that chunk is not
        // counted.
        if (!socket.waitForBytesWritten(2000))
            break;
        sent += chunk.size();
    }
    const QByteArray answer = socket.readAll();
    const qint64 after = peakMemoryKb(pid);
    // Peak memory may grow by less than 32 × 1024 kB, that is 32 MiB.
    QVERIFY2(after - before < 32 * 1024, qPrintable(QStringLiteral("peak memory grew from %1 kB to %2 kB")
                                                         .arg(before).arg(after)));
    // The server must have taken less than 64 MiB of the body before it stopped reading.
    QVERIFY2(sent < 64LL * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes taken").arg(sent)));
    // Either no reply was read yet, or it is a 413.
    QVERIFY(answer.isEmpty() || answer.startsWith("HTTP/1.1 413"));
    // The host still serves.
    QCOMPARE(exchange(m_server.webPort, get("/")).responses.value(0).status, 200);
}

void TestServerWeb::headerPastTheLimitIsRefused()
{
    // The value alone is 20 × 1024 bytes, plus the name and line end.
    const QByteArray longHeader = "X-Long: " + QByteArray(20 * 1024, 'a') + "\r\n";
    const RawExchange answer = exchange(m_server.webPort, "GET / HTTP/1.1\r\nHost: a\r\n" + longHeader + "\r\n");
    QCOMPARE(answer.responses.size(), 1);
    // 431 is the HTTP status for header fields that are too large.
    QCOMPARE(answer.responses.first().status, 431);
    QVERIFY(answer.closed);
    // Just within the limit is served.
    const QByteArray fits = "X-Long: " + QByteArray(15 * 1024, 'a') + "\r\n";
    // 15 × 1024 bytes of value is served on a fresh connection, so the header limit lies between
    // these two sizes.
    QCOMPARE(exchange(m_server.webPort, "GET / HTTP/1.1\r\nHost: a\r\n" + fits + "\r\n").responses.value(0).status, 200);
}

void TestServerWeb::setupProgramRunsSilently_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("installs");
    QTest::newRow("/silent") << QStringList{QStringLiteral("/silent")} << true;
    // /silent counts wherever it appears in the list.
    QTest::newRow("/silent after others") << QStringList{QStringLiteral("/x"), QStringLiteral("/silent")} << true;
    QTest::newRow("no argument") << QStringList{} << false;
    // The match is case-sensitive.
    QTest::newRow("/SILENT is another argument") << QStringList{QStringLiteral("/SILENT")} << false;
}

void TestServerWeb::setupProgramRunsSilently()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, installs);
    // Started the way the self-update starts it: the downloaded file itself.
    QTemporaryDir dir;
    // Fetched from the shared web host, exactly as a client downloads it.
    const Answer a = fetch(m_manager, url(QStringLiteral("/exe/RavelOtoSetup.exe")));
    const QString program = dir.filePath(QStringLiteral("RavelOtoSetup.exe"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(a.body);
    file.close();
    // Adds the owner's execute bit so the file can be started as a program.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    const QString log = dir.filePath(QStringLiteral("setup.log"));

    QProcess setup;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The script is pointed at a log file inside the temporary folder.
    env.insert(QStringLiteral("RAVEL_SETUP_LOG"), log);
    setup.setProcessEnvironment(env);
    setup.start(program, arguments);
    // Exit code 0 in every row, whether silent or not.
    QCOMPARE(waitForExit(setup, 10000), 0);
    const QString out = QString::fromUtf8(setup.readAllStandardOutput());
    QFile logFile(log);
    // logged stays false when the log file was never created.
    const bool logged = logFile.open(QIODevice::ReadOnly)
                        && QString::fromUtf8(logFile.readAll()).contains(QLatin1String(ravel::server::kSetupSilentLine));
    // The silent line appears on standard output, and in the log below, exactly when installs is
    // true.
    QCOMPARE(out.contains(QLatin1String(ravel::server::kSetupSilentLine)), installs);
    QCOMPARE(logged, installs);
}

void TestServerWeb::helpNamesTheOptions()
{
    QProcess help;
    help.start(QStringLiteral(RAVEL_APPSERVER_PATH), {QStringLiteral("--help")});
    QCOMPARE(waitForExit(help, 20000), 0);
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    // Each listed option must appear somewhere in the help text.
    for (const char *option : {"--port", "--db", "--demo", "--register-machine", "--web-port", "--max-connections",
                               "--max-connections-per-address", "--handshake-timeout", "--frame-timeout", "--workers",
                               "--help"})
        QVERIFY2(text.contains(QLatin1String(option)), option);
}

void TestServerWeb::badWebPortIsRefused()
{
    QProcess bad;
    // 70000 is above the largest port, 65535; the server must exit with code 2 and name the range.
    bad.start(QStringLiteral(RAVEL_APPSERVER_PATH), {QStringLiteral("--web-port"), QStringLiteral("70000")});
    QCOMPARE(waitForExit(bad, 20000), 2);
    QVERIFY(bad.readAllStandardError().contains("--web-port must be 0..65535"));
}

void TestServerWeb::webHostIsOffByDefault()
{
    // A second server without --web-port; it is killed when plain leaves scope.
    Server plain;
    QString error;
    QVERIFY2(plain.start({}, &error), qPrintable(error));
    // The absence of a "web on" line is taken as the web host being off.
    QVERIFY(!plain.standardError().contains(QLatin1String("web on")));
}

void TestServerWeb::connectionErrorIsLogged()
{
    // A frame header announcing 4 GB is refused unread, and logged.
    QTcpSocket socket;
    // The main protocol port, not the web port.
    socket.connectToHost(QStringLiteral("127.0.0.1"), m_server.port);
    QVERIFY(socket.waitForConnected(5000));
    // Four 0xff bytes make a length the expected log line reads as 4294967295.
    socket.write(QByteArray("\xff\xff\xff\xff", 4));
    QVERIFY(socket.waitForBytesWritten(5000));
    const QDeadlineTimer deadline(10000);
    // The log line names the client's own port, which tells this connection apart from earlier
    // ones; up to 10 s are allowed.
    while (!m_server.standardError().contains(QStringLiteral("connection 127.0.0.1:%1").arg(socket.localPort()))
           && !deadline.hasExpired())
        m_server.process.waitForReadyRead(100);
    const QString log = m_server.standardError();
    QVERIFY2(log.contains(QStringLiteral("connection 127.0.0.1:%1: request of 4294967295 bytes refused")
                              .arg(socket.localPort())),
             qPrintable(log));
}

void TestServerWeb::logLineNamesAPeerThatHasGone()
{
    // Half a frame, then the client is gone before the server reads it.
    quint16 localPort = 0;
    {
        // The socket lives only inside this block; leaving it closes the connection before the
        // frame is complete.
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), m_server.port);
        QVERIFY(socket.waitForConnected(5000));
        // Taken before the socket closes, because the log line names this port.
        localPort = socket.localPort();
        // A four-byte header, then three more bytes.
        socket.write(QByteArray("\x00\x00\x01\x00", 4) + "abc");
        QVERIFY(socket.waitForBytesWritten(5000));
    }
    const QString expected = QStringLiteral("connection 127.0.0.1:%1: incomplete frame").arg(localPort);
    const QDeadlineTimer deadline(10000);
    while (!m_server.standardError().contains(expected) && !deadline.hasExpired())
        m_server.process.waitForReadyRead(100);
    // A failure shows the last 1000 characters of the log.
    QVERIFY2(m_server.standardError().contains(expected), qPrintable(m_server.standardError().right(1000)));
}

void TestServerWeb::connectionOptionsAreChecked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no connections") << QStringList{QStringLiteral("--max-connections"), QStringLiteral("0")}
                                    << QStringLiteral("--max-connections must be 1..1000000");
    // A non-number gets the same range message as a value out of range.
    QTest::newRow("per address not a number")
        << QStringList{QStringLiteral("--max-connections-per-address"), QStringLiteral("many")}
        << QStringLiteral("--max-connections-per-address must be 1..1000000");
    QTest::newRow("no handshake time") << QStringList{QStringLiteral("--handshake-timeout"), QStringLiteral("0")}
                                       << QStringLiteral("--handshake-timeout must be a number of seconds above 0");
    // -1 is refused like 0.
    QTest::newRow("negative frame time") << QStringList{QStringLiteral("--frame-timeout"), QStringLiteral("-1")}
                                         << QStringLiteral("--frame-timeout must be a number of seconds above 0");
    QTest::newRow("no workers") << QStringList{QStringLiteral("--workers"), QStringLiteral("0")}
                                << QStringLiteral("--workers must be 1..256");
}

void TestServerWeb::connectionOptionsAreChecked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QProcess bad;
    bad.start(QStringLiteral(RAVEL_APPSERVER_PATH), arguments);
    // Each bad value ends the process with exit code 2 and its message on standard error.
    QCOMPARE(waitForExit(bad, 20000), 2);
    const QString error = QString::fromUtf8(bad.readAllStandardError());
    QVERIFY2(error.contains(message), qPrintable(error));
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
    // A server of its own, since the signal ends it.
    Server server;
    QString error;
    QVERIFY2(server.start({QStringLiteral("--web-port"), QStringLiteral("0")}, &error), qPrintable(error));
    // A connected client that sends nothing would hold its thread for the
    // whole idle time-out (300 s); the stop must not wait for it.
    QTcpSocket client;
    // The client connects to the main port and then sends nothing.
    client.connectToHost(QStringLiteral("127.0.0.1"), server.port);
    QVERIFY(client.waitForConnected(5000));
    // Gives the server 200 ms to accept the connection before the signal arrives.
    QTest::qWait(200);

    ::kill(pid_t(server.process.processId()), signalNumber);
    // Exit code 0 within 20 s, far below the 300 s idle time-out, followed by a "stopped" line.
    QCOMPARE(waitForExit(server.process, 20000), 0);
    QVERIFY(server.standardError().contains(QLatin1String("stopped")));
    // The idle client must have been disconnected by the stop.
    QVERIFY(client.state() == QAbstractSocket::UnconnectedState || client.waitForDisconnected(5000));

    // Nothing listens on the old port after the stop, so a new connection fails within 2 s.
    QTcpSocket late;
    late.connectToHost(QStringLiteral("127.0.0.1"), server.port);
    QVERIFY(!late.waitForConnected(2000));
}

void TestServerWeb::databaseItMayNotWriteIsRefused_data()
{
    QTest::addColumn<bool>("folderReadOnly");   // else the file is
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only file") << false << QStringLiteral("dosya salt okunur");
    QTest::newRow("read-only folder") << true << QStringLiteral("klasörü salt okunur");
}

void TestServerWeb::databaseItMayNotWriteIsRefused()
{
    QFETCH(bool, folderReadOnly);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ravel.db"));
    QProcess create;
    // A first run on the file, expected to exit 0, leaves the database in place.
    create.start(QStringLiteral(RAVEL_APPSERVER_PATH), {QStringLiteral("--db"), path, QStringLiteral("--outbox")});
    QCOMPARE(waitForExit(create, 20000), 0);
    // The WAL and shared-memory side files are removed, so only the main file's permissions
    // decide.
    for (const char *suffix : {"-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    // all grants read and execute to everyone and write to no one.
    const auto all = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOwner
                     | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const auto writable = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Folder row: the folder loses write while the file keeps it. File row: the folder stays
    // writable and the file becomes read-only.
    QVERIFY(QFile::setPermissions(dir.path(), folderReadOnly ? all : all | writable));
    QVERIFY(QFile::setPermissions(path, folderReadOnly ? readable | writable : readable));

    // Permissions do not bind root: the server then runs as "nobody".
    QString program = QStringLiteral(RAVEL_APPSERVER_PATH);
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), path};
    // Under root, setpriv reruns the server as uid and gid 65534 with no supplementary groups, so
    // the permissions apply.
    if (::geteuid() == 0) {
        // The list becomes setpriv's options, then the server path, then the server's own
        // arguments.
        arguments.prepend(program);
        arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups")} + arguments;
        program = QStringLiteral("setpriv");
    }
    QProcess server;
    server.start(program, arguments);
    QVERIFY2(server.waitForStarted(10000), qPrintable(server.errorString()));
    const int code = waitForExit(server, 20000);
    // A server still running after 20 s is killed, so the log read below is complete.
    if (code == -1)
        server.kill();
    const QString log = QString::fromUtf8(server.readAllStandardError());
    // Restored before the checks, since a failing QCOMPARE returns at once and the temporary
    // folder must still be removable.
    QVERIFY(QFile::setPermissions(dir.path(), all | writable));   // so that it can be removed
    // A database the server may not write ends it with code 1, unlike the 2 given for a bad
    // option.
    QCOMPARE(code, 1);
    QVERIFY2(log.contains(QStringLiteral("Veritabanına yazılamıyor (%1): %2").arg(path, reason)), qPrintable(log));
    // The refusal happens before the listener opens.
    QVERIFY(!log.contains(QStringLiteral("listening")));
}

// Supplies main(), which creates the application object that the sockets and event loops need and
// runs the slots in declaration order.
QTEST_MAIN(TestServerWeb)
#include "test_server_web.moc"
