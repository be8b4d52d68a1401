#pragma once
// The column table of the order detail's lines grid, in display order, with
// the width weights of the proportional rule.

#include "controls/grid/gridcolumn.h"

#include <QList>

namespace ravel {

const QList<GridColumn> &OrderLineColumns();

// Runs of that table which the other order-line grids (balances, order
// history) list too, with the same settings.
QList<GridColumn> OrderLineItemColumns();   // Sipariş Tarihi .. Birim Fiyat
QList<GridColumn> OrderLineAmountColumns(); // Net Fiyat .. Kalan Bakiye
QList<GridColumn> OrderLineStockColumns();  // Kur .. PKOD, offered
QList<GridColumn> OrderLineKeyColumns();    // AKTAR .. KARGO, never offered
QList<GridColumn> OrderLineIdColumns();     // VERENIDNO .. VERENSIRANO, never offered
QList<GridColumn> OrderLineAccountColumns(); // Cari Kod .. KARGO, never offered

} // namespace ravel
