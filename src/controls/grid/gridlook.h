#pragma once
// The look every grid of the program shares, and the per-grid options that
// windows set (row height, indicator, focus rectangle).

#include <QColor>
#include <QFont>

namespace ravel {

namespace gridcolors {
inline const QColor kEvenRow{0xFF, 0xFF, 0xFF};
inline const QColor kOddRow{0xEF, 0xEF, 0xEF};
inline const QColor kSelection{0xD2, 0xF0, 0xF9};
inline const QColor kSelectionText{Qt::black};
inline const QColor kHeader{0x1E, 0xB4, 0xDF};
inline const QColor kHeaderText{Qt::white};
inline const QColor kGridLine{Qt::white};
inline const QColor kGroupRow{0xDD, 0xEE, 0xF4};
inline const QColor kFooter{0xE4, 0xF4, 0xFA};
} // namespace gridcolors

struct GridOptions {
    bool headerVisible = true;     // false: no column headers
    int headerHeight = 40;
    int rowHeight = 40;
    int indicatorWidth = 0;        // 0: no indicator column
    bool focusRectangle = true;
    bool rowSelect = true;         // whole-row selection; false: cell focus
    bool footer = false;
    bool groupByBox = false;
    bool filterButtons = true;
    bool sorting = true;
    bool incrementalSearch = true;
    bool customization = true;
    Qt::Alignment headerAlign = Qt::AlignLeft | Qt::AlignVCenter;
};

// Bold Arial of the header cells.
QFont GridHeaderFont();

} // namespace ravel
