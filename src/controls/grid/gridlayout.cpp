/*
 * Moves a DataGrid's user-changeable state to and from a GridLayout keyed by column keys, and
 * converts a GridLayout to and from JSON. CaptureGridLayout reads the display order, the shown
 * flags, the model's sort column and the group columns. ApplyGridLayout maps each saved key back
 * to a current column, sets visibility, reorders through applyOrder, then sets sort and grouping,
 * each step guarded by the grid's options and the column's reach. The default layout is kept as
 * JSON in a dynamic property on the grid, written by KeepDefaultGridLayout and read back by
 * DefaultGridLayout.
 */
#include "gridlayout.h"

#include "datagrid.h"
#include "gridheader.h"
#include "memtablemodel.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QVariant>

namespace ravel {

namespace {

const char *const kDefaultProperty = "ravelDefaultLayout";

bool isFixed(const DataGrid &grid, int column)
{
    return grid.columns().at(column).fixed;
}

// Whether a saved state may touch the column: the grid lets the user show
// it, or the window showed it; a hidden column the user was never offered
// (withdrawn for this user) is out of reach.
bool withinReach(const DataGrid &grid, int column)
{
    return !isFixed(grid, column) && (grid.isColumnOffered(column) || grid.isColumnShown(column));
}

bool sortable(const DataGrid &grid, int column)
{
    return grid.isSortingEnabled() && withinReach(grid, column)
        && grid.columns().at(column).kind != CellKind::Custom;
}

// Visual position v maps to the logical column shown there, so the list holds the columns from
// left to right.
QList<int> displayOrder(const DataGrid &grid)
{
    QList<int> order;
    for (int v = 0; v < grid.header()->count(); ++v)
        order.append(grid.header()->logicalIndex(v));
    return order;
}

// Puts the columns named by the layout into its order, on the places those
// columns take now; every other column keeps its place. A fixed column
// cannot be moved itself, only pushed by the others: they first go to the
// end in the wanted order, leaving the fixed ones in front, then each comes
// to its place, pushing a fixed one along until it stands where it should.
void applyOrder(DataGrid &grid, const QList<int> &wanted)
{
    const QList<int> current = displayOrder(grid);
    const QSet<int> named(wanted.begin(), wanted.end());
    // Example: current [A, F, B, C] with F fixed and wanted [C, B]: the places of B and C are
    // refilled in wanted order, giving target [A, F, C, B]; A and F keep their places.
    QList<int> target = current;
    int next = 0;
    for (int v = 0; v < target.size(); ++v)
        if (named.contains(target[v]))
            target[v] = wanted[next++];
    // Fixed columns cannot pass one another.
    QList<int> fixedInOrder;
    for (int c : current)
        if (isFixed(grid, c))
            fixedInOrder.append(c);
    next = 0;
    // Fixed columns in target are put back in their current relative order, so a layout that swaps
    // two fixed columns leaves them as they are.
    for (int &c : target)
        if (isFixed(grid, c))
            c = fixedInOrder[next++];
    if (target == current)
        return;
    GridHeader *header = grid.header();
    const int last = int(target.size()) - 1;
    // Continuing the example: moving A, C, then B to the end gives [F, B, C, A], [F, B, A, C], [F,
    // A, C, B]; the second pass moves A to 0, pushing F to 1, and reaches [A, F, C, B].
    for (int c : target)
        if (!isFixed(grid, c))
            header->moveSection(header->visualIndex(c), last);
    for (int v = 0; v < target.size(); ++v) {
        const int from = header->visualIndex(target[v]);
        if (!isFixed(grid, target[v]) && from != v)
            header->moveSection(from, v);
    }
}

} // namespace

QJsonObject GridLayout::toJson() const
{
    QJsonArray cols;
    for (const Column &c : columns)
        cols.append(QJsonObject{{QStringLiteral("key"), c.key}, {QStringLiteral("shown"), c.shown}});
    QJsonObject o{{QStringLiteral("columns"), cols},
                  {QStringLiteral("groups"), QJsonArray::fromStringList(groupKeys)}};
    // With no sort the key is left out, which fromJson reads back as an empty sortKey.
    if (!sortKey.isEmpty())
        o.insert(QStringLiteral("sort"),
                 QJsonObject{{QStringLiteral("key"), sortKey},
                             {QStringLiteral("descending"), sortOrder == Qt::DescendingOrder}});
    return o;
}

std::optional<GridLayout> GridLayout::fromJson(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    const QJsonValue cols = o.value(QStringLiteral("columns"));
    const QJsonValue groups = o.value(QStringLiteral("groups"));
    const QJsonValue sort = o.value(QStringLiteral("sort"));
    // The columns array is required; groups and sort may be absent but must have the right type
    // when present.
    if (!cols.isArray() || !(groups.isArray() || groups.isUndefined())
        || !(sort.isObject() || sort.isUndefined()))
        return std::nullopt;
    GridLayout layout;
    for (const QJsonValue &c : cols.toArray()) {
        const QJsonValue key = c.toObject().value(QStringLiteral("key"));
        const QJsonValue shown = c.toObject().value(QStringLiteral("shown"));
        if (!key.isString() || !shown.isBool())
            return std::nullopt;
        layout.columns.append({key.toString(), shown.toBool()});
    }
    for (const QJsonValue &g : groups.toArray()) {
        if (!g.isString())
            return std::nullopt;
        layout.groupKeys.append(g.toString());
    }
    if (sort.isObject()) {
        const QJsonValue key = sort.toObject().value(QStringLiteral("key"));
        if (!key.isString())
            return std::nullopt;
        layout.sortKey = key.toString();
        // A missing or non-bool "descending" reads as false, so the order is ascending.
        layout.sortOrder = sort.toObject().value(QStringLiteral("descending")).toBool()
                         ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
    return layout;
}

QStringList GridColumnKeys(const DataGrid &grid)
{
    QStringList keys;
    QHash<QString, int> uses;
    for (const GridColumn &c : grid.columns()) {
        // Keys follow model column order, not display order, so moving columns does not change
        // them; upper-casing makes field names match whatever their case.
        const QString base = c.field.isEmpty() ? QLatin1Char('=') + c.title() : c.field.toUpper();
        const int n = ++uses[base];
        keys.append(n == 1 ? base : base + QLatin1Char('#') + QString::number(n));
    }
    return keys;
}

GridLayout CaptureGridLayout(const DataGrid &grid)
{
    const QStringList keys = GridColumnKeys(grid);
    GridLayout layout;
    for (int c : displayOrder(grid))
        if (c < keys.size())
            layout.columns.append({keys[c], grid.isColumnShown(c)});
    // A negative sort column means no sort and leaves sortKey empty.
    const int sorted = grid.model()->sortColumn();
    if (sorted >= 0 && sorted < keys.size()) {
        layout.sortKey = keys[sorted];
        layout.sortOrder = grid.model()->sortOrder();
    }
    for (int c : grid.groupColumns())
        if (c >= 0 && c < keys.size())
            layout.groupKeys.append(keys[c]);
    return layout;
}

void ApplyGridLayout(DataGrid &grid, const GridLayout &layout)
{
    const QStringList keys = GridColumnKeys(grid);
    QList<int> order;
    for (const GridLayout::Column &saved : layout.columns) {
        const int c = keys.indexOf(saved.key);
        // Keys no longer present and repeated entries (the first one wins) are skipped; columns
        // the layout does not name keep their places in applyOrder.
        if (c < 0 || order.contains(c))
            continue;
        order.append(c);
        // Only columns the grid offers that are not fixed get their saved visibility.
        if (grid.isColumnOffered(c) && !isFixed(grid, c))
            grid.setColumnShown(c, saved.shown);
    }
    applyOrder(grid, order);

    if (grid.isSortingEnabled()) {
        const int c = keys.indexOf(layout.sortKey);
        if (c >= 0 && sortable(grid, c))
            grid.sortBy(c, layout.sortOrder);
        else
            grid.sortBy(-1, Qt::AscendingOrder);
    }
    if (grid.options().groupByBox) {
        QList<int> groups;
        for (const QString &key : layout.groupKeys) {
            const int c = keys.indexOf(key);
            if (c >= 0 && !groups.contains(c) && grid.canGroupBy(c) && withinReach(grid, c))
                groups.append(c);
        }
        if (groups != grid.groupColumns())
            grid.setGroupColumns(groups);
    }
}

void KeepDefaultGridLayout(DataGrid &grid)
{
    if (!HasDefaultGridLayout(grid))
        grid.setProperty(kDefaultProperty, CaptureGridLayout(grid).toJson());
}

bool HasDefaultGridLayout(const DataGrid &grid)
{
    return grid.property(kDefaultProperty).isValid();
}

std::optional<GridLayout> DefaultGridLayout(const DataGrid &grid)
{
    if (!HasDefaultGridLayout(grid))
        return std::nullopt;
    // The stored value goes back through fromJson, so a malformed property yields nullopt and
    // RestoreDefaultGridLayout changes nothing.
    return GridLayout::fromJson(grid.property(kDefaultProperty).toJsonObject());
}

void RestoreDefaultGridLayout(DataGrid &grid)
{
    if (const auto layout = DefaultGridLayout(grid))
        ApplyGridLayout(grid, *layout);
}

} // namespace ravel
