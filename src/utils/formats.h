#pragma once
// Number display formats of the "#,###,##0.00" kind.

#include <QLocale>
#include <QString>

namespace ravel {

// Formats v with a pattern made of "#" (optional digit), "0" (forced
// digit), "," (thousands grouping anywhere left of the point) and "." (the
// decimal point); other characters before and after the digits are copied.
// Examples: "#,###,##0.00" (at least one integer digit), "#,###,##00.00"
// (at least two), "#,###,##.00" (none forced: 0.5 gives ".50").
// The locale gives the group and decimal separators and the minus sign. The
// value is rounded half away from zero on its decimal expansion as the user
// sees it (15 significant digits), so 1.005 gives "1.01" and 2.675 "2.68";
// a value that rounds to zero has no sign.
QString FormatFloat(const QString &pattern, double v, const QLocale &loc = QLocale());

} // namespace ravel
