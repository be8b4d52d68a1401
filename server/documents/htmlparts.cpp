/*
 * Builds the HTML pieces of printable documents: escaping, Turkish number and date text, the
 * document heading, a label/value details table and DataTable, a table whose column widths are
 * measured from its cells. Widths are computed in device dots through TextFit and kCellChrome.
 * Each text is passed through TextFit::html with the width of its column, so the layout can rely
 * on cells fitting. DataTable works in two passes: columnWidths measures headers, rows and the
 * total row, then toHtml and rowHtml write them out with those widths.
 */
#include "htmlparts.h"

#include "pdfrender.h"
#include "reports.h"
#include "textfit.h"

#include <QLocale>

namespace ravel::server {

QString html(const QString &text)
{
    return text.toHtmlEscaped();
}

// Formats two decimals in Turkish style; for example, 1234.5 gives "1.234,50".
QString money(double value)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    if (qAbs(value) < 0.005)
        value = 0;   // no "-0,00"
    return turkish.toString(value, 'f', 2);
}

QString dayText(const QDate &date)
{
    // Invalid or null dates give an empty string; the same holds for dateTimeText.
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString dateTimeText(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
}

namespace {

// HTML lengths in pixels grow with the device: the layout counts 96 of them
// to the inch.
qreal dots(qreal pixels)
{
    // Converts HTML pixels to device dots; for example, if kPdfResolution were 192, 10 pixels
    // would become 20 dots.
    return pixels * kPdfResolution / 96.0;
}

// What padding and borders take from a table column (cellpadding 3, a
// 1-pixel border), with some room to spare.
const qreal kCellChrome = dots(3 * 2 + 1 + 2);

constexpr qreal kBodyPoints = 9;
constexpr qreal kTablePoints = 8;
constexpr int kDetailsLabelPixels = 140;

} // namespace

QString documentHeading(const DocumentIssuer &issuer, const QString &title, const QStringList &rightLines,
                        qreal page)
{
    // The heading is a 60/40 two-column table. Each side's text is fitted to its share of the page
    // minus cell chrome, so a long firm name or address wraps inside its column instead of
    // widening it.
    const qreal leftWidth = page * 0.6 - kCellChrome, rightWidth = page * 0.4 - kCellChrome;
    const TextFit body(kBodyPoints, false);
    QString left = QStringLiteral("<b style=\"font-size:13pt; color:#0c285c\">%1</b>")
                       .arg(TextFit(13, true).html(issuer.name, leftWidth));
    if (!issuer.address.isEmpty())
        left += QStringLiteral("<br/><span class=\"muted\">%1</span>").arg(body.html(issuer.address, leftWidth));
    if (!issuer.phone.isEmpty())
        left += QStringLiteral("<br/><span class=\"muted\">Tel: %1</span>").arg(body.html(issuer.phone, leftWidth));
    QStringList right;
    for (const QString &line : rightLines)
        right << body.html(line, rightWidth);
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                          "<td width=\"60%\">%1</td><td width=\"40%\" align=\"right\">%2</td></tr></table>"
                          "<h1>%3</h1><hr/>")
        .arg(left, right.join(QStringLiteral("<br/>")), html(title));
}

QString detailsTable(const QList<QPair<QString, QString>> &rows, qreal pageWidth)
{
    const TextFit value(kBodyPoints, true);
    // The value column gets what remains after the fixed 140-pixel label column and the chrome of
    // both cells.
    const qreal valueWidth = pageWidth - dots(kDetailsLabelPixels) - 2 * kCellChrome;
    QString out = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    for (const auto &[label, text] : rows) {
        // Rows with blank values are dropped, so callers may pass optional fields unconditionally.
        if (text.trimmed().isEmpty())
            continue;
        out += QStringLiteral("<tr><td class=\"muted\" width=\"%1\">%2</td><td><b>%3</b></td></tr>")
                   .arg(kDetailsLabelPixels)
                   .arg(html(label), value.html(text, valueWidth));
    }
    return out + QStringLiteral("</table>");
}

DataTable::DataTable(const QStringList &headers, const QList<Cell> &kinds, qreal pageWidth)
    : m_headers(headers), m_kinds(kinds), m_pageWidth(pageWidth)
{
}

