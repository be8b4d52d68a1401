/*
 * Downloads the client's setup program over HTTP, saves it to the local data folder, starts it and
 * ends this process. The constructor builds the announcement, the progress text and the bar, then
 * centres the window. showEvent posts FormActivate so that it runs once the window is on screen,
 * and m_basladi limits it to one run. FormActivate prepares the target file, then runs the GET in
 * a local event loop while downloadProgress feeds NetHTTPClient1ReceiveData. After that it either
 * reports the error and terminates, or writes the body through QSaveFile, marks the file
 * executable, launches it with "/silent" and terminates.
 */
#include "tdosyaindir.h"

#include "utils/dialoghost.h"
#include "utils/folders.h"
#include "utils/shell.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace ravel {

namespace {

// A transfer that stalls for kTimeoutMs (60 s) is aborted. Redirects are followed except from
// HTTPS down to HTTP, and cookies are neither sent nor stored; the remaining headers make the
// request look like a browser's.
QNetworkRequest setupRequest(const QString &address)
{
    QNetworkRequest request{QUrl(address)};
    request.setTransferTimeout(Tdosyaindir::kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Accept",
                         "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,"
                         "image/apng,*/*;q=0.8");
    // Qt sends Accept-Encoding itself (gzip, deflate and, in this build, zstd
    // and br) and inflates the body; setting the header by hand would hand
    // us the compressed bytes.
    request.setRawHeader("Accept-Language", "en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4");
    request.setRawHeader("User-Agent",
                         "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, "
                         "like Gecko) Chrome/60.0.3112.32 Safari/537.36");
    return request;
}

// The outcome of the request: the body, or why there is none.
struct Download {
    // FormActivate fills either error or body, never both; a non-empty error is the failure test.
    QByteArray body;
    QString error;
};

} // namespace

Tdosyaindir::Tdosyaindir(QWidget *owner, int _y, const QString &downloadHost)
    : QDialog(owner), m_address(DownloadAddress(downloadHost))
{
    setObjectName(QStringLiteral("dosyaindir"));
    setWindowTitle(QStringLiteral("Dosya İndir"));
    // With the Qt::Tool flag the window shows as a small tool window.
    setWindowFlag(Qt::Tool);

    sLabel1 = new QLabel(AnnouncementText(_y), this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->setAlignment(Qt::AlignCenter);
    QFont big = sLabel1->font();
    big.setPointSize(16);
    sLabel1->setFont(big);

    bilgi = new QLabel(this);
    bilgi->setObjectName(QStringLiteral("bilgi"));
    QFont bold = bilgi->font();
    bold.setBold(true);
    bilgi->setFont(bold);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sLabel1, 1);
    layout->addWidget(bilgi);
    layout->addWidget(ProgressBar1);
    resize(520, 300);
    // The window is centred on the primary screen, and stays where it is when there is no such
    // screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString Tdosyaindir::AnnouncementText(int publishedVersion)
{
    // Lines are split with CRLF. Example: a published version of 7 with kClientVersion 6 ends the
    // text with "Version: 7-6".
    return QStringLiteral("Ravel Otomotiv B2B Programının\r\nYeni versiyonu indirilecektir\r\n"
                          "Lütfen Bekleyiniz...!\r\nVersion: %1-%2")
        .arg(publishedVersion)
        .arg(kClientVersion);
}

QString Tdosyaindir::DownloadAddress(const QString &downloadHost)
{
    return QStringLiteral("http://") + downloadHost + QStringLiteral("/exe/RavelOtoSetup.exe");
}

QString Tdosyaindir::TargetFileName()
{
    return LocalDataFolder() + QStringLiteral("/RavelOtoSetup.exe");
}

QString Tdosyaindir::ProgressText(qint64 received, qint64 total)
{
    // Two decimals, the user's decimal separator, no grouping.
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    // The division needs a total above zero, which only NetHTTPClient1ReceiveData ensures.
    // Example: 524288 of 1048576 bytes gives "%50.00" and "0.50/1.00 Mb".
    const double percent = double(received) / double(total) * 100.0;
    const auto mb = [&](qint64 bytes) {
        return loc.toString(double(bytes) / 1024.0 / 1024.0, 'f', 2);
    };
    return QStringLiteral("Bilgi: %") + loc.toString(percent, 'f', 2)
        + QStringLiteral("  İndirilen: ") + mb(received) + QLatin1Char('/') + mb(total)
        + QStringLiteral(" Mb");
}

void Tdosyaindir::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Start once the window is on the screen, from the modal loop.
    QTimer::singleShot(0, this, &Tdosyaindir::FormActivate);
}

