#include "rounding.h"

#include "formats.h"

#include <cmath>

namespace ravel {

double IkiHaneYuvarla(double x, const QLocale &loc)
{
    if (std::isnan(x))
        return 0.0;
    if (std::isinf(x))
        return x;

    QString text = FormatFloat(QStringLiteral("#,###,##.00"), x, loc);
    text.remove(loc.groupSeparator());

    // The pattern forces no integer digit: ".50" and "-.50" need their zero
    // back before the locale reads them.
    const QString point = loc.decimalPoint();
    const QString minus = loc.negativeSign();
    if (text.startsWith(point))
        text.prepend(QLatin1Char('0'));
    else if (text.startsWith(minus + point))
        text.insert(minus.size(), QLatin1Char('0'));

    bool ok = false;
    const double value = loc.toDouble(text, &ok);
    if (ok)
        return value;
    // A locale whose reader refuses its own output still has to give a number.
    text.replace(point, QStringLiteral("."));
    text.replace(minus, QStringLiteral("-"));
    const double fallback = text.toDouble(&ok);
    return ok ? fallback : 0.0;
}

} // namespace ravel
