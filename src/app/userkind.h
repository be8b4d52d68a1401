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

// Applies the rules of a kind for one list to that list's grid.
void ApplyUserKindColumns(int kind, MainList list, DataGrid *grid);

} // namespace ravel
