/*
 * Builds the column tables of the order-line grids from runs of shown, offered and never entries.
 * The free-standing runs are reused by the other order-line grids, and OrderLineColumns splices
 * them with extra entries into the full order-detail table.
 */
#include "orderlinecolumns.h"

#include "controls/grid/columntable.h"

namespace ravel {

using namespace columntable;

QList<GridColumn> OrderLineItemColumns()
{
    // The integer after a caption is the column's width weight, so Stok Açıklama at 3 takes three
    // times the share of a column at 1.
    return {
        shown("VERILISTARIHI", "Sipariş Tarihi", 1),
        shown("BARKOD", "Barkod", 2),
        shown("FINISHKOD", "FinishKod", 2),
        shown("OEMNO", "OEMNo", 2),
        shown("STOKADI", "Stok Açıklama", 3),
        shown("MIKTAR", "Miktar", 1, N),
        shown("BIRIMFIYAT", "Birim Fiyat", 1, N),
    };
}

QList<GridColumn> OrderLineAmountColumns()
{
    return {
        shown("NETBIRIMFIYAT", "Net Fiyat", 1, N),
        shown("KDV", "", 1, N),
        shown("VERGITUTARI", "Vergi Tutarı", 1, N),
        shown("NETTUTAR", "Net Tutar", 1, N),
        shown("VEREN", "Veren", 1),
        shown("TESLIMEDILEN", "Teslim Edilen", 1, N),
        shown("KALAN", "Kalan Bakiye", 1, N),
    };
}

QList<GridColumn> OrderLineStockColumns()
{
    return {
        offered("KUR", "Kur"),
        offered("SAAT", "Saat"),
        offered("ACIKLAMA", "Açıklama"),
        offered("OEM1"),
        offered("OEM2"),
        offered("OEM3"),
        offered("OEM4"),
        offered("DIGERADI"),
        offered("DPKOD"),
        offered("MARKA", "Marka"),
        offered("MODEL", "Model"),
        offered("ANAGRUP", "Ana Grup"),
        offered("OZELKOD", "Özel Kod"),
        offered("PKOD"),
    };
}

QList<GridColumn> OrderLineIdColumns()
{
    return {
        never("VERENIDNO"),
        never("TESLIMID"),
        never("KARGOID"),
        never("IDNO"),
        never("VERENSIRANO"),
    };
}

QList<GridColumn> OrderLineAccountColumns()
{
    return {
        never("CARIKOD", "Cari Kod"),
        never("CARIADI", "Cari Adı"),
        never("STOK_STOKNO"),
        never("URETICIKODU"),
        never("TESLIM"),
        never("KARGO"),
    };
}

QList<GridColumn> OrderLineKeyColumns()
{
    // The typed list is needed as the left operand, since a bare braced list cannot start a +
    // expression; the result ends with the id and account runs, so KARGO comes last.
    return QList<GridColumn>{
               never("AKTAR"),
               never("STOKNO"),
               never("INDIRIMTUTAR", "İndirim Tutar"),
               never("KURTL"),
           }
        + OrderLineIdColumns() + OrderLineAccountColumns();
}

const QList<GridColumn> &OrderLineColumns()
{
    // Built once on the first call and returned by reference, so every grid that takes it shares
    // one list; the order of the concatenation is the display order.
    static const QList<GridColumn> columns = OrderLineItemColumns()
        + QList<GridColumn>{
            shown("TUTAR", "Tutar", 1, N),
            shown("INDIRIMYAZI", "İn.Oranı%", 2),
        }
        + OrderLineAmountColumns()
        + QList<GridColumn>{
            offered("SIPARISNO", "Sipariş No"),
            offered("TARIH", "Tarih"),
            offered("INDIRIMORANI1", "İn.Oranı%", N),
            offered("INDIRIMORANI2", "", N),
            offered("INDIRIMORANI3", "", N),
            offered("INDIRIMORANI4", "", N),
        }
        + OrderLineStockColumns()
        + QList<GridColumn>{
            never("SIRANO"),
            never("CARINO"),
        }
        + OrderLineKeyColumns();
    return columns;
}

} // namespace ravel
