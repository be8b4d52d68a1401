#include "catalogmethods.h"

#include "columnlayout.h"
#include "access.h"
#include "server/catalog/partcode.h"
#include "server/catalog/pricing.h"
#include "server/catalog/stockpictures.h"
#include "server/storage/catalogstore.h"
#include "server/catalog/turkishfold.h"
#include "utils/batchworker.h"

namespace ravel::server {

namespace {

const QString kAllBrands = QStringLiteral("HEPSİ");

// Below this many rows a list is priced on the calling thread alone: a
// second thread costs more than it saves.
constexpr qsizetype kOwnThreadRows = 4000;
// Rows handed to the pricing thread at once.
constexpr qsizetype kBatchRows = 512;
// The first rows of a list are written as they are read: a search of some
// tens or hundreds of stocks then holds no stock besides its cells.
constexpr qsizetype kWrittenAsReadRows = 512;

// One stock with the caller's prices (and its picture for the lists that
// carry one), while its row is written.
struct PricedStock {
    const Stock &stock;
    const StockPrice &price;
    const QByteArray &picture;
};

using StockColumn = Column<PricedStock>;

// The columns every stock list shares, in the stock list's order.
QList<StockColumn> sharedStockColumns()
{
    return {
        {"STOK_STOKNO", FieldType::Integer, [](const PricedStock &r) { return QVariant(r.stock.number); }},
        {"BARKOD", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.barkod); }},
        {"ADI", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.adi); }},
        {"MARKA", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.marka); }},
        {"MODEL", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.model); }},
        {"FINISHKOD", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.finishkod); }},
        {"OEM1", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.oem1); }},
        {"OEM2", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.oem2); }},
        {"OEM3", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.oem3); }},
        {"OEM4", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.oem4); }},
        {"OEMNO", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.oem1); }},
        {"DPKOD", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.dpkod); }},
        {"URETICIKODU", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.ureticikodu); }},
        {"DIGERADI", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.digeradi); }},
        {"ANAGRUP", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.anagrup); }},
        {"OZELKOD", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.ozelkod); }},
        {"PKOD", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.pkod); }},
        {"BARKOD_BARKODNO", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.barkodno); }},
        {"BIRIM", FieldType::String, [](const PricedStock &r) { return QVariant(r.stock.birim); }},
        {"RESIM", FieldType::Integer, [](const PricedStock &r) { return QVariant(r.stock.picture != 0 ? 1 : 0); }},
        {"DURUM", FieldType::Integer, [](const PricedStock &r) { return QVariant(r.stock.durum); }},
        {"Y", FieldType::Integer, [](const PricedStock &r) { return QVariant(r.stock.isNew != 0 ? 1 : 0); }},
        {"K", FieldType::Integer, [](const PricedStock &r) { return QVariant(r.stock.campaign); }},
        {"KDV", FieldType::Float, [](const PricedStock &r) { return QVariant(r.stock.kdv); }},
        {"FIYAT", FieldType::Float, [](const PricedStock &r) { return QVariant(r.price.fiyat); }},
        {"LISTEFIYAT1", FieldType::Float, [](const PricedStock &r) { return QVariant(r.price.listPrice); }},
        {"KAMPFIYAT", FieldType::Float, [](const PricedStock &r) { return QVariant(r.price.campaignPrice); }},
        {"NETFIYAT", FieldType::Float, [](const PricedStock &r) { return QVariant(r.price.netPrice); }},
        {"KDVDAHIL", FieldType::Float, [](const PricedStock &r) { return QVariant(r.price.grossPrice); }},
        {"INDIRIMYAZI", FieldType::String, [](const PricedStock &r) { return QVariant(r.price.discountText); }},
        {"INDIRIM", FieldType::Float, [](const PricedStock &r) { return QVariant(r.price.totalDiscount); }},
        {"IND1", FieldType::Float, [](const PricedStock &r) { return QVariant(r.price.rates[0]); }},
        {"IND2", FieldType::Float, [](const PricedStock &r) { return QVariant(r.price.rates[1]); }},
        {"IND3", FieldType::Float, [](const PricedStock &r) { return QVariant(r.price.rates[2]); }},
        {"IND4", FieldType::Float, [](const PricedStock &r) { return QVariant(r.price.rates[3]); }},
        {"KALAN", FieldType::Float, [](const PricedStock &r) { return QVariant(r.stock.kalan); }},
        {"ALINANSIPARIS", FieldType::Float, [](const PricedStock &r) { return QVariant(r.stock.alinanSiparis); }},
        {"VERILENSIPARIS", FieldType::Float, [](const PricedStock &r) { return QVariant(r.stock.verilenSiparis); }},
    };
}

