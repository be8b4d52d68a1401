#include "orderlinecolumns.h"

namespace ravel {

namespace {

GridColumn column(const char *field, const char *caption, bool shown, bool offered, int weight,
                  CellKind kind = CellKind::Text)
{
    GridColumn c;
    c.field = QString::fromUtf8(field);
    c.caption = QString::fromUtf8(caption);
    c.shown = shown;
    c.offered = offered;
    c.weight = weight;
    c.kind = kind;
    return c;
}
GridColumn shown(const char *field, const char *caption, int weight, CellKind kind = CellKind::Text)
{
    return column(field, caption, true, true, weight, kind);
}
// Off, but the user may switch it on through the header's customization.
// Weight 1 each, so that a column switched on gets its share of the width.
GridColumn offered(const char *field, const char *caption = "", CellKind kind = CellKind::Text)
{
    return column(field, caption, false, true, 1, kind);
}
GridColumn never(const char *field, const char *caption = "")
{
    return column(field, caption, false, false, 0);
}

constexpr auto N = CellKind::Number;

} // namespace

const QList<GridColumn> &OrderLineColumns()
{
    static const QList<GridColumn> columns{
        shown("VERILISTARIHI", "Sipariş Tarihi", 1),
        shown("BARKOD", "Barkod", 2),
        shown("FINISHKOD", "FinishKod", 2),
        shown("OEMNO", "OEMNo", 2),
        shown("STOKADI", "Stok Açıklama", 3),
        shown("MIKTAR", "Miktar", 1, N),
        shown("BIRIMFIYAT", "Birim Fiyat", 1, N),
        shown("TUTAR", "Tutar", 1, N),
        shown("INDIRIMYAZI", "İn.Oranı%", 2),
        shown("NETBIRIMFIYAT", "Net Fiyat", 1, N),
        shown("KDV", "", 1, N),
        shown("VERGITUTARI", "Vergi Tutarı", 1, N),
        shown("NETTUTAR", "Net Tutar", 1, N),
        shown("VEREN", "Veren", 1),
        shown("TESLIMEDILEN", "Teslim Edilen", 1, N),
        shown("KALAN", "Kalan Bakiye", 1, N),
        offered("SIPARISNO", "Sipariş No"),
        offered("TARIH", "Tarih"),
        offered("INDIRIMORANI1", "İn.Oranı%", N),
        offered("INDIRIMORANI2", "", N),
        offered("INDIRIMORANI3", "", N),
        offered("INDIRIMORANI4", "", N),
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
        never("SIRANO"),
        never("CARINO"),
        never("AKTAR"),
        never("STOKNO"),
        never("INDIRIMTUTAR", "İndirim Tutar"),
        never("KURTL"),
        never("VERENIDNO"),
        never("TESLIMID"),
        never("KARGOID"),
        never("IDNO"),
        never("VERENSIRANO"),
        never("CARIKOD", "Cari Kod"),
        never("CARIADI", "Cari Adı"),
        never("STOK_STOKNO"),
        never("URETICIKODU"),
        never("TESLIM"),
        never("KARGO"),
    };
    return columns;
}

} // namespace ravel
