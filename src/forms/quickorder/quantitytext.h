#pragma once
// Reading a quantity as dealers write it: "2", "2,5", "2.5", "1.250,5".

#include <QString>

namespace ravel {

// Above this a quantity is taken for a misread code, not an order.
inline constexpr double kQuickOrderQuantityLimit = 100000;

enum class QuantityRead {
    Ok,
    Unreadable,  // not a number ("x", "2x", "007")
    Ambiguous,   // "1.000" or "2,500": a thousands group or three decimals
    OutOfRange,  // zero, negative or above the limit
};

// A single '.' or ',' is the decimal separator, unless exactly three digits
// follow a non-zero whole part: then it reads as a thousands group in one
// convention and as decimals in the other, and the value is refused rather
// than guessed. Repeated separators, or both kinds, are read as grouping
// with the last kind as the decimal separator.
QuantityRead ReadQuantity(const QString &text, double *value);

} // namespace ravel
