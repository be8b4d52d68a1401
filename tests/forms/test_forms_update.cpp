// The self-update window against a small HTTP server in the test: the
// download with and without a length, an error status, a refused
// connection, the replaced target file, a target folder that a fresh
// account lacks and a target that cannot be written.

#include "forms/update/tdosyaindir.h"

#include "fixedworkstation.h"
#include "recordingshell.h"
#include "scripteddialoghost.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace ravel;

namespace {

// Answers every request with one fixed response and remembers the request.
class TinyHttpServer {
public:
    // Listens on the loopback address with a port the system picks, which host() reads back. The
    // bytes of every connection are appended to the one m_request, so a second request to the same
    // server adds to the first. Reads only pile up until the blank line that ends the headers has
    // come. Then the fixed response is written and the socket disconnected. The socket deletes
    // itself once it is disconnected.
    explicit TinyHttpServer(QByteArray response) : m_response(std::move(response))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_request += socket->readAll();
                // A request can come in several reads. Answering before the headers are complete
                // would send the response too early.
                if (!m_request.contains("\r\n\r\n"))
                    return;
                socket->write(m_response);
                // disconnectFromHost lets the written response drain before closing. The close is
                // also what ends the body when the response has no Content-Length.
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    QByteArray request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_request;
};

// Builds a raw HTTP/1.1 response with "Connection: close". For example, response("200 OK", "MZ",
// true) ends with "Content-Length: 2\r\n\r\nMZ". Without the length, the client learns the size
// only when the connection closes.
QByteArray response(const QByteArray &status, const QByteArray &body, bool withLength)
{
    QByteArray r = "HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
    if (withLength)
        r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return r + "\r\n" + body;
}

// 300000 bytes cycling through A to Z, so that i = 26 gives 'A' again. A truncated or reordered
// download would not compare equal to it.
QByteArray setupBody()
{
    QByteArray body;
    for (int i = 0; i < 300000; ++i)
        body += char('A' + i % 26);
    return body;
}

// FormActivate can end by throwing ProcessTerminated, since the tests turn on setThrowOnTerminate
// for their RecordingShell. Swallowing it lets the test check files, dialogs and the shell
// afterwards.
void activate(Tdosyaindir &window)
{
    try {
        window.FormActivate();
    } catch (const ProcessTerminated &) {
    }
}

} // namespace

class UpdateTest : public QObject {
    Q_OBJECT

private slots:
    void announcementAndAddress()
    {
        FixedWorkstation ws;
        Tdosyaindir window(nullptr, 12, QStringLiteral("indir.example:8080"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Dosya İndir"));
        QCOMPARE(window.sLabel1->text(),
                 QStringLiteral("Ravel Otomotiv B2B Programının\r\nYeni versiyonu indirilecektir\r\n"
                                "Lütfen Bekleyiniz...!\r\nVersion: 12-11"));
        QCOMPARE(window.address(), QStringLiteral("http://indir.example:8080/exe/RavelOtoSetup.exe"));
        QVERIFY(!window.basladi());
    }

    void progressText()
    {
        // A megabyte here is 1048576 bytes: 524288 of 1048576 is half, giving 50.00 and 0.50/1.00
        // Mb.
        QCOMPARE(Tdosyaindir::ProgressText(524288, 1048576),
                 QStringLiteral("Bilgi: %50.00  İndirilen: 0.50/1.00 Mb"));
        // Under the Turkish default locale the decimal separator becomes a comma. One byte of 3 Mb
        // rounds to 0,00 in both places.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QCOMPARE(Tdosyaindir::ProgressText(1, 3 * 1048576),
                 QStringLiteral("Bilgi: %0,00  İndirilen: 0,00/3,00 Mb"));
        // Restores the C locale, so that later expectations written with dots still hold.
        QLocale::setDefault(QLocale::c());
    }

    void download_data()
    {
        QTest::addColumn<bool>("withLength");
        QTest::newRow("with a content length") << true;
        QTest::newRow("without a content length") << false;
    }
    void download()
    {
        QFETCH(bool, withLength);
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        shell.setThrowOnTerminate(true);
        // An old file is written at the target first, so that comparing contents proves the
        // download replaced it.
        const QString target = Tdosyaindir::TargetFileName();
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old setup");
        old.close();

        const QByteArray body = setupBody();
        TinyHttpServer http(response("200 OK", body, withLength));
        Tdosyaindir window(nullptr, 12, http.host());
        window.show();
        activate(window);

        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), body);
        // A successful download starts exactly one program: the saved file with /silent. The
        // window then terminates with code 0.
        QCOMPARE(shell.startedPrograms().size(), 1);
        QCOMPARE(shell.startedPrograms()[0].program, target);
        QCOMPARE(shell.startedPrograms()[0].args, QStringList{"/silent"});
        QCOMPARE(shell.terminations(), QList<int>{0});
        QVERIFY(dialogs.texts().isEmpty());
        // With a length, the bar's maximum is the body size and the label shows the full progress.
        // Without one, the total is unknown: the label stays empty and the bar stays at 0.
        if (withLength) {
            QCOMPARE(window.bilgi->text(), Tdosyaindir::ProgressText(body.size(), body.size()));
            QCOMPARE(window.ProgressBar1->value(), window.ProgressBar1->maximum());
            QCOMPARE(window.ProgressBar1->maximum(), int(body.size()));
        } else {
            QVERIFY(window.bilgi->text().isEmpty());
            QCOMPARE(window.ProgressBar1->value(), 0);
        }
        // The request carried the fixed headers.
        const QByteArray request = http.request();
        QVERIFY(request.startsWith("GET /exe/RavelOtoSetup.exe HTTP/1.1"));
        QVERIFY(request.contains("Accept-Language: en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4"));
        QVERIFY(request.contains("User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64)"));
        // Qt names the encodings it inflates itself (this build adds zstd, br).
        QVERIFY2(request.contains("gzip, deflate"), request.constData());

