/*
 * Sizes each shown grid column to the wider of its header and its widest cell texts, measuring
 * only a few candidate rows per column. widestRows picks the candidates from raw values: for
 * numbers, the lowest and highest; for text, the three longest strings. FitColumnsToWidestTexts
 * measures those rows' display texts and the header with their own fonts, then sets the column
 * width.
 */
#include "widestfit.h"

#include "controls/grid/cellformat.h"
#include "controls/grid/datagrid.h"
#include "controls/grid/gridheader.h"
#include "controls/grid/memtablemodel.h"

#include <QFontMetrics>

#include <array>

namespace ravel {

namespace {

constexpr int kCandidates = 3;   // proportional fonts: the longest text is not always the widest
constexpr int kCellPadding = 10; // the cell painter's margins
// Added to the header text width; the filter button width is added only when the header shows a
// filter button there.
constexpr int kHeaderPadding = 14;
constexpr int kFilterButton = 22;

// The table rows whose texts may be the widest of a column.
QList<int> widestRows(const MemTableModel &model, int column, int rows)
{
    const int field = model.fieldIndex(column);
    const MemTable *table = model.table();
    if (field < 0 || table == nullptr || rows == 0)
        return {};
    // Both ends are kept because a negative minimum can display wider than the maximum; strict
    // comparisons keep the first row of a tie, and when all values are equal both entries are row
    // 0.
    if (IsNumericField(model.fieldType(column))) {
        int low = 0, high = 0;
        double lowest = table->value(0, field).toDouble(), highest = lowest;
        for (int r = 1; r < rows; ++r) {
            const double v = table->value(r, field).toDouble();
            if (v < lowest)
                lowest = v, low = r;
            if (v > highest)
                highest = v, high = r;
        }
        return {low, high};
    }
    // Kept sorted by length, longest first; -1 marks an empty slot, so even zero-length texts fill
    // the first three slots.
    std::array<std::pair<qsizetype, int>, kCandidates> best{};
    best.fill({-1, -1});
    for (int r = 0; r < rows; ++r) {
        const QVariant &v = table->value(r, field);
        const qsizetype length = v.toString().size();
        // Equal lengths do not displace an earlier row. Example: lengths 5, 9, 7, 9 give
        // (9,r1),(9,r3),(7,r2); at r3, 9 replaces 5 and moves up past 7 only.
        if (length <= best.back().first)
            continue;
        best.back() = {length, r};
        for (int i = kCandidates - 1; i > 0 && best[i].first > best[i - 1].first; --i)
            std::swap(best[i], best[i - 1]);
    }
    QList<int> out;
    // Fewer than three rows leave -1 slots, and those are dropped here.
    for (const auto &[length, row] : best)
        if (row >= 0)
            out.append(row);
    return out;
}

} // namespace

void FitColumnsToWidestTexts(DataGrid &grid)
{
    const MemTableModel &model = *grid.model();
    // No table means no rows, so only the header decides the width.
    const int rows = model.table() ? model.table()->recordCount() : 0;
    const QFontMetrics cells(grid.view()->font());
    const QFontMetrics headers(grid.header()->font());
    for (int c : grid.visibleColumnsInOrder()) {
        int width = headers.horizontalAdvance(grid.columns().at(c).headerText()) + kHeaderPadding
                  + (grid.header()->filterButtonRect(c).isNull() ? 0 : kFilterButton);
        for (int r : widestRows(model, c, rows))
            width = qMax(width, cells.horizontalAdvance(model.displayText(r, c)) + kCellPadding);
        grid.setColumnWidth(c, width);
    }
}

} // namespace ravel
