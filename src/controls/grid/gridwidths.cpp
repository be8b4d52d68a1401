#include "gridwidths.h"

#include "cellformat.h"
#include "griddelegate.h"
#include "memtablemodel.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <array>
#include <cmath>
#include <limits>

namespace ravel {

QVector<int> ProportionalWidths(const QVector<int> &weights, int gridWidth)
{
    int sum = 0;
    for (int w : weights)
        sum += w;
    if (sum <= 0)
        return {};
    const int unit = qMax(0, (gridWidth - 30) / sum);
    QVector<int> widths;
    widths.reserve(weights.size());
    for (int w : weights)
        widths.append(w * unit);
    return widths;
}

namespace {

constexpr qreal kUnbounded = std::numeric_limits<qreal>::infinity();

// Bounds of text widths from the advances of single characters. The shaped
// width is rounded and kerning may differ a little from the sum, hence the
// margin; characters that shaping may widen further (tabs and other controls,
// the complex scripts, surrogates) leave the text unbounded, so it is measured.
class TextBounds {
public:
    explicit TextBounds(const QFont &font) : m_metrics(font) { m_latin.fill(-1); }

    qreal widestLine(QStringView text)
    {
        qreal widest = 0, line = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == u'\n') {
                widest = qMax(widest, line);
                line = 0;
            } else if (u < 0x20 || u >= 0x590 || c.isSurrogate()) {
                return kUnbounded;
            } else {
                line += advance(u);
            }
        }
        widest = qMax(widest, line);
        return widest + 0.5 + widest / 100;
    }

    qreal advance(char16_t u)
    {
        if (u < m_latin.size()) {
            qreal &a = m_latin[u];
            if (a < 0)
                a = m_metrics.horizontalAdvance(QChar(u));
            return a;
        }
        auto it = m_other.constFind(u);
        if (it == m_other.cend())
            it = m_other.insert(u, m_metrics.horizontalAdvance(QChar(u)));
        return it.value();
    }

private:
    QFontMetricsF m_metrics;
    std::array<qreal, 0x250> m_latin;   // Latin and Turkish letters
    QHash<char16_t, qreal> m_other;
};

// The widest line as the delegate measures it.
int measuredWidth(const QFontMetrics &metrics, const QString &text)
{
    if (!text.contains(QLatin1Char('\n')))
        return metrics.horizontalAdvance(text);
    int w = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = qMax(w, metrics.horizontalAdvance(line));
    return w;
}

// A plain number's formatted text grows with its magnitude: per sign and
// count of integer digits the largest magnitude gives the longest text.
bool isPlainNumber(const QVariant &v, double *d)
{
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        *d = v.toDouble();
        return std::isfinite(*d);
    default:
        return false;
    }
}

constexpr int kDigitClasses = 24;   // integer digits 0..23 (larger magnitudes share the last)

int numberClass(double d)
{
    double a = std::fabs(d);
    int digits = 0;
    while (a >= 1 && digits < kDigitClasses - 1) {
        a /= 10;
        ++digits;
    }
    return (d < 0 ? kDigitClasses : 0) + digits;
}

} // namespace

int ContentWidth(const MemTableModel &model, int column, const QFont &font, int rowHeight)
{
    const int rows = model.dataRowCount();
    if (rows == 0)
        return 0;
    const CellKind kind = model.columns().at(column).kind;
    if (!GridDelegate::isTextKind(kind))
        return GridDelegate::fixedCellWidth(kind, rowHeight);
    const int field = model.fieldIndex(column);
    const MemTable *table = model.table();
    if (field < 0 || table == nullptr)
        return GridDelegate::textCellWidth(0);

    const FieldType type = model.fieldType(column);
    const QString format = model.displayFormat(column);
    const bool numericField = IsNumericField(type);
    const QLocale locale;
    const QFontMetrics metrics(font);
    TextBounds bounds(font);
    const auto displayText = [&](const QVariant &v) { return FormatCellText(v, type, format, locale); };

    // One pass over the values: numbers go to their class, every other text
    // gets its bound.
    struct Candidate {
        qreal bound;
        int row;
    };
    std::array<int, 2 * kDigitClasses> classRow;
    std::array<double, 2 * kDigitClasses> classMagnitude;
    classRow.fill(-1);
    QVector<Candidate> texts;
    qreal widestBound = 0;
    for (int i = 0; i < rows; ++i) {
        const int r = model.dataTableRow(i);
        const QVariant &v = table->value(r, field);
        double d = 0;
        if ((numericField || v.typeId() == QMetaType::Double) && isPlainNumber(v, &d)) {
            const int k = numberClass(d);
            if (classRow[k] < 0 || std::fabs(d) > classMagnitude[k]) {
                classRow[k] = r;
                classMagnitude[k] = std::fabs(d);
            }
            continue;
        }
        qreal bound = 0;
        if (v.typeId() == QMetaType::QString && !numericField)
            bound = bounds.widestLine(*static_cast<const QString *>(v.constData()));
        else if (!v.isNull())
            bound = bounds.widestLine(displayText(v));
        if (bound > 0) {
            texts.append({bound, r});
            widestBound = qMax(widestBound, bound);
        }
    }

    // Numbers: the longest text of each class is measured; the others of the
    // class differ only in their digits, so the difference between the widest
    // and the narrowest digit bounds them (0 for the usual equal-width digits).
    qreal digitSpread = 0;
    {
        qreal narrow = kUnbounded, wide = 0;
        for (char16_t u = u'0'; u <= u'9'; ++u) {
            narrow = qMin(narrow, bounds.advance(u));
            wide = qMax(wide, bounds.advance(u));
        }
        digitSpread = wide - narrow;
    }
    int widest = 0;
    for (int k = 0; k < int(classRow.size()); ++k) {
        if (classRow[k] < 0)
            continue;
        const QString text = displayText(table->value(classRow[k], field));
        const int w = measuredWidth(metrics, text);
        widest = qMax(widest, w);
        if (digitSpread > 0) {
            int digits = 0;
            for (const QChar c : text)
                digits += c.isDigit() ? 1 : 0;
            texts.append({w + 1 + digits * digitSpread, -1 - k});
        }
    }

    // Texts (and number classes with unequal digits) in falling order of
    // their bounds, until none can be wider than the widest measured.
    if (widestBound > widest || digitSpread > 0) {
        QVector<Candidate> open;
        for (const Candidate &c : std::as_const(texts))
            if (std::floor(c.bound) > widest)
                open.append(c);
        std::sort(open.begin(), open.end(), [](const Candidate &a, const Candidate &b) { return a.bound > b.bound; });
        QSet<QString> measured;   // lists repeat their texts
        for (const Candidate &c : std::as_const(open)) {
            if (std::floor(c.bound) <= widest)
                break;
            if (c.row >= 0) {
                const QString text = displayText(table->value(c.row, field));
                if (!measured.contains(text)) {
                    measured.insert(text);
                    widest = qMax(widest, measuredWidth(metrics, text));
                }
                continue;
            }
            const int k = -1 - c.row;   // a number class: every member measured
            for (int i = 0; i < rows; ++i) {
                const int r = model.dataTableRow(i);
                const QVariant &v = table->value(r, field);
                double d = 0;
                if ((numericField || v.typeId() == QMetaType::Double) && isPlainNumber(v, &d) && numberClass(d) == k)
                    widest = qMax(widest, measuredWidth(metrics, displayText(v)));
            }
        }
    }
    return GridDelegate::textCellWidth(widest);
}

} // namespace ravel
