#pragma once
// Column width rules shared by the windows.

#include <QVector>

class QFont;

namespace ravel {

class MemTableModel;

// Screens (or windows) wider than this get the proportional widths and the
// wide layouts; at exactly 1152 pixels the narrow rule applies.
inline constexpr int kWideScreenLimit = 1152;
inline bool IsWideScreen(int width) { return width > kWideScreenLimit; }

// Proportional rule: unit = trunc((gridWidth - 30) / sum of weights), each
// column gets weight x unit. Empty when the weights sum to 0 (the caller
// best-fits instead); a negative unit becomes 0.
QVector<int> ProportionalWidths(const QVector<int> &weights, int gridWidth);

// The width the grid's cells of one column need over every data row of the
// model (rows passing the filter), the delegate's padding included; 0 for no
// rows. Equal to the widest cell's size hint, but only the texts that can be
// the widest are shaped: each text gets a bound from its characters' advances,
// numbers one bound per sign and digit count, and texts are measured in
// falling order of their bounds until no bound exceeds the widest measured.
// The model must not be grouped (group rows have their own hints).
int ContentWidth(const MemTableModel &model, int column, const QFont &font, int rowHeight);

} // namespace ravel
