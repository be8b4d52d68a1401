/*
 * Builds the column table of the previous orders grid: each record field with its caption, marked
 * as never shown, shown or only offered.
 */
#include "previousordercolumns.h"

#include "controls/grid/columntable.h"

namespace ravel {

using namespace columntable;

const QList<GridColumn> &PreviousOrderColumns()
{
    // Built on first use and kept for the program's life; every caller gets a reference to this
    // one list.
    static const QList<GridColumn> columns{
        never("CARINO"),
        shown("IDNO", "Sipariş No"),
        shown("TARIH", "Tarih"),
        never("KUR", "Kur"),
        never("KURTL", "Kur TL"),
        never("VERENIDNO"),
        shown("KARGO", "Kargo Türü"),
        shown("TESLIM", "Teslim"),
        shown("VEREN", "Veren"),
        offered("CARIKOD", "Cari Kod"),
        offered("CARIADI", "Cari Adı"),
        shown("VERGI", "Vergi Tutarı", 1, N),
        shown("NETTUTAR", "Net Tutar", 1, N),
        shown("TUTAR", "Tutar", 1, N),
        shown("DURUM", "Durum"),
        shown("KARGOADI", "Kargo Adı"),
        shown("VERENINNOTU", "Verenin Notu", 1, W),
        shown("ALANNOTU", "Alanın Notu", 1, W),
    };
    return columns;
}

} // namespace ravel
