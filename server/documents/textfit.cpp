/*
 * Measures texts in the documents' DejaVu Sans at the PDF's 300 dpi, so the widths agree with the
 * layout's. A TextFit builds its font and metrics once. Its width and longestWord give a cell's
 * one-line width and its widest word, which a table gathers as ColumnNeed values for
 * shareColumnWidths. Its html then writes each cell at the chosen width, breaking over-wide words
 * with <br/>. Each of the three starts from printedText, so measuring and output see the same cut
 * text.
 */
#include "textfit.h"

#include "pdfrender.h"

#include <QImage>

namespace ravel::server {

namespace {

QFont documentFont(qreal pointSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// Metrics at the PDF's resolution, the device the layout measures with.
QFontMetricsF pdfMetrics(const QFont &font)
{
    // A 1×1 image serves only as the metrics' device. 300 / 0.0254 rounds to 11811 dots per meter,
    // which gives it a logical resolution of 300 dpi.
    QImage device(1, 1, QImage::Format_Mono);
    const int dotsPerMeter = qRound(kPdfResolution / 0.0254);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return QFontMetricsF(font, &device);
}

QStringList wordsOf(const QString &text)
{
    // simplified turns runs of blanks, tabs and newlines into single blanks, so "a  b\n c" gives
    // three words.
    return text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Pieces are cut a little short of the width: the advances of single
// characters add up to slightly less than the shaped word.
constexpr qreal kPieceShare = 0.95;

} // namespace

QString printedText(const QString &text)
{
    if (text.size() <= kMaxPrintedChars)
        return text;
    // This keeps 299 characters and adds "…", for 300 in all. If the last kept unit is a high
    // surrogate, it is dropped as well, so no pair is split and 298 units remain before the "…".
    qsizetype keep = kMaxPrintedChars - 1;
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

TextFit::TextFit(qreal pointSize, bool bold)
    : m_font(documentFont(pointSize, bold)), m_metrics(pdfMetrics(m_font))
{
}

qreal TextFit::width(const QString &text) const
{
    return m_metrics.horizontalAdvance(printedText(text).simplified());
}

qreal TextFit::longestWord(const QString &text) const
{
    qreal widest = 0;
    for (const QString &word : wordsOf(printedText(text)))
        widest = qMax(widest, m_metrics.horizontalAdvance(word));
    return widest;
}

QString TextFit::html(const QString &text, qreal width) const
{
    // With a width of 200, a piece is closed as soon as the next character would take it past 190.
    const qreal pieceWidth = width * kPieceShare;
    QString out;
    for (const QString &word : wordsOf(printedText(text))) {
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        if (m_metrics.horizontalAdvance(word) <= width) {
            out += word.toHtmlEscaped();
            continue;
        }
        QString piece;
        qreal used = 0;
        for (qsizetype i = 0; i < word.size(); ++i) {
            // A surrogate pair is taken as one character so that a <br/> never falls between its
            // halves. A lone high surrogate at the end is taken alone.
            const qsizetype length = word.at(i).isHighSurrogate() && i + 1 < word.size() ? 2 : 1;
            const QString character = word.mid(i, length);
            i += length - 1;
            const qreal advance = m_metrics.horizontalAdvance(character);
            // A piece always gets at least one character, even one wider than pieceWidth, so every
            // step makes progress. Escaping each piece after cutting keeps an entity such as &amp;
            // from being split.
            if (!piece.isEmpty() && used + advance > pieceWidth) {
                out += piece.toHtmlEscaped() + QStringLiteral("<br/>");
                piece.clear();
                used = 0;
            }
            piece += character;
            used += advance;
        }
        out += piece.toHtmlEscaped();
    }
    return out;
}

QList<qreal> shareColumnWidths(const QList<ColumnNeed> &needs, qreal available)
{
    QList<qreal> widths;
    qreal spare = available;
    for (const ColumnNeed &n : needs) {
        widths.append(n.minimum);
        spare -= n.minimum;
    }
    // When the minima exceed the room, each width is scaled by available divided by the sum of the
    // minima: minima of 600 and 600 in 1000 become 500 each.
    if (spare < 0) {
        for (qreal &w : widths)
            w *= available / (available - spare);
        return widths;
    }
    // Columns that lack little get all they lack first, so that a short name
    // stays on one line; the wide ones share what is left in proportion.
    QList<int> wanting;
    for (int c = 0; c < needs.size(); ++c)
        if (needs[c].natural > needs[c].minimum)
            wanting.append(c);
    // Each round offers every wanting column an equal share of the spare room, and the columns
    // that lack no more than that share are settled at their natural width. Rounds repeat while
    // any column settles. With a spare of 300 and lacks of 50, 200 and 400, only the 50 settles;
    // then the 200 and the 400 split the remaining 250, taking about 83 and 167. Iterating
    // backwards keeps removeAt from skipping entries.
    for (bool settled = true; settled && !wanting.isEmpty();) {
        settled = false;
        const qreal share = spare / wanting.size();
        for (qsizetype i = wanting.size() - 1; i >= 0; --i) {
            const int c = wanting[i];
            const qreal lack = needs[c].natural - widths[c];
            if (lack <= share) {
                widths[c] += lack;
                spare -= lack;
                wanting.removeAt(i);
                settled = true;
            }
        }
    }
    qreal lacking = 0;
    for (int c : wanting)
        lacking += needs[c].natural - widths[c];
    if (lacking > 0) {
        for (int c : wanting)
            widths[c] += spare * (needs[c].natural - widths[c]) / lacking;
        return widths;
    }
    // Everything fits on one line: the room left is spread in proportion.
    qreal total = 0;
    for (qreal w : widths)
        total += w;
    // If every width is zero, each column gets an equal part of available.
    for (qreal &w : widths)
        w = total > 0 ? w + spare * w / total : available / widths.size();
    return widths;
}

} // namespace ravel::server
