#include "previousordercolumns.h"

namespace ravel {

namespace {

GridColumn column(const char *field, const char *caption, bool shown, bool offered,
                  CellKind kind = CellKind::Text)
{
    GridColumn c;
    c.field = QString::fromUtf8(field);
    c.caption = QString::fromUtf8(caption);
    c.shown = shown;
    c.offered = offered;
    c.kind = kind;
    return c;
}
GridColumn shown(const char *field, const char *caption, CellKind kind = CellKind::Text)
{
    return column(field, caption, true, true, kind);
}
GridColumn never(const char *field, const char *caption = "")
{
    return column(field, caption, false, false);
}

constexpr auto N = CellKind::Number;

} // namespace

const QList<GridColumn> &PreviousOrderColumns()
{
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
        column("CARIKOD", "Cari Kod", false, true),
        column("CARIADI", "Cari Adı", false, true),
        shown("VERGI", "Vergi Tutarı", N),
        shown("NETTUTAR", "Net Tutar", N),
        shown("TUTAR", "Tutar", N),
        shown("DURUM", "Durum"),
        shown("KARGOADI", "Kargo Adı"),
        shown("VERENINNOTU", "Verenin Notu", CellKind::WrappedText),
        shown("ALANNOTU", "Alanın Notu", CellKind::WrappedText),
    };
    return columns;
}

} // namespace ravel
