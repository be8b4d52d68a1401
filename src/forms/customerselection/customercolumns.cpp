/*
 * Returns the customer grid's column list. It is built once, on the first call, as a
 * function-local static and handed out by reference to every caller, so it lives until the program
 * ends.
 */
#include "customercolumns.h"

#include "controls/grid/columntable.h"

namespace ravel {

using namespace columntable;

const QList<GridColumn> &CustomerColumns()
{
    // Entry order here is the grid's display order, from CARINO first to PARCALIHAZIRLANDI last.
    static const QList<GridColumn> columns{
        offered("CARINO", "", N),
        shown("CARIKOD", ""),
        shown("CARIADI", ""),
        shown("SATICISI", ""),
        shown("TLBAKIYE", "", 1, N),
        shown("DURUM", ""),
        offered("OZELKOD"),
        offered("KOD1"),
        offered("KOD2"),
        offered("KOD3"),
        offered("KOD4"),
        offered("KOD5"),
        offered("TEL1"),
        offered("TEL2"),
        offered("ILCE"),
        offered("IL"),
        offered("GSM"),
        shown("SEPET", "", 1, N),
        offered("YETKILI"),
        offered("INDIRIM", "", N),
        offered("VADE", "", N),
        offered("VADEKONTROLGUN", "", N),
        offered("VADEKONTROLAY", "", N),
        offered("VERGIDAIRESI"),
        offered("VERGINO"),
        offered("ADRES1"),
        offered("ADRES2"),
        offered("ANAGRUP"),
        offered("ALTGRUP"),
        offered("FAX1"),
        offered("FAX2"),
        offered("EMAIL"),
        shown("ALINDI", "", 1, N),
        shown("ONAYLANDI", "", 1, N),
        shown("GORULDU", "", 1, N),
        shown("HAZIRLANDI", "", 1, N),
        shown("PARCALIHAZIRLANDI", "", 1, N),
    };
    return columns;
}

} // namespace ravel
