/*
 * Builds the balance grid's column table once, joining the column groups it shares with the
 * order-line grid with its own entries in between, and returns that same list on every call.
 */
#include "balancecolumns.h"

#include "controls/grid/columntable.h"
#include "forms/orderdetail/orderlinecolumns.h"

namespace ravel {

using namespace columntable;

// Hidden and not offered columns are the ones an opener may switch on.
const QList<GridColumn> &BalanceColumns()
{
    // Built on the first call only. The join order is the display order, and the field names here
    // are the ones SetUpBalances looks up, so a field renamed here is silently skipped there.
    static const QList<GridColumn> columns = OrderLineItemColumns()
        + QList<GridColumn>{
            never("ILKFIYAT", "İlk Fiyat", N),
            shown("TUTAR", "Tutar", 1, N),
            centred(shown("INDIRIMYAZI", "İn.Oranı%", 2)),
        }
        + OrderLineAmountColumns()
        + QList<GridColumn>{
            never("ELDEKI", "Eldeki"),
            shown("DURUM", "Durum", 1, CellKind::StockState),
            never("ALINANSIPARIS"),
            never("VERILENSIPARIS"),

            offered("TARIH", "Tarih"),
            offered("INDIRIMORANI1", "İn.Oranı%"),
            offered("INDIRIMORANI2"),
            offered("INDIRIMORANI3"),
            offered("INDIRIMORANI4"),
        }
        + OrderLineStockColumns()
        + QList<GridColumn>{
            never("SIRANO"),
            never("SIPARISNO", "Sipariş No"),
        }
        + OrderLineKeyColumns()
        + QList<GridColumn>{
            never("STOKHAR_NO"),
        };
    return columns;
}

} // namespace ravel
