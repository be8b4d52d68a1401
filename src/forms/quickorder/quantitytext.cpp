#include "quantitytext.h"

#include <QStringList>

namespace ravel {

namespace {

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "1", "12", "1.234.567": a whole part, grouped by three when sep is given.
bool readWhole(const QString &s, QChar sep, QString *digits)
{
    // When grouped, the first group holds 1 to 3 digits and every later group exactly 3:
    // "1.234.567" passes, "12.34" fails.
    const QStringList groups = sep.isNull() ? QStringList{s} : s.split(sep);
    for (int i = 0; i < groups.size(); ++i) {
        const QString &g = groups[i];
        if (!allDigits(g) || (i > 0 && g.size() != 3) || (i == 0 && groups.size() > 1 && g.size() > 3))
            return false;
    }
    *digits = groups.join(QString());
    // A leading zero marks a code ("0009070"), not a count.
    return digits->size() == 1 || !digits->startsWith(u'0') || groups.size() > 1;
}

} // namespace

QuantityRead ReadQuantity(const QString &text, double *value)
{
    const QString t = text.trimmed();
    const int lastDot = t.lastIndexOf(u'.');
    const int lastComma = t.lastIndexOf(u',');
    const int dots = t.count(u'.');
    const int commas = t.count(u',');

    QString whole, fraction;
    if (dots == 0 && commas == 0) {
        if (!readWhole(t, QChar(), &whole))
            return QuantityRead::Unreadable;
    } else if (dots > 0 && commas > 0) {
        // The later separator is the decimal one: "1.250,5" and "1,250.5" both give a whole part
        // of 1250 and a fraction of 5, that is 1250.5.
        const QChar decimal = lastDot > lastComma ? u'.' : u',';
        const QChar group = decimal == u'.' ? u',' : u'.';
        if (t.count(decimal) != 1)
            return QuantityRead::Unreadable;
        const int at = t.indexOf(decimal);
        fraction = t.mid(at + 1);
        if (!readWhole(t.left(at), group, &whole) || !allDigits(fraction))
            return QuantityRead::Unreadable;
    } else if (dots + commas > 1) {
        // Only grouping, no decimals: "1.000.000" reads as 1000000, which the range check then
        // refuses.
        if (!readWhole(t, dots ? u'.' : u',', &whole))
            return QuantityRead::Unreadable;
    } else {
        const int at = qMax(lastDot, lastComma);
        fraction = t.mid(at + 1);
        if (!readWhole(t.left(at), QChar(), &whole) || !allDigits(fraction))
            return QuantityRead::Unreadable;
        // "2,500" is refused as ambiguous while "2,50" gives 2.5; "0,500" gives 0.5 because its
        // whole part is zero.
        if (fraction.size() == 3 && whole != u"0")
            return QuantityRead::Ambiguous;
    }

    bool ok = false;
    const double v = (fraction.isEmpty() ? whole : whole + u'.' + fraction).toDouble(&ok);
    if (!ok)
        return QuantityRead::Unreadable;
    // "0" reads but falls out of range here, as does anything above kQuickOrderQuantityLimit.
    if (v <= 0 || v > kQuickOrderQuantityLimit)
        return QuantityRead::OutOfRange;
    *value = v;
    return QuantityRead::Ok;
}

} // namespace ravel