const QList<StockColumn> &stockListColumns()
{
    static const QList<StockColumn> columns = sharedStockColumns();
    return columns;
}

const QList<StockColumn> &newItemColumns()
{
    static const QList<StockColumn> columns = [] {
        QList<StockColumn> c = sharedStockColumns();
        c.prepend({"RESIMVER", FieldType::Blob, [](const PricedStock &r) { return QVariant(r.picture); }});
        return c;
    }();
    return columns;
}

const QList<StockColumn> &campaignColumns()
{
    static const QList<StockColumn> columns = [] {
        QList<StockColumn> c = sharedStockColumns();
        c.prepend({"RESIMVER", FieldType::Blob, [](const PricedStock &r) { return QVariant(r.picture); }});
        c.append({"ESKIFIYAT", FieldType::Float, [](const PricedStock &r) { return QVariant(r.price.listPrice); }});
        return c;
    }();
    return columns;
}

// The account whose prices a call sees: 0 (list prices) for a caller that
// acts for no account yet, else an account the caller may act for.
int pricingAccount(const CallContext &context, int carino)
{
    requireUser(context);
    if (carino != 0)
        requireAccount(context, carino);
    return carino;
}

// A stock as read, with its picture for the lists that carry one.
struct ReadStock {
    Stock stock;
    QByteArray picture;
};

// The stocks of the query with the account's prices, written straight into
// the result's columns: the whole catalogue can be 20,000 rows, and it is
// never held as rows besides the table. A list without pictures is priced
// and written, after its first rows, on a second thread while it is still
// being read, when the storage reads as it hands the stocks on (else the
// thread has nothing to overlap with and only costs: as each stock comes,
// on this one); pictures are read or drawn from storage after the query's
// read (reads must not nest). maxRows (0: all) keeps the first rows; the table says when there
// were more.
std::shared_ptr<MemTable> pricedTable(CallContext &context, int carino, std::optional<StockQuery> query,
                                      const QList<StockColumn> &columns, bool withPictures, int maxRows = 0)
{
    std::shared_ptr<MemTable> table = emptyTable(columns);
    if (!query)
        return table;
    CatalogStore &catalog = context.storage.catalog();
    AccountPrices prices(carino != 0 ? catalog.discounts(carino) : QMap<int, DiscountRates>());
    QList<TableColumn> cells = emptyCells(columns, 0);
    const auto write = [&](const Stock &stock, const QByteArray &picture) {
        appendCells(cells, columns, PricedStock{stock, prices.price(stock), picture});
    };
    BatchWorker<ReadStock> writer(kOwnThreadRows, kBatchRows, [&](QList<ReadStock> &batch) {
        for (const ReadStock &r : std::as_const(batch))
            write(r.stock, r.picture);
    });
    const QByteArray noPicture;
    const bool overlap = catalog.readsWhileVisiting();
    if (maxRows > 0)
        query->limit = maxRows + 1;   // one more tells that there were more
    QList<ReadStock> held;
    int rows = 0;
    qsizetype listed = 0;
    catalog.forEachStock(*query, [&](Stock &&s) {
        if (maxRows > 0 && ++rows > maxRows)
            table->setTruncated(true);
        else if (withPictures)
            held.append({std::move(s), {}});
        else if (overlap && ++listed > kWrittenAsReadRows)
            writer.add({std::move(s), {}});
        else
            write(s, noPicture);
    });
    StockPictures shelf(catalog);
    for (ReadStock &r : held) {
        r.picture = shelf.picture(r.stock);
        writer.add(std::move(r));
    }
    writer.finish();
    for (TableColumn &c : cells)
        c.squeeze();
    table->setColumns(std::move(cells));
    return table;
}

