#pragma once
// Measuring document texts as the PDF lays them out, so that tables size
// their columns to their content and no text is ever laid out wider than
// its place: an over-long text is cut, an over-long word broken into pieces
// before the layout sees it (the layout breaks such a word one character
// per line when left to itself, which takes minutes for a long one).

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QString>

namespace ravel::server {

// The longest text a document prints in one place; more is cut with "…".
constexpr int kMaxPrintedChars = 300;

class TextFit {
public:
    TextFit(qreal pointSize, bool bold);

    qreal width(const QString &text) const;           // on one line
    qreal longestWord(const QString &text) const;     // widest blank-separated word

    // The text cut to kMaxPrintedChars, escaped for HTML, every word wider
    // than `width` broken into pieces that fit.
    QString html(const QString &text, qreal width) const;

private:
    QFont m_font;
    QFontMetricsF m_metrics;
};

// The text cut to kMaxPrintedChars characters, the last being "…".
QString printedText(const QString &text);

// What a table column asks for: room for its widest unbreakable piece, and
// for all its texts on one line.
struct ColumnNeed {
    qreal minimum = 0;
    qreal natural = 0;
};

// Widths that share `available`: every column at least its minimum (all
// scaled down when even the minima do not fit); then the columns that lack
// least get their natural width, the others share the rest in proportion to
// what they lack. Room left over is spread in proportion to the widths.
QList<qreal> shareColumnWidths(const QList<ColumnNeed> &needs, qreal available);

} // namespace ravel::server
