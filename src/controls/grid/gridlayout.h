#pragma once
// What a user may change of a grid's layout (column order, shown columns,
// sort and grouping), taken from a grid and put back on it by column key, so
// that a layout outlives the run and survives columns added or removed.
//
// Only what the user could have done is put back: a column the grid does
// not offer keeps the state the window gave it (so a column withdrawn from
// the user stays withdrawn), a fixed column keeps its place, sort and
// grouping are left alone where the grid does not offer them. Widths are not
// part of a layout: they keep following the grid's width rule.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <optional>

namespace ravel {

class DataGrid;

struct GridLayout {
    struct Column {
        QString key;
        bool shown = true;
        bool operator==(const Column &) const = default;
    };
    QList<Column> columns;     // every column, in display order
    QString sortKey;           // empty: the table's order
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    QStringList groupKeys;     // outermost first

    bool operator==(const GridLayout &) const = default;
    QJsonObject toJson() const;
    // nullopt when the value is not a layout.
    static std::optional<GridLayout> fromJson(const QJsonValue &value);
};

// A key per column: the field name, a repeated field numbered from its second
// use ("DPKOD#2"), a column without a field by its title ("=Fiyat Bilgisi").
QStringList GridColumnKeys(const DataGrid &grid);

GridLayout CaptureGridLayout(const DataGrid &grid);
void ApplyGridLayout(DataGrid &grid, const GridLayout &layout);

// The layout a grid returns to from its header menu ("Varsayılan Düzen"):
// the first one kept stays, so a grid keeps the layout its window built.
void KeepDefaultGridLayout(DataGrid &grid);
bool HasDefaultGridLayout(const DataGrid &grid);
std::optional<GridLayout> DefaultGridLayout(const DataGrid &grid);
void RestoreDefaultGridLayout(DataGrid &grid);

} // namespace ravel