// Content widths of the columns: headers may wrap between their words, text
// cells too, dates, codes and numbers not. No unbroken piece may take more
// than a quarter of the page: a longer word is broken, a longer code wraps.
QList<qreal> DataTable::columnWidths() const
{
    const TextFit plain(kTablePoints, false), bold(kTablePoints, true);
    const qreal available = m_pageWidth - kCellChrome * m_headers.size();
    // No unbroken piece may claim more than a quarter of the available width; for example, with
    // 2000 available dots, no piece may take more than 500.
    const qreal longestUnbroken = available / 4;
    QList<ColumnNeed> needs(m_headers.size());
    const auto take = [&](const QStringList &cells, const TextFit &fit) {
        for (int c = 0; c < needs.size(); ++c) {
            const QString cell = cells.value(c);
            const qreal whole = fit.width(cell);
            needs[c].natural = qMax(needs[c].natural, whole);
            const bool wraps = m_kinds.value(c, Cell::Text) == Cell::Text;
            // natural is the width a cell needs on one line. minimum is the narrowest its column
            // may become: the longest word for text columns, or the whole cell for others, capped
            // either way at longestUnbroken.
            needs[c].minimum = qMax(needs[c].minimum, qMin(wraps ? fit.longestWord(cell) : whole, longestUnbroken));
        }
    };
    for (const QStringList &row : m_rows)
        take(row, plain);
    // The total row is measured bold, as rowHtml draws it; when it is empty, each column sees an
    // empty cell.
    take(m_total, bold);
    for (int c = 0; c < needs.size(); ++c) {
        needs[c].natural = qMax(needs[c].natural, bold.width(m_headers[c]));
        // Headers are measured bold, and they only raise the minimum by their longest word,
        // without the cap applied to cells.
        needs[c].minimum = qMax(needs[c].minimum, bold.longestWord(m_headers[c]));
    }
    // shareColumnWidths turns the needs and the available width into one width per column, which
    // both toHtml and rowHtml use.
    return shareColumnWidths(needs, available);
}

QString DataTable::rowHtml(const QStringList &cells, const char *rowClass, const QList<qreal> &widths) const
{
    // Total rows are fitted in bold, matching how columnWidths measured them.
    const TextFit fit(kTablePoints, qstrcmp(rowClass, "total") == 0);
    QString row = QStringLiteral("<tr class=\"%1\">").arg(QLatin1String(rowClass));
    // The widths keep dates, codes and numbers on one line: "nowrap" is not
    // needed, and with it the layout splits a row over two pages.
    for (int i = 0; i < m_headers.size(); ++i) {
        // Number columns align right; a column with no kind given counts as text.
        const bool right = m_kinds.value(i, Cell::Text) == Cell::Number;
        row += QStringLiteral("<td%1>%2</td>")
                   .arg(right ? QStringLiteral(" align=\"right\"") : QString(), fit.html(cells.value(i), widths[i]));
    }
    return row + QStringLiteral("</tr>");
}

QString DataTable::toHtml() const
{
    const QList<qreal> widths = columnWidths();
    const qreal page = m_pageWidth;
    QString out = QStringLiteral("<table class=\"data\" width=\"100%\" cellspacing=\"0\" cellpadding=\"3\"><thead><tr>");
    for (int i = 0; i < m_headers.size(); ++i) {
        const bool right = m_kinds.value(i, Cell::Text) == Cell::Number;
        // The header width is the column's share of the page including chrome, as a percentage
        // with two decimals; for example, 180 + 20 dots on a 2000-dot page gives 10.00%.
        out += QStringLiteral("<th%1 width=\"%2%\">%3</th>")
                   .arg(right ? QStringLiteral(" align=\"right\"") : QString())
                   .arg(100.0 * (widths[i] + kCellChrome) / page, 0, 'f', 2)
                   .arg(html(m_headers[i]));
    }
    out += QStringLiteral("</tr></thead>");
    for (qsizetype r = 0; r < m_rows.size(); ++r)
        out += rowHtml(m_rows[r], r % 2 ? "odd" : "even", widths);
    // An empty table still gets one row spanning all columns, saying no records were found.
    if (m_rows.isEmpty())
        out += QStringLiteral("<tr><td colspan=\"%1\" class=\"muted\">Kayıt bulunamadı.</td></tr>").arg(m_headers.size());
    if (!m_total.isEmpty())
        out += rowHtml(m_total, "total", widths);
    return out + QStringLiteral("</table>");
}

} // namespace ravel::server
