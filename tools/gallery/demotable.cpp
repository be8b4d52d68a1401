/*
 * Builds deterministic in-memory demo tables and the grid layouts that show them. The two Fill
 * functions replace a table's fields and append rows whose cells are all computed from the row
 * index. They then apply the float display format and open the table, in that order. StockColumns
 * and OrderColumns describe grid columns over those fields, and StockSummaries names footer
 * totals. Columns and summaries refer to fields by name, so renaming a field in a Fill function
 * needs the same change in the matching list.
 */
#include "demotable.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPainter>

namespace ravel::demo {

namespace {
// Sample text pools indexed by the row number modulo their size. kBrands and kParts hold 8
// entries, kModels 4 and kSellers 5, matching the r % 8, r % 4 and r % 5 used below. Changing a
// pool's length without its modulus would read past its end or leave entries unused.
const char *const kBrands[] = {"KORVAN", "TEMSA PARÇA", "ALTAY", "FERON", "SAVRUK", "NEVTEK", "DELTAM", "LEMKÖR"};
const char *const kParts[] = {"Ön Fren Balatası", "Yağ Filtresi", "Hava Filtresi", "Debriyaj Seti",
                              "Amortisör Arka Sağ", "Buji İridyum", "Triger Seti Devirdaim Pompalı", "Rot Başı Sol"};
const char *const kModels[] = {"Doblo 1.3 Multijet", "Corolla 1.6 VVT-i", "Focus II 1.6 TDCi", "Megane III 1.5 dCi"};
const char *const kSellers[] = {"Ahmet Yılmaz", "Ayşe Demir", "Mehmet Kaya", "Zeynep Çelik", "Ömer Şahin"};

// Returns a 48×36 PNG: a background tinted by variant, a dark disc and a lighter centre disc.
QByteArray samplePicture(int variant)
{
    QImage img(48, 36, QImage::Format_RGB32);
    // The hue steps by 53 degrees per variant, wrapping at 360. For example, variant 2 gives
    // (2*53) % 360 = 106.
    img.fill(QColor::fromHsv((variant * 53) % 360, 90, 235));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(60, 60, 70));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(24, 18), 12, 12);
    p.setBrush(QColor(200, 200, 210));
    p.drawEllipse(QPointF(24, 18), 5, 5);
    // The painter is ended before saving so that its drawing is finished in img.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // PNG bytes go into the array behind the QBuffer. If saving fails, the returned array stays
    // empty.
    img.save(&buf, "PNG");
    return bytes;
}
} // namespace

