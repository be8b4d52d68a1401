#include "xlscontainer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <mutex>

namespace ravel {

namespace {

// Streams under 4096 bytes would go to the compound file's mini stream;
// padding after the last EOF record keeps the workbook in regular sectors,
// the layout every Excel version reads.
constexpr qsizetype kMinWorkbookStream = 4096;

void ensureGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

QByteArray compoundFile(const QByteArray &workbookStream)
{
    ensureGsf();
    QByteArray stream = workbookStream;
    if (stream.size() < kMinWorkbookStream)
        stream.append(kMinWorkbookStream - stream.size(), '\0');

    GsfOutput *memory = gsf_output_memory_new();
    GsfOutfile *ole = gsf_outfile_msole_new(memory);
    GsfOutput *child = gsf_outfile_new_child(ole, "Workbook", FALSE);
    gsf_output_write(child, size_t(stream.size()), reinterpret_cast<const guint8 *>(stream.constData()));
    gsf_output_close(child);
    g_object_unref(child);
    gsf_output_close(GSF_OUTPUT(ole));   // closes the memory sink as well
    g_object_unref(ole);

    QByteArray bytes(reinterpret_cast<const char *>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
                     qsizetype(gsf_output_size(memory)));
    g_object_unref(memory);
    return bytes;
}

// The reason a file at path cannot be created, in the user's words; the
// system's text when none of the usual causes applies.
QString writeFailureReason(const QString &path, const QString &systemText)
{
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return QStringLiteral("Klasör bulunamadı: %1").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("Klasör değil: %1").arg(QDir::toNativeSeparators(folder.filePath()));
    if (target.isDir())
        return QStringLiteral("Bu adda bir klasör var.");
    if (target.exists() && !target.isWritable())
        return QStringLiteral("Dosya salt okunur.");
    if (!folder.isWritable())
        return QStringLiteral("Klasöre yazma izni yok: %1").arg(QDir::toNativeSeparators(folder.filePath()));
    return systemText;
}

} // namespace

bool SaveXlsContainer(const QString &path, const QByteArray &workbookStream, QString *error)
{
    auto fail = [&](const QString &systemText) {
        if (error) {
            *error = QStringLiteral("Dosya yazılamadı: %1\n%2")
                         .arg(QDir::toNativeSeparators(path), writeFailureReason(path, systemText));
        }
        return false;
    };

    if (QFileInfo(path).isDir())
        return fail(QString());

    const QByteArray bytes = compoundFile(workbookStream);

    // QSaveFile writes under a temporary name in the target's folder and
    // renames on commit; on any failure the temporary file is removed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace ravel