void Tdosyaindir::FormActivate()
{
    // A second show, or a second call, after the first start returns at once.
    if (m_basladi)
        return;
    m_basladi = true;

    const QString target = TargetFileName();
    // A fresh account has no local data folder yet.
    QString folderError;
    if (!EnsureFolder(QFileInfo(target).path(), &folderError)) {
        ShowMessage(folderError, MsgKind::Error);
        return;
    }
    // An old setup file that cannot be deleted stops the update before anything is downloaded.
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        ShowMessage(QStringLiteral("\"%1\" dosyası silinemedi.").arg(target), MsgKind::Error);
        return;
    }

    // The request is synchronous for the caller: a local loop runs until the
    // whole answer is in, repainting the window on every progress event.
    Download result;
    {
        QNetworkAccessManager manager;
        manager.setCookieJar(nullptr);
        QNetworkReply *reply = manager.get(setupRequest(m_address));
        // The announced length is the answer's Content-Length; Qt reports
        // the received count as the total at the end when there was none.
        connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
            const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
            // Qt's own total argument is ignored; with no Content-Length the value -1 is passed,
            // and no progress is shown.
            NetHTTPClient1ReceiveData(announced.isValid() ? announced.toLongLong() : -1, received);
        });
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The loop also ends when the reply fails or the transfer timeout aborts it, because each
        // of these finishes the reply.
        loop.exec();

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // The status is checked first so that the body of an HTTP error page is never saved. With
        // no status at all, no HTTP answer came, and the network error decides.
        if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
            result.error = QStringLiteral("HTTP %1 %2").arg(status.toInt()).arg(
                reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        } else if (reply->error() != QNetworkReply::NoError) {
            result.error = reply->errorString();
        } else {
            result.body = reply->readAll();
        }
        reply->deleteLater();
    }
    // A failed download shows the error and ends the process, so nothing is saved or started.
    if (!result.error.isEmpty()) {
        NetHTTPClient1RequestError(result.error);
        return;
    }

    QSaveFile file(target);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves no partial setup file behind.
    if (!file.open(QIODevice::WriteOnly) || file.write(result.body) != result.body.size()
        || !file.commit()) {
        ShowMessage(QStringLiteral("\"%1\" dosyası yazılamadı: %2").arg(target, file.errorString()),
                    MsgKind::Error);
        return;
    }
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner | QFile::ExeUser);
    // The process ends with code 0 right after the setup is started.
    shell().startProgram(target, {QStringLiteral("/silent")});
    shell().terminate(0);
}

void Tdosyaindir::NetHTTPClient1ReceiveData(qint64 contentLength, qint64 readCount)
{
    // An unknown or zero length updates nothing, so the text stays empty and the bar stays at 0.
    if (contentLength <= 0)
        return;
    bilgi->setText(ProgressText(readCount, contentLength));
    // Beyond the range of int the bar counts in kilobytes.
    const qint64 unit = contentLength > std::numeric_limits<int>::max() ? 1024 : 1;
    ProgressBar1->setMaximum(int(contentLength / unit));
    ProgressBar1->setValue(int(qMin(readCount, contentLength) / unit));
}

void Tdosyaindir::NetHTTPClient1RequestError(const QString &error)
{
    ShowMessage(QStringLiteral("Hata Oluştu !\r\nHata: ") + error, MsgKind::Error);
    // The process ends after the message, so the login does not go on.
    shell().terminate(0);
}

} // namespace ravel
