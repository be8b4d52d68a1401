#pragma once
// Column width rules shared by the windows.

#include <QVector>

namespace ravel {

// Screens (or windows) wider than this get the proportional widths and the
// wide layouts; at exactly 1152 pixels the narrow rule applies.
inline constexpr int kWideScreenLimit = 1152;
inline bool IsWideScreen(int width) { return width > kWideScreenLimit; }

// Proportional rule: unit = trunc((gridWidth - 30) / sum of weights), each
// column gets weight x unit. Empty when the weights sum to 0 (the caller
// best-fits instead); a negative unit becomes 0.
QVector<int> ProportionalWidths(const QVector<int> &weights, int gridWidth);

} // namespace ravel
