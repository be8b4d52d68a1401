#include "receiptdownload.h"

#include "service/servicecall.h"
#include "service/streamreading.h"
#include "utils/shell.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace ravel {

QString ReceiptFilePath(int sirano)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("sanalposodeme%1.pdf").arg(sirano));
}

bool SanalPosPdfAl(ServiceConnection &con, int sirano)
{
    const QString path = ReceiptFilePath(sirano);
    if (QFile::exists(path))
        QFile::remove(path);

    bool saved = false;
    {
        ServiceCall call(con, ServiceCall::Same);   // throws when it does not open
        try {
            qint64 boy = 0;
            QIODevice *stream = call.client().SAnalPosPdfVer(sirano, boy);
            if (const std::optional<QByteArray> pdf = ReadAnnouncedStream(stream, boy)) {
                QFile file(path);
                saved = file.open(QIODevice::WriteOnly) && file.write(*pdf) == pdf->size();
                file.close();
                if (!saved)
                    file.remove();   // a half-written receipt is no receipt
            }
        } catch (const std::exception &) {
            saved = false;
        }
    }
    // Only what was saved just now: an older file that could not be deleted
    // is never shown as this receipt.
    if (saved)
        shell().openDocument(path);
    return saved;
}

} // namespace ravel
