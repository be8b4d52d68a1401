/*
 * Opens a list file, picks its reader from the first bytes rather than from the extension, and
 * gives that reader a fresh RowCollector. A reader failure and a full collector each become a
 * Turkish message naming the file, returned through error with an empty list. On success error is
 * cleared and the collected rows are returned.
 */
#include "spreadsheetrows.h"

#include "sheetreaders.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace ravel {

namespace {

enum class Format { Xls, Xlsx, Text };

// By content, not by name: lists exported by web portals as ".xls" are often
// text, and a renamed .xlsx is still a zip.
Format detectFormat(QFile &file)
{
    // peek leaves the read position alone; the file is closed right after anyway, because each
    // reader opens the path itself.
    const QByteArray head = file.peek(8);
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return Format::Xls;
    // The zip local file header signature.
    if (head.startsWith("PK\x03\x04"))
        return Format::Xlsx;
    return Format::Text;
}

} // namespace

QList<QStringList> readSpreadsheetRows(const QString &path, QString *error)
{
    const QString name = QFileInfo(path).fileName();
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return QList<QStringList>();
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("\"%1\" dosyası bulunamadı.").arg(name));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("\"%1\" dosyası açılamadı: %2").arg(name, file.errorString()));
    const Format format = detectFormat(file);
    file.close();

    sheet::RowCollector rows;
    QString reason;
    bool read = false;
    switch (format) {
    case Format::Xls: read = sheet::ReadXlsRows(path, rows, &reason); break;
    case Format::Xlsx: read = sheet::ReadXlsxRows(path, rows, &reason); break;
    case Format::Text: read = sheet::ReadCsvRows(path, rows, &reason); break;
    }
    if (!read)
        return fail(QStringLiteral("\"%1\" dosyası okunamadı: %2.").arg(name, reason));
    // Reported as the row limit even when the character limit tripped; the count is grouped the
    // Turkish way, as 100.000.
    if (rows.full())
        return fail(QStringLiteral("\"%1\" dosyası çok büyük: en çok %2 satır okunabilir.")
                        .arg(name, QLocale(QLocale::Turkish, QLocale::Turkey).toString(kSpreadsheetRowLimit)));
    if (error)
        error->clear();
    return rows.take();
}

} // namespace ravel