        // A second activation starts nothing.
        shell.clear();
        activate(window);
        QVERIFY(shell.startedPrograms().isEmpty());
    }

    void failedDownload_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("error");
        QTest::newRow("404") << false << "Hata Oluştu !\r\nHata: HTTP 404 Not Found";
        QTest::newRow("connection refused") << true << "Hata Oluştu !\r\nHata: Connection refused";
    }
    void failedDownload()
    {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        shell.setThrowOnTerminate(true);
        // This 404 response carries a Content-Length, so the client can read the full error reply.
        TinyHttpServer http(response("404 Not Found", "<html>yok</html>", true));
        QFETCH(bool, refused);
        QString host = http.host();
        // The probe takes a free port and then closes when it leaves this block. Nothing listens
        // there any more, so connecting is refused.
        if (refused) {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            host = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
        }
        Tdosyaindir window(nullptr, 12, host);
        activate(window);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().msgKind, MsgKind::Error);
        QTEST(dialogs.last().text, "error");
        // A failed download still terminates with code 0 after the error dialog, and it leaves no
        // target file behind.
        QCOMPARE(shell.terminations(), QList<int>{0});
        QVERIFY(shell.startedPrograms().isEmpty());
        QVERIFY(!QFileInfo::exists(Tdosyaindir::TargetFileName()));
    }

    // A fresh account has no local data folder: it is made and the setup
    // written and started. A folder that cannot be made is named in the
    // error, and the window stays open.
    void targetFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("fileInTheWay");
        QTest::addColumn<bool>("started");
        QTest::newRow("fresh account") << "/yeni/.local/share" << false << true;
        QTest::newRow("a file where the folder should be") << "/engel/share" << true << false;
    }
    void targetFolder()
    {
        QFETCH(QString, folder);
        QFETCH(bool, fileInTheWay);
        QFETCH(bool, started);
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        shell.setThrowOnTerminate(true);
        // The local data folder lies under the workstation's root and does not exist yet. The
        // window has to create it.
        const QString local = ws.root() + folder;
        ws.setLocalDataFolder(local);
        // Creating an empty file named engel makes building /engel/share fail, because a file
        // stands where a folder is needed.
        if (fileInTheWay) {
            QFile blocker(ws.root() + "/engel");
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        TinyHttpServer http(response("200 OK", "MZ", true));
        Tdosyaindir window(nullptr, 12, http.host());
        window.show();
        activate(window);
        QCOMPARE(shell.startedPrograms().size(), started ? 1 : 0);
        QCOMPARE(QFileInfo(local + "/RavelOtoSetup.exe").isFile(), started);
        if (started) {
            QVERIFY(dialogs.texts().isEmpty());
            QCOMPARE(shell.terminations(), QList<int>{0});
        } else {
            QCOMPARE(dialogs.texts(),
                     QStringList{"\"" + local + "\" klasörü oluşturulamadı: yolda aynı adlı bir dosya var."});
            QCOMPARE(dialogs.last().msgKind, MsgKind::Error);
            // When the folder cannot be made, nothing terminates and the window stays visible, so
            // the user sees the error in it.
            QVERIFY(!shell.terminated());
            QVERIFY(window.isVisible());
        }
    }

    void unwritableTargetKeepsTheWindowOpen()
    {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        shell.setThrowOnTerminate(true);
        // A folder that is not empty stands where the file should go.
        QVERIFY(QDir().mkpath(Tdosyaindir::TargetFileName() + "/icerik"));
        TinyHttpServer http(response("200 OK", "MZ", true));
        Tdosyaindir window(nullptr, 12, http.host());
        window.show();
        activate(window);
        // Exactly one error dialog appears, no program starts and the window stays open.
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().msgKind, MsgKind::Error);
        QVERIFY(!shell.terminated());
        QVERIFY(shell.startedPrograms().isEmpty());
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(UpdateTest)
#include "test_forms_update.moc"
