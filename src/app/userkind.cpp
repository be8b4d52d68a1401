/*
 * Holds the rules for which columns each user kind sees and may choose in each main list, and
 * which header controls the kind gets. `ApplyUserKindColumns` applies the matching rules to one
 * grid.
 */
#include "userkind.h"

#include "controls/grid/datagrid.h"
#include "service/transferrecords.h"

namespace ravel {

const QList<UserKindColumnRule> &UserKindColumnRules()
{
    using L = MainList;
    static const QList<int> representatives{1, 2};
    // Each rule lists the kinds, the list, the field name and the shown and offered flags. A field
    // appears at most once per list, so the rule order does not matter.
    static const QList<UserKindColumnRule> rules{
        {representatives, L::StockList, QStringLiteral("KALAN"), true, true},
        {representatives, L::StockList, QStringLiteral("ALINANSIPARIS"), true, true},
        {representatives, L::StockList, QStringLiteral("VERILENSIPARIS"), true, true},
        {representatives, L::NewItems, QStringLiteral("KALAN"), true, true},
        {representatives, L::NewItems, QStringLiteral("ALINANSIPARIS"), true, true},
        {representatives, L::NewItems, QStringLiteral("VERILENSIPARIS"), true, true},
        {representatives, L::CampaignItems, QStringLiteral("KALAN"), true, true},
        {representatives, L::CampaignItems, QStringLiteral("ALINANSIPARIS"), true, true},
        {representatives, L::CampaignItems, QStringLiteral("VERILENSIPARIS"), true, true},
        {representatives, L::Basket, QStringLiteral("KALAN"), true, true},
        {{3}, L::Basket, QStringLiteral("DURUM"), false, false},
        {{4}, L::StockList, QStringLiteral("KAMPFIYAT"), false, false},
        {{4}, L::StockList, QStringLiteral("K"), false, false},
        {{4}, L::NewItems, QStringLiteral("K"), false, false},
        {{4}, L::NewItems, QStringLiteral("KAMPFIYAT"), false, false},
    };
    return rules;
}

UserKindControls ControlsForUserKind(int kind)
{
    const bool representative = IsRepresentative(kind);
    // Kind 4 is the only kind that gets false for the third value, which hides the campaign tab.
    return {representative, representative, kind != 4};
}

void ApplyUserKindColumns(int kind, MainList list, DataGrid *grid)
{
    for (const UserKindColumnRule &rule : UserKindColumnRules()) {
        // Kinds with no rule for this list leave the grid untouched.
        if (rule.list != list || !rule.kinds.contains(kind))
            continue;
        const int column = grid->findColumn(rule.field);
        // A field the grid does not have is skipped. For example, kind 3 on the basket hides
        // "DURUM" and stops offering it, but only if that column exists.
        if (column < 0)
            continue;
        grid->setColumnShown(column, rule.shown);
        grid->setColumnOffered(column, rule.offered);
    }
}

} // namespace ravel
