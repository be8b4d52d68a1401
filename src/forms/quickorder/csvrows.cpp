// Lists saved as text: the separator is whichever of tab, ';' and ',' most
// lines use (';' is what a Turkish Excel writes, ',' an English one), an
// Excel "sep=" first line names it outright; quoted fields may hold
// separators, doubled quotes and line breaks.

#include "sheetreaders.h"

#include <QFile>
#include <QStringDecoder>

namespace ravel::sheet {

namespace {

// A list of 100,000 rows is a few megabytes; past this a file is no list.
constexpr qint64 kByteLimit = 64 * 1024 * 1024;
constexpr int kSampleLines = 50;

// UTF-8 (with or without its mark); otherwise the Turkish Windows code page
// spreadsheet programs save text in.
QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    QStringDecoder turkish("windows-1254");
    if (turkish.isValid())
        return turkish.decode(bytes);
    return QString::fromLatin1(bytes);
}

QChar detectSeparator(const QString &text)
{
    static const QChar candidates[] = {u'\t', u';', u','};
    int linesWith[3] = {0, 0, 0};
    bool seen[3] = {false, false, false};
    bool quoted = false;
    int lines = 0;
    for (int i = 0; i < text.size() && lines < kSampleLines; ++i) {
        const QChar c = text[i];
        if (c == u'"')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == u'\n') {
            for (int k = 0; k < 3; ++k) {
                linesWith[k] += seen[k];
                seen[k] = false;
            }
            ++lines;
        }
        for (int k = 0; k < 3; ++k)
            seen[k] = seen[k] || c == candidates[k];
    }
    for (int k = 0; k < 3; ++k)
        linesWith[k] += seen[k];
    int best = 1;
    for (int k : {0, 2, 1})
        if (linesWith[k] > linesWith[best])
            best = k;
    return candidates[best];
}

void parse(const QString &text, int from, QChar sep, RowCollector &rows)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    bool rowStarted = false;
    auto endRow = [&] {
        cells << cell;
        cell.clear();
        const bool ok = rows.append(cells);
        cells.clear();
        rowStarted = false;
        return ok;
    };
    for (int i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                cell += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                cell += c;
            continue;
        }
        rowStarted = true;
        if (c == u'"' && cell.isEmpty()) {
            quoted = true;
        } else if (c == sep) {
            cells << cell;
            cell.clear();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            if (!endRow())
                return;
        } else {
            cell += c;
        }
    }
    if (rowStarted || quoted)
        endRow();
}

} // namespace

bool ReadCsvRows(const QString &path, RowCollector &rows, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return false;
    }
    const QByteArray bytes = file.read(kByteLimit + 1);
    if (bytes.size() > kByteLimit) {
        rows.refuse();
        return true;
    }
    if (bytes.contains('\0')) {
        *reason = QStringLiteral("bir liste ya da Excel dosyası değil");
        return false;
    }
    const QString text = decode(bytes);
    if (text.trimmed().startsWith(u'<')) {
        *reason = QStringLiteral("bir web sayfası, liste değil; Excel'de açıp .xlsx olarak kaydedin");
        return false;
    }
    QChar sep;
    int from = 0;
    if (text.startsWith(QStringLiteral("sep="), Qt::CaseInsensitive) && text.size() > 4) {
        sep = text[4];
        from = text.indexOf(u'\n') + 1;
        rows.append({});  // keeps row numbers those of the file's lines
        if (from == 0)
            return true;
    } else {
        sep = detectSeparator(text);
    }
    parse(text, from, sep, rows);
    return true;
}

} // namespace ravel::sheet
