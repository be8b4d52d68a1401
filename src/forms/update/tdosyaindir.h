#pragma once
// The self-update window: downloads the new client's setup program from
// the maker's download host, shows the progress, starts the setup with
// "/silent" and ends the process. An HTTP status outside 200-299 counts as
// a failed download (nothing is saved or started). Only a target file that
// cannot be written (or whose folder cannot be made) leaves the window open,
// and the login then goes on.

#include "ravelversion.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace ravel {

// The version of this client; the login compares the published one with it.
inline constexpr int kClientVersion = RAVEL_VERSION_MAJOR;

class Tdosyaindir : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 60000;

    // `Yeni`: _y is the published version from the user record; host is
    // the download host ("name" or "name:port").
    Tdosyaindir(QWidget *owner, int _y, const QString &downloadHost);

    static QString AnnouncementText(int publishedVersion);
    static QString DownloadAddress(const QString &downloadHost);
    // The local application-data folder + "/RavelOtoSetup.exe".
    static QString TargetFileName();
    // "Bilgi: %50.00  İndirilen: 0.50/1.00 Mb" in the user's number form.
    static QString ProgressText(qint64 received, qint64 total);

    // Runs the download once; later activations do nothing.
    void FormActivate();
    bool basladi() const { return m_basladi; }
    QString address() const { return m_address; }

    QLabel *sLabel1;
    QLabel *bilgi;
    QProgressBar *ProgressBar1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void NetHTTPClient1ReceiveData(qint64 contentLength, qint64 readCount);
    void NetHTTPClient1RequestError(const QString &error);

    QString m_address;
    bool m_basladi = false;
};

} // namespace ravel
