#pragma once
// What the user kind (MusteriTipi) switches in the main window after login:
// columns of its lists, a tab and two controls. One table of rules.

#include <QList>
#include <QString>

namespace ravel {

class DataGrid;

enum class MainList { StockList, NewItems, CampaignItems, Basket };

struct UserKindColumnRule {
    QList<int> kinds;
    MainList list;
    QString field;
    bool shown;
    bool offered;
};

// The rules in the order they apply.
const QList<UserKindColumnRule> &UserKindColumnRules();

// What the main window shows besides columns, for a kind.
struct UserKindControls {
    bool otherCustomerButton;   // "Başka Cari Seç"
    bool reportsEntry;          // "Raporlar" of the general menu
    bool campaignTab;           // "Kampanyalı Stoklar"
};
UserKindControls ControlsForUserKind(int kind);

// Applies the column rules of a kind; `grid` gives the grid of a list.
template <typename GridOf> void ApplyUserKindColumns(int kind, GridOf grid);

} // namespace ravel

#include "controls/grid/datagrid.h"

namespace ravel {

template <typename GridOf> void ApplyUserKindColumns(int kind, GridOf grid)
{
    for (const UserKindColumnRule &rule : UserKindColumnRules()) {
        if (!rule.kinds.contains(kind))
            continue;
        DataGrid *g = grid(rule.list);
        const int column = g ? g->findColumn(rule.field) : -1;
        if (column < 0)
            continue;
        g->setColumnShown(column, rule.shown);
        g->setColumnOffered(column, rule.offered);
    }
}

} // namespace ravel
