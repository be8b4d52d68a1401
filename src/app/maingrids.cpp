/*
 * Column lists for the main window's five grids. Each list is a function-local static, built on
 * its first call and returned by reference on every later one. Entries are made with col(), which
 * reorders its arguments into columntable::column, or with hiddenNeverOffered() and
 * representativesOnly(), which build on never(). A list's order is the grid's column order. The
 * same field may appear in several lists with different captions, weights, kinds or visibility,
 * and even twice in one list.
 */
#include "maingrids.h"

#include "controls/grid/columntable.h"

namespace ravel {

using namespace columntable;

namespace {

// Shorthands for the table rows below.
GridColumn col(const char *field, const char *caption, bool shown, int weight,
               CellKind kind = CellKind::Text, bool offered = true)
{
    // Here offered comes last and defaults to true, so most rows need only field, caption, shown
    // and weight. col("KDV", "", false, 1) is column("KDV", "", false, true, 1, CellKind::Text).
    return column(field, caption, shown, offered, weight, kind);
}
GridColumn hiddenNeverOffered(const char *field, int weight)
{
    // Hidden, with an empty caption and text cells, but keeping the weight given.
    return never(field, "", CellKind::Text, weight);
}
// Shown and offered only for representatives; the login switches them on.
GridColumn representativesOnly(const char *field)
{
    // Takes never()'s own defaults for caption, kind and weight.
    return never(field);
}

} // namespace

const QList<GridColumn> &StockListColumns()
{
    // Built by a lambda because two entries need fields set after they are made.
    static const QList<GridColumn> columns = [] {
        // DPKOD appears twice in this list. This first copy is hidden, has no caption and is
        // fixed; the later one is the "Oem No" column.
        GridColumn dpkodFixed = col("DPKOD", "", false, 2);
        dpkodFixed.fixed = true;
        GridColumn pkod = hiddenNeverOffered("PKOD", 1);
        pkod.blankHeader = true;
        // LISTEFIYAT1 (shown) and FIYAT (hidden) share the caption "Liste Fiyatı". The last entry
        // has an empty field name and CellKind::Custom.
        return QList<GridColumn>{
            col("DURUM", "Durum", true, 1, CellKind::StockState),
            col("OEM1", "Oem1", false, 2, W),
            col("OEM2", "Oem2", false, 2, W),
            col("OEM3", "Oem3", false, 2, W),
            col("BARKOD", "Kod", true, 2, W),
            col("FINISHKOD", "OemNo", true, 2, W),
            dpkodFixed,
            col("DPKOD", "Oem No", false, 2, W),
            col("ADI", "Açıklama", true, 3, W),
            col("MARKA", "Marka", true, 2, W),
            col("OEM4", "Oem4", false, 2, W),
            hiddenNeverOffered("STOK_STOKNO", 1),
            col("URETICIKODU", "Üretici Kod", false, 2, W),
            hiddenNeverOffered("BARKOD_BARKODNO", 1),
            col("DIGERADI", "Diğer Adı", false, 3, W),
            col("BIRIM", "Birim", true, 1),
            col("RESIM", "Resim", true, 1, CellKind::PictureAvailable),
            col("MODEL", "Model", false, 2, W),
            col("ANAGRUP", "Ana Grup", false, 2, W),
            col("OZELKOD", "Özel Kod", false, 2, W),
            representativesOnly("KALAN"),
            pkod,
            col("KDV", "", false, 1),
            representativesOnly("ALINANSIPARIS"),
            representativesOnly("VERILENSIPARIS"),
            col("LISTEFIYAT1", "Liste Fiyatı", true, 2, N),
            col("KAMPFIYAT", "Kampanyalı Fiyat", true, 2, N),
            col("FIYAT", "Liste Fiyatı", false, 2, N),
            col("Y", "Yeni", true, 1, CellKind::YesNo),
            col("K", "Kampanyalı", true, 1, CellKind::YesNoOrNothing),
            centred(col("INDIRIMYAZI", "İndirim Oran", true, 2)),
            col("NETFIYAT", "Net Fiyatı", true, 2, N),
            col("KDVDAHIL", "KDV Dahil Fiyat", true, 3, N),
            col("", "Fiyat Bilgisi", false, 2, CellKind::Custom),
        };
    }();
    // Each call returns the same list, which is built once.
    return columns;
}

// Opens with a picture column on RESIMVER and has no RESIM, DURUM or Y column. Its captions differ
// from the stock list's: FIYAT is the hidden "Liste Fiyatı2", and the "İndirim Oran" caption
// belongs to the shown INDIRIMYAZI and to INDIRIM, which is hidden and never offered. DPKOD is
// hidden and never offered, and OEMNO carries "Oem No".
const QList<GridColumn> &NewItemColumns()
{
    static const QList<GridColumn> columns{
        col("RESIMVER", "Resim", true, 2, CellKind::Picture),
        col("OEM1", "Oem1", false, 2),
        col("OEM2", "Oem2", false, 2),
        col("OEM3", "Oem3", false, 2),
        col("BARKOD", "Kod", true, 2),
        col("FINISHKOD", "OemKod", true, 2),
        col("ADI", "Açıklama", true, 3),
        col("OEM4", "Oem4", false, 2),
        hiddenNeverOffered("STOK_STOKNO", 1),
        col("URETICIKODU", "Üretici Kod", false, 2),
        hiddenNeverOffered("BARKOD_BARKODNO", 1),
        col("DIGERADI", "Diğer Adı", false, 3),
        hiddenNeverOffered("DPKOD", 2),
        col("OEMNO", "Oem No", false, 2),
        col("BIRIM", "Birim", true, 1),
        col("MARKA", "Marka", true, 2),
        col("MODEL", "Model", true, 2),
        col("ANAGRUP", "Ana Grup", false, 2),
        col("OZELKOD", "Özel Kod", false, 2),
        representativesOnly("KALAN"),
        hiddenNeverOffered("PKOD", 1),
        col("KDV", "", false, 1),
        representativesOnly("ALINANSIPARIS"),
        representativesOnly("VERILENSIPARIS"),
        col("FIYAT", "Liste Fiyatı2", false, 2, N),
        col("K", "Kampanyalı", true, 1, CellKind::YesNoOrNothing),
        col("LISTEFIYAT1", "Liste Fiyatı", true, 2, N),
        col("KAMPFIYAT", "Kampanyalı Fiyatı", true, 2, N),
        centred(col("INDIRIMYAZI", "Indirim Oran", true, 2)),
        col("INDIRIM", "İndirim Oran", false, 1, CellKind::Text, false),
        col("NETFIYAT", "Net Fiyatı", true, 2, N),
        col("KDVDAHIL", "KDV Dahil Fiyat", true, 2, N),
    };
    return columns;
}

// Has both the RESIMVER picture and the RESIM availability column. The list price comes from
// ESKIFIYAT and the campaign price from FIYAT, and the stock state (DURUM) is the last column.
const QList<GridColumn> &CampaignItemColumns()
{
    static const QList<GridColumn> columns{
        col("RESIMVER", "Resim", true, 2, CellKind::Picture),
        col("OEM1", "Oem1", false, 2),
        col("OEM2", "Oem2", false, 2),
        col("OEM3", "Oem3", false, 2),
        col("BARKOD", "Barkod", true, 2),
        col("ADI", "Açıklama", true, 3),
        col("OEM4", "Oem4", false, 2),
        hiddenNeverOffered("STOK_STOKNO", 1),
        col("RESIM", "Resim", true, 1, CellKind::PictureAvailable),
        col("FINISHKOD", "Finish Kod", true, 2),
        col("URETICIKODU", "Üretici Kod", false, 2),
        hiddenNeverOffered("BARKOD_BARKODNO", 1),
        col("DIGERADI", "Diğer Adı", false, 3),
        hiddenNeverOffered("DPKOD", 2),
        col("OEMNO", "Oem No", false, 2),
        col("BIRIM", "Birim", true, 1),
        col("MARKA", "Marka", true, 2),
        col("MODEL", "Model", true, 2),
        col("ANAGRUP", "Ana Grup", false, 2),
        col("OZELKOD", "Özel Kod", false, 2),
        representativesOnly("KALAN"),
        hiddenNeverOffered("PKOD", 1),
        col("KDV", "", false, 1),
        representativesOnly("ALINANSIPARIS"),
        representativesOnly("VERILENSIPARIS"),
        col("ESKIFIYAT", "Liste Fiyatı", true, 2, N),
        col("FIYAT", "Kampanyalı Fiyatı", true, 2, N),
        col("Y", "Yeni", true, 1, CellKind::YesNo),
        col("K", "Kampanyalı", true, 1, CellKind::YesNoOrNothing),
        col("INDIRIM", "İndirim Oran", false, 1, CellKind::Text, false),
        centred(col("INDIRIMYAZI", "İndirim Oran", true, 2)),
        col("NETFIYAT", "Net Fiyatı", true, 2, N),
        col("KDVDAHIL", "KDV Dahil Fiyat", true, 2, N),
        col("DURUM", "Durum", true, 1, CellKind::StockState),
    };
    return columns;
}

// Begins with the SEC check box, which is never offered. Several columns have weight 0. Here KALAN
// is an ordinary hidden, non-offered column rather than representativesOnly(). The OEM codes,
// DIGERADI, DPKOD and PKOD are hidden and have no caption.
const QList<GridColumn> &BasketColumns()
{
    static const QList<GridColumn> columns{
        col("SEC", "Seç", true, 1, CellKind::CheckBox, false),
        col("VERILISTARIHI", "Sipariş Tarihi", true, 1),
        hiddenNeverOffered("SIRANO", 0),
        col("SIPARISNO", "Sipariş No", false, 0),
        hiddenNeverOffered("CARINO", 0),
        col("TARIH", "Tarih", false, 1),
        hiddenNeverOffered("AKTAR", 0),
        hiddenNeverOffered("STOKNO", 0),
        col("BARKOD", "Kod", true, 2),
        col("FINISHKOD", "Oemkod", false, 2),
        col("OEMNO", "OEMNo", false, 2),
        col("STOKADI", "Stok Açıklama", true, 3),
        col("MIKTAR", "Miktar", true, 1, N),
        col("BIRIMFIYAT", "Birim Fiyat", true, 1, N),
        col("TUTAR", "Tutar", true, 1, N),
        centred(col("INDIRIMYAZI", "İndirim Oran", true, 2)),
        col("INDIRIMORANI1", "İndirim Oranı %", false, 1, CellKind::Text, false),
        hiddenNeverOffered("INDIRIMORANI2", 1),
        hiddenNeverOffered("INDIRIMORANI3", 1),
        col("INDIRIMTUTAR", "İndirim Tutar", false, 1, N, false),
        col("NETBIRIMFIYAT", "Net Fiyat", true, 1, N),
        col("KDV", "", true, 1),
        col("VERGITUTARI", "Vergi Tutarı", true, 1, N),
        col("NETTUTAR", "Net Tutar", true, 1, N),
        col("KUR", "Kur", false, 1),
        hiddenNeverOffered("KURTL", 1),
        hiddenNeverOffered("VERENIDNO", 1),
        col("SAAT", "Saat", false, 1),
        hiddenNeverOffered("TESLIMID", 1),
        hiddenNeverOffered("KARGOID", 1),
        col("ACIKLAMA", "Açıklama", false, 1),
        hiddenNeverOffered("IDNO", 1),
        hiddenNeverOffered("VERENSIRANO", 1),
        col("VEREN", "Veren", true, 1),
        col("CARIKOD", "Cari Kod", false, 1, CellKind::Text, false),
        col("CARIADI", "Cari Adı", false, 1, CellKind::Text, false),
        col("OEM1", "", false, 1),
        col("OEM2", "", false, 1),
        col("OEM3", "", false, 1),
        col("OEM4", "", false, 1),
        hiddenNeverOffered("STOK_STOKNO", 1),
        hiddenNeverOffered("URETICIKODU", 1),
        col("DIGERADI", "", false, 1),
        col("DPKOD", "", false, 1),
        col("MARKA", "Marka", false, 1),
        col("MODEL", "Model", false, 1),
        col("ANAGRUP", "Ana Grup", false, 1),
        col("OZELKOD", "Özel Kod", false, 1),
        col("PKOD", "", false, 1),
        col("DURUM", "Durum", true, 1, CellKind::StockState),
        col("KALAN", "Kalan", false, 1, CellKind::Text, false),
        col("INDIRIMORANI4", "", false, 0),
    };
    return columns;
}

const QList<GridColumn> &StatementColumns()
{
    // Every cell is text; only the alignment and the share of the width differ.
    auto aligned = [](const char *field, const char *caption, Qt::Alignment align, int weight = 2) {
        // Every statement column starts shown; the weight defaults to 2.
        GridColumn c = col(field, caption, true, weight);
        // Vertical centring is added to each horizontal alignment.
        c.align = align | Qt::AlignVCenter;
        return c;
    };
    // The lambda and these alignments are made on every call, but only the first call's static
    // initialisation uses them.
    const Qt::Alignment left = Qt::AlignLeft;
    const Qt::Alignment right = Qt::AlignRight;
    // Amounts are right-aligned. ACIKLAMA, at weight 5, takes the largest share of the width. D is
    // centred with no caption.
    static const QList<GridColumn> columns{
        hiddenNeverOffered("CARINO", 1),
        aligned("TARIH", "Tarih", left),
        aligned("TURADI", "Tür Adı", left),
        aligned("EVRAK", "Evrak No", left),
        aligned("BORC", "Borç", right),
        aligned("ALACAK", "Alacak", right),
        aligned("KUR", "Kur", left, 1),
        aligned("BAKIYE", "Bakiye", right),
        aligned("D", "", Qt::AlignHCenter, 1),
        hiddenNeverOffered("IDNO", 1),
        aligned("ACIKLAMA", "Açıklama", left, 5),
    };
    return columns;
}

} // namespace ravel
