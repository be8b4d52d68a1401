#include "quickorderlines.h"

#include "quantitytext.h"

#include <QRegularExpression>

namespace ravel {

namespace {

// Column captions that name the code and the quantity, letters and digits
// only, folded; earlier entries win when a sheet has several.
const QStringList &codeHeaders()
{
    static const QStringList names{
        QStringLiteral("stokkodu"), QStringLiteral("stokkod"), QStringLiteral("kod"), QStringLiteral("kodu"), QStringLiteral("barkod"),
        QStringLiteral("urunkodu"), QStringLiteral("urunkod"), QStringLiteral("malzemekodu"), QStringLiteral("parcakodu"), QStringLiteral("parcano"),
        QStringLiteral("code"), QStringLiteral("partno"), QStringLiteral("partnumber"), QStringLiteral("sku"),
        QStringLiteral("oemno"), QStringLiteral("oemkod"), QStringLiteral("oemkodu"), QStringLiteral("ureticikodu"), QStringLiteral("ureticikod"),
    };
    return names;
}

const QStringList &quantityHeaders()
{
    static const QStringList names{
        QStringLiteral("miktar"), QStringLiteral("miktari"), QStringLiteral("siparismiktari"), QStringLiteral("adet"), QStringLiteral("adedi"),
        QStringLiteral("siparisadedi"), QStringLiteral("qty"), QStringLiteral("quantity"),
    };
    return names;
}

// A header row is looked for among the first rows only: above the header
// may stand a title, below it the data.
constexpr int kHeaderSearchRows = 10;

// "Stok Kodu", "STOK KODU", "Stok_Kodu" and "Ürün Kodu" as "stokkodu", "urunkodu".
QString foldCaption(const QString &caption)
{
    QString out;
    for (QChar c : caption.normalized(QString::NormalizationForm_D)) {
        if (c == u'ı' || c == u'I')
            out += u'i';
        else if (c.isLetterOrNumber())
            out += c.toLower();
    }
    return out;
}

QString reasonText(QuantityRead read)
{
    switch (read) {
    case QuantityRead::Unreadable: return QStringLiteral("miktar okunamadı");
    case QuantityRead::Ambiguous: return QStringLiteral("miktar belirsiz, ondalık için virgül kullanın veya binlik ayırmayın");
    case QuantityRead::OutOfRange: return QStringLiteral("miktar geçersiz");
    case QuantityRead::Ok: break;
    }
    return QString();
}

QString rejectedText(int sourceLine, const QString &shown, const QString &reason)
{
    return QStringLiteral("%1. satır: %2 (%3)").arg(sourceLine).arg(shown, reason);
}

struct Columns {
    int headerRow = -1;  // -1: no header, data from the first row
    int code = 0;
    int quantity = 1;    // -1: every line 1
};

int bestMatch(const QStringList &row, const QStringList &names)
{
    int best = -1, bestRank = names.size();
    for (int c = 0; c < row.size(); ++c) {
        const int rank = names.indexOf(foldCaption(row[c]));
        if (rank >= 0 && rank < bestRank) {
            best = c;
            bestRank = rank;
        }
    }
    return best;
}

Columns findColumns(const QList<QStringList> &rows)
{
    for (int r = 0; r < qMin<qsizetype>(rows.size(), kHeaderSearchRows); ++r) {
        const int code = bestMatch(rows[r], codeHeaders());
        if (code >= 0)
            return {r, code, bestMatch(rows[r], quantityHeaders())};
    }
    return {};
}

QString cellAt(const QStringList &row, int column)
{
    return column >= 0 && column < row.size() ? row[column].trimmed() : QString();
}

// Rows to lines; shown gives the text a rejected line is quoted with (the
// pasted line), else the code and quantity cells are.
QuickOrderInput linesFromRows(const QList<QStringList> &rows, const QStringList &shown)
{
    QuickOrderInput out;
    const Columns cols = findColumns(rows);
    for (int r = cols.headerRow + 1; r < rows.size(); ++r) {
        const QString code = cellAt(rows[r], cols.code);
        const QString quantity = cellAt(rows[r], cols.quantity);
        const int sourceLine = r + 1;
        const QString quoted = r < shown.size() ? shown[r].trimmed() : QStringList{code, quantity}.join(u' ').trimmed();
        if (code.isEmpty()) {
            // Notes and totals beside the list are no lines; a count without a code is.
            if (!quantity.isEmpty())
                out.rejected << rejectedText(sourceLine, quoted, QStringLiteral("kod yok"));
            continue;
        }
        QuickOrderLine line{code, 1, sourceLine};
        if (!quantity.isEmpty()) {
            const QuantityRead read = ReadQuantity(quantity, &line.quantity);
            if (read != QuantityRead::Ok) {
                out.rejected << rejectedText(sourceLine, quoted, reasonText(read));
                continue;
            }
        }
        out.lines << line;
    }
    return out;
}

bool isDigitGroup(const QString &token, int maxDigits)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return token.size() <= maxDigits && digits.match(token).hasMatch();
}

// A line without tab or semicolon: the last word is the quantity. Codes
// written in groups of digits ("778 510 029", "0 986 494 104") stay whole,
// and a trailing number that cannot be a count ("ARM 0009070") belongs to
// the code too; any other unreadable last word makes the line unreadable.
QStringList splitSpaced(const QString &line)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QString t = line.trimmed();
    QStringList words = t.split(space, Qt::SkipEmptyParts);
    double ignored = 0;
    if (words.size() >= 3 && foldCaption(words.last()) == u"adet"
        && ReadQuantity(words[words.size() - 2], &ignored) != QuantityRead::Unreadable)
        words.removeLast();
    if (words.size() < 2)
        return {t};
    const QString last = words.last();
    const QString before = words[words.size() - 2];
    const bool groupOfCode = last.size() == 3 && isDigitGroup(last, 3) && isDigitGroup(before, 3);
    const bool count = ReadQuantity(last, &ignored) != QuantityRead::Unreadable;
    if (groupOfCode || (!count && isDigitGroup(last, t.size())))
        return {words.join(u' ')};
    words.removeLast();
    return {words.join(u' '), last};
}

// Splits one line of a tab or semicolon list, quotes as in a CSV file.
QStringList splitSeparated(const QString &line, QChar sep)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"')
                cell += line[++i];
            else if (c == u'"')
                quoted = false;
            else
                cell += c;
        } else if (c == u'"' && cell.trimmed().isEmpty()) {
            quoted = true;
            cell.clear();
        } else if (c == sep) {
            cells << cell;
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells << cell;
    return cells;
}

} // namespace

QuickOrderInput parseQuickOrderText(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineBreak);
    QList<QStringList> rows;
    rows.reserve(lines.size());
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            rows << QStringList();
        else if (line.contains(u'\t'))
            rows << splitSeparated(line, u'\t');
        else if (line.contains(u';'))
            rows << splitSeparated(line, u';');
        else
            rows << splitSpaced(line);
    }
    return linesFromRows(rows, lines);
}

QuickOrderInput quickOrderFromRows(const QList<QStringList> &rows)
{
    return linesFromRows(rows, {});
}

} // namespace ravel
