#pragma once
// Column definitions of the data grid. Every window declares its grid's
// columns as one table of these (static const QList<GridColumn>), in display
// order; the grid finds each column's values by field name in its MemTable.

#include <QList>
#include <QString>
#include <Qt>

namespace ravel {

enum class CellKind {
    Text,             // the value's display text on one line
    WrappedText,      // display text wrapped over the row height
    Number,           // display text with the column's format, right-aligned by default
    CheckBox,         // ticked for 1 (or true), clear otherwise
    StockState,       // icon of the DURUM code 0..6; the filter list shows the description
    YesNo,            // "Evet" icon for 1, "Hayır" icon for every other value
    YesNoOrNothing,   // "Evet" icon for 1, "Hayır" icon for 0, nothing for other values
    PictureAvailable, // picture icon for 1 ("Var"), nothing for 0 ("Yok")
    Picture,          // the value's bytes decoded as an image, scaled into the cell
    Custom            // drawn by the hook the window installs (DataGrid::setCellPainter)
};

struct GridColumn {
    QString field;                 // empty for a purely drawn column
    QString caption;               // empty: the header shows the field name
    bool shown = true;
    bool offered = true;           // listed in the header's quick customization
    int weight = 1;                // share in the proportional width rule
    CellKind kind = CellKind::Text;
    Qt::Alignment align = {};      // empty: numbers right, icons centred, text left
    bool fixed = false;            // cannot be sized, moved, grouped or filtered
    bool blankHeader = false;      // the header cell stays empty

    QString headerText() const { return blankHeader ? QString() : (caption.isEmpty() ? field : caption); }
    // The caption used in menus, exports and group rows (never empty while a field is set).
    QString title() const { return caption.isEmpty() ? field : caption; }
};

enum class SummaryKind { Count, Sum };

// A footer summary placed under the first column showing `field`; shown only
// while that column is shown, formatted with that column's display format.
struct GridSummary {
    QString field;
    SummaryKind kind = SummaryKind::Count;
};

} // namespace ravel
