#pragma once
// Shorthands for the rows of a column table (a static const QList<GridColumn>).
// A table file brings them in with `using namespace columntable;`.

#include "gridcolumn.h"

namespace ravel::columntable {

inline GridColumn column(const char *field, const char *caption, bool shown, bool offered,
                         int weight = 1, CellKind kind = CellKind::Text)
{
    GridColumn c;
    c.field = QString::fromUtf8(field);
    c.caption = QString::fromUtf8(caption);
    c.shown = shown;
    c.offered = offered;
    c.weight = weight;
    c.kind = kind;
    return c;
}

// Shown, and offered in the header's customization.
inline GridColumn shown(const char *field, const char *caption, int weight = 1,
                        CellKind kind = CellKind::Text)
{
    return column(field, caption, true, true, weight, kind);
}

// Off, but the user may switch it on through the header's customization.
// Weight 1, so that a column switched on gets its share of the width.
inline GridColumn offered(const char *field, const char *caption = "", CellKind kind = CellKind::Text)
{
    return column(field, caption, false, true, 1, kind);
}

// Off and not offered; only the window's code may switch it on.
inline GridColumn never(const char *field, const char *caption = "", CellKind kind = CellKind::Text,
                        int weight = 1)
{
    return column(field, caption, false, false, weight, kind);
}

inline GridColumn centred(GridColumn c)
{
    c.align = Qt::AlignCenter;
    return c;
}

constexpr auto N = CellKind::Number;
constexpr auto W = CellKind::WrappedText;

} // namespace ravel::columntable