// Shorter code keys begin the codes of too much of a catalogue to be worth
// a lookup.
constexpr qsizetype kShortestCodeKey = 3;

// What a search text asks for: blanks only list everything; a brand's
// name (as DepartmanlariVer gives it) that brand; else every word must
// occur in the stock's codes, names or brand, or a code must begin with the
// text whatever its separators and case. An empty text finds nothing.
std::optional<StockQuery> queryFor(CatalogStore &catalog, const QString &kod)
{
    if (kod.isEmpty())
        return std::nullopt;
    const QString folded = turkishFold(kod.trimmed());
    StockQuery query;
    if (folded.isEmpty() || folded == turkishFold(kAllBrands))
        return query;
    // Folding keeps a text's length in UTF-16 units, of which a character
    // takes one or two: only a name of no more characters can match.
    for (const Brand &b : catalog.brandsNamedWithin(folded.size())) {
        if (b.name.size() == folded.size() && turkishFold(b.name) == folded) {
            query.brand = b.number;
            return query;
        }
    }
    query.foldedTokens = foldedTokens(kod);
    if (const QString key = partCodeKey(kod); key.size() >= kShortestCodeKey)
        query.codeKey = key;
    return query;
}

MethodResult StokAraGetir(CallContext &context, const Arguments &a, const SearchLimits &limits)
{
    const QString kod = a.text("kod");
    const TSonucBilgisi bilgi = a.user("bilgi");
    const int carino = pricingAccount(context, bilgi.CARINO);
    const std::optional<StockQuery> query = queryFor(context.storage.catalog(), kod);
    return {WireValue::packet(pricedTable(context, carino, query, stockListColumns(), false, limits.maxRows)), {}};
}

MethodResult DepartmanlariVer(CallContext &context, const Arguments &)
{
    requireUser(context);
    QStringList names{kAllBrands};
    for (const Brand &b : context.storage.catalog().brands())
        names.append(b.name);
    return {WireValue::string(names.join(QLatin1Char('|'))), {}};
}

MethodResult YenilerVer2Resimli(CallContext &context, const Arguments &a)
{
    const int carino = pricingAccount(context, a.integer("carino"));
    StockQuery query;
    query.onlyNew = true;
    return {WireValue::packet(pricedTable(context, carino, query, newItemColumns(), true)), {}};
}

MethodResult KampanyaliVer2Resimli(CallContext &context, const Arguments &a)
{
    const int carino = pricingAccount(context, a.integer("cario"));
    StockQuery query;
    query.onlyCampaign = true;
    return {WireValue::packet(pricedTable(context, carino, query, campaignColumns(), true)), {}};
}

MethodResult ResimVer5(CallContext &context, const Arguments &a)
{
    const int stokno = a.integer("stokno");
    requireUser(context);
    const std::optional<Stock> stock = context.storage.catalog().stock(stokno);
    const QByteArray bytes = stock ? StockPictures(context.storage.catalog()).jpeg(*stock) : QByteArray();
    return {WireValue::stream(bytes), {WireValue::int64(bytes.size())}};
}

} // namespace

void registerCatalogMethods(MethodRegistry &registry, const SearchLimits &search)
{
    registry.add(QStringLiteral("StokAraGetir"),
                 [search](CallContext &context, const Arguments &a) { return StokAraGetir(context, a, search); });
    registry.add(QStringLiteral("DepartmanlariVer"), DepartmanlariVer);
    registry.add(QStringLiteral("YenilerVer2Resimli"), YenilerVer2Resimli);
    registry.add(QStringLiteral("KampanyaliVer2Resimli"), KampanyaliVer2Resimli);
    registry.add(QStringLiteral("ResimVer5"), ResimVer5);
}

} // namespace ravel::server
