#include "documentdownload.h"

#include "service/servicecall.h"
#include "service/streamreading.h"
#include "utils/shell.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace ravel {

QString DocumentsFilePath(const QString &fileName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}

bool DownloadDocument(ServiceConnection &con, const QString &path, const DocumentRequest &request)
{
    if (QFile::exists(path))
        QFile::remove(path);

    bool saved = false;
    {
        ServiceCall call(con, ServiceCall::Same);   // throws when it does not open
        try {
            qint64 size = 0;
            QIODevice *stream = request(call.client(), size);
            if (const std::optional<QByteArray> pdf = ReadAnnouncedStream(stream, size)) {
                QFile file(path);
                saved = file.open(QIODevice::WriteOnly) && file.write(*pdf) == pdf->size();
                file.close();
                if (!saved)
                    file.remove();   // a half-written document is no document
            }
        } catch (const std::exception &) {
            saved = false;
        }
    }
    // Only what was saved just now: an older file that could not be deleted
    // is never shown as this document.
    if (saved)
        shell().openDocument(path);
    return saved;
}

} // namespace ravel
