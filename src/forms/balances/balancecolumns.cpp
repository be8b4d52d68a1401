#include "balancecolumns.h"

namespace ravel {

namespace {

GridColumn col(const char *field, const char *caption, bool shown, int weight,
               CellKind kind = CellKind::Text, bool offered = true)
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
// Hidden, offered in the column customization.
GridColumn offered(const char *field, const char *caption = "")
{
    return col(field, caption, false, 1);
}
// Hidden and not offered; an opener may switch some of them on.
GridColumn never(const char *field, const char *caption = "")
{
    return col(field, caption, false, 1, CellKind::Text, false);
}

constexpr auto N = CellKind::Number;

} // namespace

const QList<GridColumn> &BalanceColumns()
{
    static const QList<GridColumn> columns = [] {
        GridColumn indirimYazi = col("INDIRIMYAZI", "İn.Oranı%", true, 2);
        indirimYazi.align = Qt::AlignCenter;
        return QList<GridColumn>{
            col("VERILISTARIHI", "Sipariş Tarihi", true, 1),
            col("BARKOD", "Barkod", true, 2),
            col("FINISHKOD", "FinishKod", true, 2),
            col("OEMNO", "OEMNo", true, 2),
            col("STOKADI", "Stok Açıklama", true, 3),
            col("MIKTAR", "Miktar", true, 1, N),
            col("BIRIMFIYAT", "Birim Fiyat", true, 1, N),
            col("ILKFIYAT", "İlk Fiyat", false, 1, N, false),
            col("TUTAR", "Tutar", true, 1, N),
            indirimYazi,
            col("NETBIRIMFIYAT", "Net Fiyat", true, 1, N),
            col("KDV", "", true, 1, N),
            col("VERGITUTARI", "Vergi Tutarı", true, 1, N),
            col("NETTUTAR", "Net Tutar", true, 1, N),
            col("VEREN", "Veren", true, 1),
            col("TESLIMEDILEN", "Teslim Edilen", true, 1, N),
            col("KALAN", "Kalan Bakiye", true, 1, N),
            col("ELDEKI", "Eldeki", false, 1, CellKind::Text, false),
            col("DURUM", "Durum", true, 1, CellKind::StockState),
            never("ALINANSIPARIS"),
            never("VERILENSIPARIS"),

            offered("TARIH", "Tarih"),
            offered("INDIRIMORANI1", "İn.Oranı%"),
            offered("INDIRIMORANI2"),
            offered("INDIRIMORANI3"),
            offered("INDIRIMORANI4"),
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
            never("SIPARISNO", "Sipariş No"),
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
            never("STOKHAR_NO"),
        };
    }();
    return columns;
}

} // namespace ravel