void FillStockTable(MemTable &t, int rows)
{
    // Fields are set before any row is appended. Each appended row lists its 19 values in exactly
    // this field order.
    t.setFields({
        {QStringLiteral("SEC"), FieldType::Integer, {}},
        {QStringLiteral("DURUM"), FieldType::Integer, {}},
        {QStringLiteral("BARKOD"), FieldType::String, {}},
        {QStringLiteral("OEM1"), FieldType::String, {}},
        {QStringLiteral("ADI"), FieldType::String, {}},
        {QStringLiteral("MARKA"), FieldType::String, {}},
        {QStringLiteral("MODEL"), FieldType::String, {}},
        {QStringLiteral("BIRIM"), FieldType::String, {}},
        {QStringLiteral("RESIM"), FieldType::Integer, {}},
        {QStringLiteral("Y"), FieldType::Integer, {}},
        {QStringLiteral("K"), FieldType::Integer, {}},
        {QStringLiteral("INDIRIMYAZI"), FieldType::String, {}},
        {QStringLiteral("MIKTAR"), FieldType::Integer, {}},
        {QStringLiteral("LISTEFIYAT1"), FieldType::Float, {}},
        {QStringLiteral("KAMPFIYAT"), FieldType::Float, {}},
        {QStringLiteral("NETFIYAT"), FieldType::Float, {}},
        {QStringLiteral("KDVDAHIL"), FieldType::Float, {}},
        {QStringLiteral("TARIH"), FieldType::Date, {}},
        {QStringLiteral("FOTO"), FieldType::Blob, {}},
    });
    // Only four pictures are rendered. Every row shares one of them through r % 4, so the row
    // count does not change how many images are drawn.
    QByteArray pictures[4];
    for (int i = 0; i < 4; ++i)
        pictures[i] = samplePicture(i);
    const QDate base(2024, 1, 2);
    // Space for all rows is reserved before appending; the order table below skips this step.
    t.reserveRows(rows);
    for (int r = 0; r < rows; ++r) {
        // The list price steps by 1.75 over a cycle of 5000. For r = 200: 200*37 % 5000 = 2400, so
        // the list price is 12.5 + 2400*1.75 = 4212.5.
        const double list = 12.5 + (r * 37 % 5000) * 1.75;
        // Every seventh row is a campaign row. It gets a 30 % discount instead of 15 %, K = 1,
        // KAMPFIYAT equal to the discounted price, and "%30" text. Other rows get KAMPFIYAT 0.0,
        // which the gallery's price cell reads as no campaign.
        const bool campaign = r % 7 == 0;
        // For r = 200 (200 % 7 = 4, no campaign): net = 4212.5*0.85 = 3580.625, and the
        // VAT-included price is 3580.625*1.2 = 4296.75.
        const double net = list * (campaign ? 0.7 : 0.85);
        // Values follow the field list one for one. For r = 200: BARKOD is "B100200", OEM1 is
        // 200*13 % 99991 = 2600 padded to five digits ("OE-02600"), and MIKTAR is 1 + 200 % 24 =
        // 9. K is 2 only for non-campaign multiples of 13.
        t.appendRow({
            r % 3 == 0 ? 1 : 0,
            r % 7,
            QStringLiteral("B%1").arg(100000 + r),
            QStringLiteral("OE-%1").arg(r * 13 % 99991, 5, 10, QLatin1Char('0')),
            QStringLiteral("%1 %2").arg(QString::fromUtf8(kParts[r % 8]), QString::fromUtf8(kModels[r % 4])),
            QString::fromUtf8(kBrands[r % 8]),
            QString::fromUtf8(kModels[r % 4]),
            r % 5 == 0 ? QStringLiteral("TAKIM") : QStringLiteral("ADET"),
            r % 4 == 0 ? 0 : 1,
            r % 11 == 0 ? 1 : 0,
            campaign ? 1 : (r % 13 == 0 ? 2 : 0),
            campaign ? QStringLiteral("%30") : QStringLiteral("%15"),
            1 + r % 24,
            list,
            campaign ? list * 0.7 : 0.0,
            net,
            net * 1.2,
            base.addDays(r % 365),
            pictures[r % 4],
        });
    }
    // The display format is applied once all rows are in, and the table is opened last;
    // FillOrderTable keeps the same order.
    ApplyFloatDisplayFormat(t);
    t.open();
}

// This list sets the grid's column order, not the table's; for example, OEM1 comes before BARKOD
// here. KAMPFIYAT and KDVDAHIL have no column, and only the price cell painter reads them. The
// last entry has no field name and a Custom kind; the gallery finds it by its caption to attach
// that painter.
QList<GridColumn> StockColumns()
{
    return {
        {QStringLiteral("SEC"), QStringLiteral("Seç"), true, false, 1, CellKind::CheckBox},
        {QStringLiteral("DURUM"), QStringLiteral("Durum"), true, true, 1, CellKind::StockState},
        {QStringLiteral("OEM1"), QStringLiteral("Oem1"), false, true, 2, CellKind::WrappedText},
        {QStringLiteral("BARKOD"), QStringLiteral("Kod"), true, true, 2, CellKind::WrappedText},
        {QStringLiteral("ADI"), QStringLiteral("Açıklama"), true, true, 3, CellKind::WrappedText},
        {QStringLiteral("MARKA"), QStringLiteral("Marka"), true, true, 2, CellKind::WrappedText},
        {QStringLiteral("MODEL"), QStringLiteral("Model"), false, true, 2, CellKind::WrappedText},
        {QStringLiteral("BIRIM"), QStringLiteral("Birim"), true, true, 1, CellKind::Text},
        {QStringLiteral("FOTO"), QStringLiteral("Foto"), true, true, 1, CellKind::Picture},
        {QStringLiteral("RESIM"), QStringLiteral("Resim"), true, true, 1, CellKind::PictureAvailable},
        {QStringLiteral("Y"), QStringLiteral("Yeni"), true, true, 1, CellKind::YesNo},
        {QStringLiteral("K"), QStringLiteral("Kampanyalı"), true, true, 1, CellKind::YesNoOrNothing},
        {QStringLiteral("INDIRIMYAZI"), QStringLiteral("İndirim Oran"), true, true, 2, CellKind::Text, Qt::AlignCenter},
        {QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), true, true, 1, CellKind::Number},
        {QStringLiteral("LISTEFIYAT1"), QStringLiteral("Liste Fiyatı"), true, true, 2, CellKind::Number},
        {QStringLiteral("NETFIYAT"), QStringLiteral("Net Fiyatı"), true, true, 2, CellKind::Number},
        {QStringLiteral("TARIH"), QStringLiteral("Tarih"), true, true, 2, CellKind::Text},
        {QStringLiteral("STOK_STOKNO"), QString(), false, false, 1, CellKind::Text},
        {QString(), QStringLiteral("Fiyat Bilgisi"), true, false, 2, CellKind::Custom},
    };
}

