/*
 * Derives export file and sheet names by plain string edits.
 */
#include "xlsnames.h"

#include <algorithm>

namespace ravel {

QString ForceXlsExtension(const QString &fileName)
{
    // The later of the two separators counts, so both '/' and '\\' do; -1 when neither is present.
    const qsizetype slash = std::max(fileName.lastIndexOf(QLatin1Char('/')),
                                     fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // In "dir.v1/list" the dot (3) comes before the slash (6), so nothing is cut and the result is
    // "dir.v1/list.xls".
    const QString stem = dot > slash ? fileName.left(dot) : fileName;
    return stem + QStringLiteral(".xls");
}

QString XlsSheetName(const QString &base, int index)
{
    constexpr int kMaxSheetName = 31;
    QString name = base.trimmed();
    for (QChar &c : name) {
        if (QStringView(u":\\/?*[]").contains(c))
            c = QLatin1Char('_');
    }
    if (name.isEmpty())
        name = QStringLiteral("Sayfa");

    const QString suffix = index > 0 ? QStringLiteral(" (%1)").arg(index + 1) : QString();
    qsizetype keep = kMaxSheetName - suffix.size();
    // Steps back one more so that no lone high surrogate is kept; index 2 gives the suffix " (3)"
    // of 4 characters, so up to 27 are kept.
    if (keep < name.size() && keep > 0 && name.at(keep - 1).isHighSurrogate())
        --keep;
    return name.left(keep) + suffix;
}

} // namespace ravel
