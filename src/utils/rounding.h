#pragma once
// The shared two-decimal rounding of prices and totals.

#include <QLocale>

namespace ravel {

// Formats x with "#,###,##.00" in the locale, removes every group
// separator and reads the text back: rounding to two decimals, halves away
// from zero on the decimal expansion (1234.567 -> 1234.57, 0.005 -> 0.01).
// NaN gives 0; infinities stay.
double IkiHaneYuvarla(double x, const QLocale &loc = QLocale());

} // namespace ravel