// Footer totals named by field: a count under BARKOD and sums of MIKTAR and NETFIYAT.
QList<GridSummary> StockSummaries()
{
    return {{QStringLiteral("BARKOD"), SummaryKind::Count},
            {QStringLiteral("MIKTAR"), SummaryKind::Sum},
            {QStringLiteral("NETFIYAT"), SummaryKind::Sum}};
}

void FillOrderTable(MemTable &t, int rows)
{
    // Eight fields, in the order each appended row lists its values.
    t.setFields({
        {QStringLiteral("SATICIADI"), FieldType::String, {}},
        {QStringLiteral("TARIH"), FieldType::Date, {}},
        {QStringLiteral("CARIKOD"), FieldType::String, {}},
        {QStringLiteral("CARIADI"), FieldType::String, {}},
        {QStringLiteral("NETTUTAR"), FieldType::Float, {}},
        {QStringLiteral("VERGI"), FieldType::Float, {}},
        {QStringLiteral("TUTAR"), FieldType::Float, {}},
        {QStringLiteral("DURUM"), FieldType::String, {}},
    });
    const QDate base(2024, 3, 1);
    for (int r = 0; r < rows; ++r) {
        // For r = 10: 10*211 % 9000 = 2110, so net = 150 + 2110*1.1 = 2471, VERGI = 494.2 and
        // TUTAR = 2965.2. CARIKOD is "120.010", and DURUM is "Onaylandı" because 10 % 4 is not 0.
        // Only multiples of 4 are "Beklemede".
        const double net = 150 + (r * 211 % 9000) * 1.1;
        t.appendRow({QString::fromUtf8(kSellers[r % 5]), base.addDays(r % 60), QStringLiteral("120.%1").arg(r % 40, 3, 10, QLatin1Char('0')),
                     QStringLiteral("%1 Otomotiv Ltd.").arg(QString::fromUtf8(kBrands[r % 8])), net, net * 0.2, net * 1.2,
                     r % 4 ? QStringLiteral("Onaylandı") : QStringLiteral("Beklemede")});
    }
    ApplyFloatDisplayFormat(t);
    t.open();
}

// Captions are empty here, and entries without a cell kind take GridColumn's default. SATICIADI is
// first because the gallery groups by column index 0.
QList<GridColumn> OrderColumns()
{
    return {
        {QStringLiteral("SATICIADI"), QString(), false, true, 2},
        {QStringLiteral("TARIH"), QString(), true, true, 1},
        {QStringLiteral("CARIKOD"), QString(), true, true, 1},
        {QStringLiteral("CARIADI"), QString(), true, true, 3},
        {QStringLiteral("NETTUTAR"), QString(), true, true, 1, CellKind::Number},
        {QStringLiteral("VERGI"), QString(), true, true, 1, CellKind::Number},
        {QStringLiteral("TUTAR"), QString(), true, true, 1, CellKind::Number},
        {QStringLiteral("DURUM"), QString(), true, true, 1},
    };
}

} // namespace ravel::demo
