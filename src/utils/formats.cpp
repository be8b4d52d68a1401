/*
 * Formats a double by a digit pattern in three steps. parsePattern splits the pattern into copied
 * prefix and suffix text and digit rules, roundedDigits turns the value into rounded decimal digit
 * strings, and FormatFloat trims, pads, groups and joins them with the locale's separators and
 * minus sign. NaN and infinities skip all of this.
 */
#include "formats.h"

#include <cmath>

namespace ravel {

namespace {

// Digit rules from a pattern; for "€ #,##0.0# kg" the prefix is "€ ", the suffix " kg", grouping
// is on, one integer digit, one forced and one optional decimal.
struct Pattern {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int forcedDecimals = 0;
    int optionalDecimals = 0;
    bool grouping = false;
};

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',')
           || c == QLatin1Char('.');
}

// The first and last placeholder characters bound the digit part, so a prefix or suffix can
// contain no "#", "0", "," or ".". For "0.#0" the "#" first counts as optional and the later "0"
// turns both into two forced decimals.
Pattern parsePattern(const QString &text)
{
    Pattern p;
    qsizetype first = 0;
    while (first < text.size() && !isPlaceholder(text.at(first)))
        ++first;
    qsizetype last = text.size();
    while (last > first && !isPlaceholder(text.at(last - 1)))
        --last;
    p.prefix = text.left(first);
    p.suffix = text.mid(last);

    bool afterPoint = false;
    for (qsizetype i = first; i < last; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (!afterPoint) {
            if (c == QLatin1Char(','))
                p.grouping = true;
            else if (c == QLatin1Char('0'))
                ++p.minIntegerDigits;
        } else if (c == QLatin1Char('0')) {
            // A forced digit after optional ones forces those too.
            p.forcedDecimals += 1 + p.optionalDecimals;
            p.optionalDecimals = 0;
        } else if (c == QLatin1Char('#')) {
            ++p.optionalDecimals;
        }
    }
    return p;
}

// The magnitude of v as integer and fraction digit strings, rounded half
// away from zero at `decimals` places on its 15-significant-digit form.
void roundedDigits(double v, int decimals, QString &integer, QString &fraction)
{
    // Scientific form with 15 significant digits; for 2.675 this gives "2.67500000000000e+00",
    // hiding the binary error of the stored double.
    const QString sci = QString::number(std::fabs(v), 'e', 14); // d.dddddddddddddde±x
    const qsizetype e = sci.indexOf(QLatin1Char('e'));
    QString digits = sci.left(e);
    digits.remove(QLatin1Char('.'));
    // Exponent plus one: 0.00123 has exponent -3, so pointPos is -2 and the fraction gets two
    // leading zeros, "00123…".
    const int pointPos = sci.mid(e + 1).toInt() + 1; // digits before the point

    if (pointPos <= 0) {
        integer.clear();
        fraction = QString(-pointPos, QLatin1Char('0')) + digits;
    } else if (pointPos >= digits.size()) {
        integer = digits + QString(pointPos - digits.size(), QLatin1Char('0'));
        fraction.clear();
    } else {
        integer = digits.left(pointPos);
        fraction = digits.mid(pointPos);
    }

    bool roundUp = false;
    // Rounds on the first dropped digit only: for 2.675 at 2 decimals that digit is "5", so the
    // kept "67" is rounded up.
    if (fraction.size() > decimals) {
        roundUp = fraction.at(decimals) >= QLatin1Char('5');
        fraction.truncate(decimals);
    }
    fraction = fraction.leftJustified(decimals, QLatin1Char('0'));

    // Adds one at the last kept digit with carry through nines: 9.996 at 2 places gives "999" →
    // all zeros → "1000", so integer "10", fraction "00".
    if (roundUp) {
        QString all = integer + fraction;
        qsizetype i = all.size() - 1;
        for (; i >= 0; --i) {
            if (all.at(i) == QLatin1Char('9')) {
                all[i] = QLatin1Char('0');
            } else {
                all[i] = QChar(all.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            all.prepend(QLatin1Char('1'));
        integer = all.left(all.size() - decimals);
        fraction = all.right(decimals);
    }

    // Leading zeros go, so a value below 1 has an empty integer part; the pattern's forced integer
    // digits pad it back later.
    qsizetype lead = 0;
    while (lead < integer.size() && integer.at(lead) == QLatin1Char('0'))
        ++lead;
    integer.remove(0, lead);
}

bool onlyZeros(const QString &digits)
{
    for (QChar c : digits) {
        if (c != QLatin1Char('0'))
            return false;
    }
    return true;
}

QString grouped(const QString &integer, const QString &separator)
{
    QString out;
    const qsizetype n = integer.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += integer.at(i);
    }
    return out;
}

} // namespace

// Example: "#,##0.0#" and -1234.5 give "-1,234.5" under an English locale: fraction "50" loses its
// optional zero, the integer is grouped.
QString FormatFloat(const QString &pattern, double v, const QLocale &loc)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    const Pattern p = parsePattern(pattern);
    QString integer;
    QString fraction;
    roundedDigits(v, p.forcedDecimals + p.optionalDecimals, integer, fraction);

    // Checked before trimming, so -0.001 with "0.00" rounds to "00" and is printed without a minus
    // sign.
    const bool isZero = onlyZeros(integer) && onlyZeros(fraction);
    // Drops trailing zeros only from the optional decimals; forced ones always stay.
    while (fraction.size() > p.forcedDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (integer.size() < p.minIntegerDigits)
        integer = integer.rightJustified(p.minIntegerDigits, QLatin1Char('0'));

    QString text;
    // The minus sign goes before the prefix.
    if (v < 0 && !isZero)
        text += loc.negativeSign();
    text += p.prefix;
    text += p.grouping ? grouped(integer, loc.groupSeparator()) : integer;
    if (!fraction.isEmpty())
        text += loc.decimalPoint() + fraction;
    text += p.suffix;
    return text;
}

} // namespace ravel
