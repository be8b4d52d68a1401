#pragma once
// The column tables of the main window's lists (one table per grid, in
// display order). The tabs that load these lists fill in their behaviour.

#include "controls/grid/gridcolumn.h"

#include <QList>

namespace ravel {

const QList<GridColumn> &StockListColumns();      // cxGrid1DBTableView1 on "Stok Listesi"
const QList<GridColumn> &NewItemColumns();        // cxGridDBTableView5 on "Yeni Stoklar"
const QList<GridColumn> &CampaignItemColumns();   // cxGridDBTableViewkampanyali on "Kampanyalı Stoklar"
const QList<GridColumn> &BasketColumns();         // cxGridDBTableView1 on "Sepet"
const QList<GridColumn> &StatementColumns();      // EKSTRE on "Cari Ekstre"

} // namespace ravel
