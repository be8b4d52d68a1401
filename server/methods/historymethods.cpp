/*
 * Serves the order-history calls of one account: order lists, order footers and line lists, plus
 * three edits of an open line's balance. The read calls check the caller's access to the account
 * and then turn storage views into record sets. Every line list goes through orderLineTable, so
 * all of them share one layout. The edit calls validate their numbers first. Then, in a single
 * storage transaction, they re-read the line through openLineOf, which checks access, stock and
 * barcode, and that some quantity is still open, before changing it. Each edit returns 1 and
 * throws MethodError on refusal.
 */
#include "historymethods.h"

#include "recordsetbuilder.h"
#include "access.h"
#include "server/catalog/orderrevision.h"
#include "server/catalog/pricing.h"
#include "server/storage/historystore.h"

#include <QDateTime>
#include <cmath>

namespace ravel::server {

namespace {

// Reads the date from the first ten characters of an ISO timestamp, the YYYY-MM-DD part. A shorter
// or malformed text gives an invalid QDate.
QDate dayOf(const QString &iso) { return QDate::fromString(iso.left(10), Qt::ISODate); }
// Takes the HH:MM part at characters 11 to 15, after the date and its separator. A text shorter
// than 16 characters gives an empty string.
QString timeOf(const QString &iso) { return iso.size() >= 16 ? iso.mid(11, 5) : QString(); }

// Columns of the order list that OncekiSiparisler writes, one row per order summary.
const QList<ColumnSpec> kPreviousOrderColumns{
    {"CARINO", FieldType::Integer}, {"IDNO", FieldType::Integer}, {"TARIH", FieldType::Date},
    {"KUR", FieldType::String}, {"KURTL", FieldType::Float}, {"VERENIDNO", FieldType::Integer},
    {"KARGO", FieldType::String}, {"TESLIM", FieldType::String}, {"VEREN", FieldType::String},
    {"CARIKOD", FieldType::String}, {"CARIADI", FieldType::String}, {"VERGI", FieldType::Float},
    {"NETTUTAR", FieldType::Float}, {"TUTAR", FieldType::Float}, {"DURUM", FieldType::String},
    {"KARGOADI", FieldType::String}, {"VERENINNOTU", FieldType::String}, {"ALANNOTU", FieldType::String},
};

// One layout for every list of order lines (order detail, open balances,
// lines of a stock), so that any of their tables can take any of them.
const QList<ColumnSpec> kOrderLineColumns{
    {"VERILISTARIHI", FieldType::Date}, {"BARKOD", FieldType::String}, {"FINISHKOD", FieldType::String},
    {"OEMNO", FieldType::String}, {"STOKADI", FieldType::String}, {"MIKTAR", FieldType::Float},
    {"BIRIMFIYAT", FieldType::Float}, {"ILKFIYAT", FieldType::Float}, {"TUTAR", FieldType::Float},
    {"INDIRIMYAZI", FieldType::String}, {"NETBIRIMFIYAT", FieldType::Float}, {"KDV", FieldType::Float},
    {"VERGITUTARI", FieldType::Float}, {"NETTUTAR", FieldType::Float}, {"VEREN", FieldType::String},
    {"TESLIMEDILEN", FieldType::Float}, {"KALAN", FieldType::Float}, {"ELDEKI", FieldType::String},
    {"DURUM", FieldType::Integer}, {"ALINANSIPARIS", FieldType::Float}, {"VERILENSIPARIS", FieldType::Float},
    {"SIPARISNO", FieldType::String}, {"TARIH", FieldType::Date}, {"INDIRIMORANI1", FieldType::Float},
    {"INDIRIMORANI2", FieldType::Float}, {"INDIRIMORANI3", FieldType::Float}, {"INDIRIMORANI4", FieldType::Float},
    {"KUR", FieldType::String}, {"SAAT", FieldType::String}, {"ACIKLAMA", FieldType::String},
    {"OEM1", FieldType::String}, {"OEM2", FieldType::String}, {"OEM3", FieldType::String}, {"OEM4", FieldType::String},
    {"DIGERADI", FieldType::String}, {"DPKOD", FieldType::String}, {"MARKA", FieldType::String},
    {"MODEL", FieldType::String}, {"ANAGRUP", FieldType::String}, {"OZELKOD", FieldType::String},
    {"PKOD", FieldType::String}, {"SIRANO", FieldType::Integer}, {"CARINO", FieldType::Integer},
    {"AKTAR", FieldType::Integer}, {"STOKNO", FieldType::Integer}, {"INDIRIMTUTAR", FieldType::Float},
    {"KURTL", FieldType::Float}, {"VERENIDNO", FieldType::Integer}, {"TESLIMID", FieldType::Integer},
    {"KARGOID", FieldType::Integer}, {"IDNO", FieldType::Integer}, {"VERENSIRANO", FieldType::Integer},
    {"CARIKOD", FieldType::String}, {"CARIADI", FieldType::String}, {"STOK_STOKNO", FieldType::Integer},
    {"URETICIKODU", FieldType::String}, {"TESLIM", FieldType::String}, {"KARGO", FieldType::String},
    {"STOKHAR_NO", FieldType::Integer},
};

// Writes one row per line view, each drawing on the line, its stock and its order summary. Columns
// not set here, such as AKTAR, get no value.
std::shared_ptr<MemTable> orderLineTable(const QList<OrderLineView> &lines)
{
    RecordSetBuilder rows(kOrderLineColumns);
    for (const OrderLineView &v : lines) {
        const OrderLine &l = v.line;
        const Stock &s = v.stock;
        const Order &o = v.order.order;
        // Several columns repeat a value: STOKNO and STOK_STOKNO both hold the line's stock,
        // SIRANO and STOKHAR_NO the line number, and IDNO and SIPARISNO the order number, the
        // latter as text. KALAN is zero for a closed line and never negative, so 5 ordered with 7
        // delivered shows 0. ELDEKI is the stock on hand as text with up to ten significant
        // digits. INDIRIMYAZI is rebuilt from the line's rates and campaign flag rather than read
        // from storage.
        rows.set(QStringLiteral("VERILISTARIHI"), dayOf(l.verilisTarihi))
            .set(QStringLiteral("BARKOD"), l.barkod)
            .set(QStringLiteral("FINISHKOD"), s.finishkod)
            .set(QStringLiteral("OEMNO"), s.oem1)
            .set(QStringLiteral("STOKADI"), l.stokadi)
            .set(QStringLiteral("MIKTAR"), l.miktar)
            .set(QStringLiteral("BIRIMFIYAT"), l.birimfiyat)
            .set(QStringLiteral("ILKFIYAT"), l.ilkfiyat)
            .set(QStringLiteral("TUTAR"), l.tutar)
            .set(QStringLiteral("INDIRIMYAZI"), discountText(l.rates, l.campaign > 0))
            .set(QStringLiteral("NETBIRIMFIYAT"), l.netbirimfiyat)
            .set(QStringLiteral("KDV"), l.kdv)
            .set(QStringLiteral("VERGITUTARI"), l.vergitutari)
            .set(QStringLiteral("NETTUTAR"), l.nettutar)
            .set(QStringLiteral("VEREN"), v.order.giverName)
            .set(QStringLiteral("TESLIMEDILEN"), l.teslimEdilen)
            .set(QStringLiteral("KALAN"), l.closed ? 0.0 : std::max(0.0, l.miktar - l.teslimEdilen))
            .set(QStringLiteral("ELDEKI"), QString::number(s.kalan, 'g', 10))
            .set(QStringLiteral("DURUM"), s.durum)
            .set(QStringLiteral("ALINANSIPARIS"), s.alinanSiparis)
            .set(QStringLiteral("VERILENSIPARIS"), s.verilenSiparis)
            .set(QStringLiteral("SIPARISNO"), QString::number(o.number))
            .set(QStringLiteral("TARIH"), dayOf(o.tarih))
            .set(QStringLiteral("INDIRIMORANI1"), l.rates[0])
            .set(QStringLiteral("INDIRIMORANI2"), l.rates[1])
            .set(QStringLiteral("INDIRIMORANI3"), l.rates[2])
            .set(QStringLiteral("INDIRIMORANI4"), l.rates[3])
            .set(QStringLiteral("KUR"), o.kur)
            .set(QStringLiteral("SAAT"), timeOf(o.tarih))
            .set(QStringLiteral("ACIKLAMA"), s.adi)
            .set(QStringLiteral("OEM1"), s.oem1)
            .set(QStringLiteral("OEM2"), s.oem2)
            .set(QStringLiteral("OEM3"), s.oem3)
            .set(QStringLiteral("OEM4"), s.oem4)
            .set(QStringLiteral("DIGERADI"), s.digeradi)
            .set(QStringLiteral("DPKOD"), s.dpkod)
            .set(QStringLiteral("MARKA"), s.marka)
            .set(QStringLiteral("MODEL"), s.model)
            .set(QStringLiteral("ANAGRUP"), s.anagrup)
            .set(QStringLiteral("OZELKOD"), s.ozelkod)
            .set(QStringLiteral("PKOD"), s.pkod)
            .set(QStringLiteral("SIRANO"), l.number)
            .set(QStringLiteral("CARINO"), o.account)
            .set(QStringLiteral("STOKNO"), l.stock)
            .set(QStringLiteral("INDIRIMTUTAR"), l.indirimtutar)
            .set(QStringLiteral("KURTL"), o.kurtl)
            .set(QStringLiteral("VERENIDNO"), o.giver)
            .set(QStringLiteral("TESLIMID"), o.deliveryType)
            .set(QStringLiteral("KARGOID"), o.cargoType)
            .set(QStringLiteral("IDNO"), o.number)
            .set(QStringLiteral("VERENSIRANO"), l.giver)
            .set(QStringLiteral("CARIKOD"), v.order.accountCode)
            .set(QStringLiteral("CARIADI"), v.order.accountName)
            .set(QStringLiteral("STOK_STOKNO"), l.stock)
            .set(QStringLiteral("URETICIKODU"), s.ureticikodu)
            .set(QStringLiteral("TESLIM"), v.order.deliveryName)
            .set(QStringLiteral("KARGO"), v.order.cargoTypeName)
            .set(QStringLiteral("STOKHAR_NO"), l.number);
        rows.endRow();
    }
    return rows.table();
}

// Unlike the KALAN column, this value is not clamped: 10 ordered with 4 delivered gives 6, and 5
// with 7 gives -2, which openLineOf then treats as not open.
double openQuantity(const OrderLine &l)
{
    return l.closed ? 0 : l.miktar - l.teslimEdilen;
}

// The open line the request names, after the caller's access to its account
// is checked. Throws MethodError when it is not there or not open.
OrderLineView openLineOf(CallContext &context, const Arguments &a)
{
    const int stokno = a.integer("stokno");
    const int lineNumber = a.integer("siparissirano");
    const QString barkod = a.text("barkod");
    // The line is found by its number alone, and the account checked next is the one of the line's
    // order, not an account the caller names.
    std::optional<OrderLineView> v = context.storage.history().line(lineNumber);
    if (!v)
        throw MethodError(QStringLiteral("Sipariş satırı bulunamadı: %1").arg(lineNumber));
    requireAccount(context, v->order.order.account);
    // A stokno of 0 skips the stock check, but the barcode must always equal the line's. Access is
    // checked first, so a caller without access gets that error before any detail of the line is
    // compared.
    if ((stokno != 0 && stokno != v->line.stock) || barkod != v->line.barkod)
        throw MethodError(QStringLiteral("Sipariş satırı %1 bu stoka ait değil.").arg(lineNumber));
    // Zero or negative open quantity refuses the edit, so closed and fully delivered lines cannot
    // be changed.
    if (openQuantity(v->line) <= 0)
        throw MethodError(QStringLiteral("Bu sipariş satırının açık bakiyesi yok."));
    return *v;
}

// The tolerance is half a thousandth: 6 and 6.0004 count as the same amount, while 6 and 6.001 do
// not.
bool sameAmount(double a, double b) { return std::fabs(a - b) < 0.0005; }

} // namespace

MethodResult OncekiSiparisler(CallContext &context, const Arguments &a)
{
    const int carino = a.integer("carino");
    // Access is checked against the account given, and the summaries come in the store's order.
    requireAccount(context, carino);
    RecordSetBuilder rows(kPreviousOrderColumns);
    for (const OrderSummary &s : context.storage.history().orderSummaries(carino)) {
        const Order &o = s.order;
        rows.set(QStringLiteral("CARINO"), o.account)
            .set(QStringLiteral("IDNO"), o.number)
            .set(QStringLiteral("TARIH"), dayOf(o.tarih))
            .set(QStringLiteral("KUR"), o.kur)
            .set(QStringLiteral("KURTL"), o.kurtl)
            .set(QStringLiteral("VERENIDNO"), o.giver)
            .set(QStringLiteral("KARGO"), s.cargoTypeName)
            .set(QStringLiteral("TESLIM"), s.deliveryName)
            .set(QStringLiteral("VEREN"), s.giverName)
            .set(QStringLiteral("CARIKOD"), s.accountCode)
            .set(QStringLiteral("CARIADI"), s.accountName)
            .set(QStringLiteral("VERGI"), o.vergi)
            .set(QStringLiteral("NETTUTAR"), o.nettutar)
            .set(QStringLiteral("TUTAR"), o.tutar)
            .set(QStringLiteral("DURUM"), s.stateName)
            .set(QStringLiteral("KARGOADI"), s.cargoFirmName)
            .set(QStringLiteral("VERENINNOTU"), o.vereninNotu)
            .set(QStringLiteral("ALANNOTU"), o.alanNotu);
        rows.endRow();
    }
    return {WireValue::reader(rows.table()), {}};
}

MethodResult SiparisAyrintisi2(CallContext &context, const Arguments &a)
{
    const int carino = a.integer("carino");
    const int idnosu = a.integer("idnosu");
    // Access is checked on carino, and the lines are asked for by that account and the order
    // number together.
    requireAccount(context, carino);
    return {WireValue::reader(orderLineTable(context.storage.history().orderLines(carino, idnosu))), {}};
}

MethodResult SiparisAytintisiDip(CallContext &context, const Arguments &a)
{
    TSiparisDipAyrinti footer;
    // An unknown line number gives a footer with default fields, not an error. Access is checked
    // only when the summary exists, and before any field is copied.
    if (const std::optional<OrderSummary> s = context.storage.history().orderSummary(a.integer("siranosu"))) {
        requireAccount(context, s->order.account);
        footer.SizinMesaj = s->order.vereninNotu;
        footer.Durumu = s->stateName;
        footer.Veren = s->giverName;
        footer.Kargo = s->cargoFirmName;
        footer.BizimMesaj = s->order.alanNotu;
        footer.TeslimCinsi = s->deliveryName;
        footer.KargoCinsi = s->cargoTypeName;
        footer.SaticiNotu = s->order.saticiNotu;
    }
    return {WireValue::obj(Marshal(footer)), {}};
}

MethodResult TumSiparislerVer(CallContext &context, const Arguments &a)
{
    const int carino = a.integer("carino");
    const int stokno = a.integer("stokno");
    requireAccount(context, carino);
    return {WireValue::reader(orderLineTable(context.storage.history().stockLines(carino, stokno))), {}};
}

MethodResult BakiyelerVer2(CallContext &context, const Arguments &a)
{
    const int carino = a.integer("carino");
    requireAccount(context, carino);
    return {WireValue::reader(orderLineTable(context.storage.history().openLines(carino))), {}};
}

// Closes the open balance of one line. Bakiye is the open quantity the client last saw. It is
// compared inside the same transaction as the close, so a delivery or edit since the listing fails
// with the refresh message instead of closing a different amount.
MethodResult BakiyeDuzenle(CallContext &context, const Arguments &a)
{
    const double balance = a.number("Bakiye");
    context.storage.inTransaction([&] {
        const OrderLineView v = openLineOf(context, a);
        if (!sameAmount(openQuantity(v.line), balance))
            throw MethodError(QStringLiteral("Sipariş bakiyesi değişmiş; listeyi yenileyip tekrar deneyin."));
        context.storage.history().closeBalance(v.line.number);
    });
    return {WireValue::int32(1), {}};
}

MethodResult BakiyeDegistir(CallContext &context, const Arguments &a)
{
    const double balance = a.number("Bakiye");
    // The new open quantity must be finite, positive and at most 1e6, and it is checked before the
    // transaction opens.
    if (!std::isfinite(balance) || balance <= 0 || balance > 1e6)
        throw MethodError(QStringLiteral("Yeni bakiye 0'dan büyük olmalı."));
    context.storage.inTransaction([&] {
        const OrderLineView v = openLineOf(context, a);
        // Sets the ordered quantity to the delivered quantity plus the new balance: with 4
        // delivered and Bakiye 3, the line is ordered at 7 and 3 stay open.
        changeOrderedQuantity(context.storage, v.line.number, v.line.teslimEdilen + balance);
    });
    return {WireValue::int32(1), {}};
}

MethodResult BakiyeFiyatDegistir(CallContext &context, const Arguments &a)
{
    const double price = a.number("fiyat");
    const double rate = a.number("ind");
    // Only a chief representative may reprice. The price must be finite and not negative, and the
    // rate must be from 0 to 100, all checked before any transaction opens.
    if (!isChiefRepresentative(requireUser(context)))
        throw MethodError(QStringLiteral("Fiyat değiştirme yetkiniz yok."));
    if (!std::isfinite(price) || price < 0)
        throw MethodError(QStringLiteral("Fiyat 0 veya daha büyük olmalı."));
    if (!std::isfinite(rate) || rate < 0 || rate > 100)
        throw MethodError(QStringLiteral("İndirim oranı 0 ile 100 arasında olmalı."));
    // The line is re-read and its open state checked in the same transaction as the price change.
    context.storage.inTransaction([&] {
        const OrderLineView v = openLineOf(context, a);
        changeLinePrice(context.storage, v.line.number, price, rate);
    });
    return {WireValue::int32(1), {}};
}

void registerHistoryMethods(MethodRegistry &registry)
{
    registry.add(QStringLiteral("OncekiSiparisler"), OncekiSiparisler);
    registry.add(QStringLiteral("SiparisAyrintisi2"), SiparisAyrintisi2);
    registry.add(QStringLiteral("SiparisAytintisiDip"), SiparisAytintisiDip);
    registry.add(QStringLiteral("TumSiparislerVer"), TumSiparislerVer);
    registry.add(QStringLiteral("BakiyelerVer2"), BakiyelerVer2);
    registry.add(QStringLiteral("BakiyeDuzenle"), BakiyeDuzenle);
    registry.add(QStringLiteral("BakiyeDegistir"), BakiyeDegistir);
    registry.add(QStringLiteral("BakiyeFiyatDegistir"), BakiyeFiyatDegistir);
}

} // namespace ravel::server
