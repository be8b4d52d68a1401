/*
 * Remote methods of the per-account basket. Arguments are checked in a fixed order (account reach,
 * quantity, price, discount rates) before any storage write, and additions and updates run inside
 * storage transactions that may be run again, so each resets its result first. Dealers get the
 * server's price for a stock; representatives may replace price and rates unless a campaign
 * applies. Basket tables are produced by basketTable, which pairs each stored line with its
 * computed totals and the account's code and name and renders them through the static column
 * layout.
 */
#include "basketmethods.h"

#include "columnlayout.h"
#include "access.h"
#include "server/catalog/pricing.h"
#include "server/storage/catalogstore.h"
#include "server/storage/customerstore.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace ravel::server {

namespace {

// Upper bound for a sent quantity and the cap applied when SepetEkle2 adds to an existing line.
constexpr double kMaxQuantity = 1000000;

// Borrowed pointers only: a row is valid while the lines list and the two account strings it
// points into are alive, which basketTable keeps within its own call.
struct BasketRow {
    const BasketLine *line;
    LineTotals amounts;
    const QString *accountCode;
    const QString *accountName;
    // Dereferences stockData without a check, so every line given to basketTable must carry its
    // stock.
    const Stock &stock() const { return *line->stockData; }
};

// A text that is not ISO 8601 gives an invalid QDateTime rather than an error.
QVariant dateTimeOf(const QString &iso) { return QDateTime::fromString(iso, Qt::ISODate); }

const QList<Column<BasketRow>> &basketColumns()
{
    using R = BasketRow;
    // Built once on first use; the list order is the column order of every basket table. SIRANO
    // and IDNO both carry the line number, VERENIDNO and VERENSIRANO both the giver.
    static const QList<Column<BasketRow>> columns{
        {"SEC", FieldType::Integer, [](const R &r) { return QVariant(r.line->sec); }},
        {"VERILISTARIHI", FieldType::DateTime, [](const R &r) { return dateTimeOf(r.line->createdAt); }},
        {"SIRANO", FieldType::Integer, [](const R &r) { return QVariant(r.line->number); }},
        {"SIPARISNO", FieldType::Integer, [](const R &) { return QVariant(0); }},
        {"CARINO", FieldType::Integer, [](const R &r) { return QVariant(r.line->account); }},
        {"TARIH", FieldType::Date, [](const R &r) { return QVariant(QDate::fromString(r.line->createdAt.left(10), Qt::ISODate)); }},
        {"AKTAR", FieldType::Integer, [](const R &) { return QVariant(0); }},
        {"STOKNO", FieldType::Integer, [](const R &r) { return QVariant(r.line->stock); }},
        {"BARKOD", FieldType::String, [](const R &r) { return QVariant(r.line->barkod); }},
        {"FINISHKOD", FieldType::String, [](const R &r) { return QVariant(r.stock().finishkod); }},
        {"OEMNO", FieldType::String, [](const R &r) { return QVariant(r.stock().oem1); }},
        {"STOKADI", FieldType::String, [](const R &r) { return QVariant(r.line->stokadi); }},
        {"MIKTAR", FieldType::Float, [](const R &r) { return QVariant(r.line->miktar); }},
        {"BIRIMFIYAT", FieldType::Float, [](const R &r) { return QVariant(r.line->birimfiyat); }},
        {"TUTAR", FieldType::Float, [](const R &r) { return QVariant(r.amounts.amount); }},
        {"INDIRIMYAZI", FieldType::String, [](const R &r) {
             // A campaign number above 0 is passed to discountText as a flag alongside the rates.
             return QVariant(discountText(r.line->rates, r.line->campaign > 0)); }},
        {"INDIRIMORANI1", FieldType::Float, [](const R &r) { return QVariant(r.line->rates[0]); }},
        {"INDIRIMORANI2", FieldType::Float, [](const R &r) { return QVariant(r.line->rates[1]); }},
        {"INDIRIMORANI3", FieldType::Float, [](const R &r) { return QVariant(r.line->rates[2]); }},
        {"INDIRIMTUTAR", FieldType::Float, [](const R &r) { return QVariant(r.amounts.discount); }},
        {"NETBIRIMFIYAT", FieldType::Float, [](const R &r) { return QVariant(r.amounts.netUnitPrice); }},
        {"KDV", FieldType::Float, [](const R &r) { return QVariant(r.line->kdv); }},
        {"VERGITUTARI", FieldType::Float, [](const R &r) { return QVariant(r.amounts.vat); }},
        {"NETTUTAR", FieldType::Float, [](const R &r) { return QVariant(r.amounts.net); }},
        {"KUR", FieldType::String, [](const R &) { return QVariant(QStringLiteral("TL")); }},
        {"KURTL", FieldType::Float, [](const R &) { return QVariant(1.0); }},
        {"VERENIDNO", FieldType::Integer, [](const R &r) { return QVariant(r.line->giver); }},
        {"SAAT", FieldType::String, [](const R &r) { return QVariant(r.line->createdAt.mid(11, 5)); }},
        {"TESLIMID", FieldType::Integer, [](const R &) { return QVariant(0); }},
        {"KARGOID", FieldType::Integer, [](const R &) { return QVariant(0); }},
        {"ACIKLAMA", FieldType::String, [](const R &r) { return QVariant(r.line->aciklama); }},
        {"IDNO", FieldType::Integer, [](const R &r) { return QVariant(r.line->number); }},
        {"VERENSIRANO", FieldType::Integer, [](const R &r) { return QVariant(r.line->giver); }},
        {"VEREN", FieldType::String, [](const R &r) { return QVariant(r.line->giverName); }},
        {"CARIKOD", FieldType::String, [](const R &r) { return QVariant(*r.accountCode); }},
        {"CARIADI", FieldType::String, [](const R &r) { return QVariant(*r.accountName); }},
        {"OEM1", FieldType::String, [](const R &r) { return QVariant(r.stock().oem1); }},
        {"OEM2", FieldType::String, [](const R &r) { return QVariant(r.stock().oem2); }},
        {"OEM3", FieldType::String, [](const R &r) { return QVariant(r.stock().oem3); }},
        {"OEM4", FieldType::String, [](const R &r) { return QVariant(r.stock().oem4); }},
        {"STOK_STOKNO", FieldType::Integer, [](const R &r) { return QVariant(r.line->stock); }},
        {"URETICIKODU", FieldType::String, [](const R &r) { return QVariant(r.stock().ureticikodu); }},
        {"DIGERADI", FieldType::String, [](const R &r) { return QVariant(r.stock().digeradi); }},
        {"DPKOD", FieldType::String, [](const R &r) { return QVariant(r.stock().dpkod); }},
        {"MARKA", FieldType::String, [](const R &r) { return QVariant(r.stock().marka); }},
        {"MODEL", FieldType::String, [](const R &r) { return QVariant(r.stock().model); }},
        {"ANAGRUP", FieldType::String, [](const R &r) { return QVariant(r.stock().anagrup); }},
        {"OZELKOD", FieldType::String, [](const R &r) { return QVariant(r.stock().ozelkod); }},
        {"PKOD", FieldType::String, [](const R &r) { return QVariant(r.stock().pkod); }},
        {"DURUM", FieldType::Integer, [](const R &r) { return QVariant(r.stock().durum); }},
        {"KALAN", FieldType::Float, [](const R &r) { return QVariant(r.stock().kalan); }},
        {"INDIRIMORANI4", FieldType::Float, [](const R &r) { return QVariant(r.line->rates[3]); }},
    };
    return columns;
}

// The account of the user record "bilgi", when the caller may reach it.
int accountArg(const CallContext &context, const Arguments &a)
{
    // The account comes from the user record sent as an argument, not from the session, so it is
    // still checked against the caller.
    const int carino = a.user("bilgi").CARINO;
    requireAccount(context, carino);
    return carino;
}

// A number as the caller sent it, for a refusal.
QString asSent(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

double quantityArg(double miktar)
{
    // NaN and infinities are refused as well as zero and negatives; exactly 1000000 is accepted,
    // anything above is refused.
    if (!std::isfinite(miktar) || miktar <= 0 || miktar > kMaxQuantity)
        throw MethodError(QStringLiteral("Geçersiz miktar: %1").arg(asSent(miktar)));
    return miktar;
}

// Representatives may give a price and rates of their own; dealers buy at
// the server's prices.
bool mayNegotiate(const CallContext &context) { return isRepresentative(*context.user); }

DiscountRates ratesArg(const Arguments &a)
{
    const DiscountRates r{a.number("ind1"), a.number("ind2"), a.number("ind3"), a.number("ind4")};
    // Each of the four rates must lie in [0, 100): 0 and 99.5 pass, 100 is refused.
    for (double v : r)
        if (!std::isfinite(v) || v < 0 || v >= 100)
            throw MethodError(QStringLiteral("Geçersiz indirim oranı: %1").arg(v));
    return r;
}

double priceArg(double fiyat)
{
    // Zero is accepted; the handlers read a zero price as keeping the server's price.
    if (!std::isfinite(fiyat) || fiyat < 0)
        throw MethodError(QStringLiteral("Geçersiz fiyat: %1").arg(asSent(fiyat)));
    return fiyat;
}

// What SepetEkle2 and SepetGuncelle2 both take from a basket line's
// arguments, checked in this order.
struct BasketLineArgs {
    int carino;
    double miktar;
    double sentPrice;
    DiscountRates sentRates;
};

BasketLineArgs basketLineArgs(const CallContext &context, const Arguments &a)
{
    // The account check runs first, so a caller out of reach is refused before any argument error
    // is reported.
    const int carino = a.integer("carino");
    requireAccount(context, carino);
    const double miktar = quantityArg(a.number("miktar"));
    const double sentPrice = priceArg(a.number("fiyat"));
    return {carino, miktar, sentPrice, ratesArg(a)};
}

MethodResult SepetVer2(CallContext &context, const Arguments &a)
{
    const int carino = a.integer("carino");
    requireAccount(context, carino);
    // A missing account gives empty code and name columns rather than an error.
    const std::optional<Account> account = context.storage.users().account(carino);
    const QList<BasketLine> lines = context.storage.basket().lines(carino);
    return {WireValue::packet(basketTable(lines, account ? account->code : QString(), account ? account->name : QString())), {}};
}

// The stock's line of the basket gets the quantity added, or the stock a
// line of its own.
MethodResult SepetEkle2(CallContext &context, const Arguments &a)
{
    const int stokno = a.integer("stokno");
    const auto [carino, miktar, sentPrice, sentRates] = basketLineArgs(context, a);
    int result = 0;
    context.storage.inTransaction([&] {
        // Without this reset a failed first run that had already set 1 could leave a stale result.
        result = 0;   // again when the database runs the transaction again
        CatalogStore &catalog = context.storage.catalog();
        const std::optional<Stock> stock = catalog.stock(stokno);
        if (!stock)
            throw MethodError(QStringLiteral("Stok bulunamadı: %1").arg(stokno));
        // The server's price is computed from the stock and the account's discounts on every add,
        // so an existing line is also re-priced.
        const StockPrice price = priceFor(*stock, catalog.discounts(carino));
        BasketStore &basket = context.storage.basket();
        BasketLine line;
        if (const std::optional<BasketLine> existing = basket.lineForStock(carino, stock->number)) {
            line = *existing;
            // Quantities add up to at most the cap: 999999 on the line plus 5 sent gives 1000000.
            line.miktar = std::min(kMaxQuantity, line.miktar + miktar);
        } else {
            line.account = carino;
            line.stock = stock->number;
            line.barkod = stock->barkod;
            line.stokadi = stock->adi;
            line.kdv = stock->kdv;
            line.campaign = stock->campaign;
            line.miktar = miktar;
        }
        line.birimfiyat = price.fiyat;
        line.rates = price.rates;
        // Only without a campaign price may a representative override. A sent price of 0 keeps the
        // server's price, while the sent rates replace the server's rates whenever the override
        // applies.
        if (mayNegotiate(context) && price.campaignPrice <= 0) {
            if (sentPrice > 0)
                line.birimfiyat = sentPrice;
            line.rates = sentRates;
        }
        line.giver = context.user->Sirano;
        // A line read from storage carries its stored number and is updated; a freshly built one
        // is added.
        if (line.number != 0)
            basket.updateLine(line);
        else
            basket.addLine(line);
        // Reached only when the whole lambda has run without throwing.
        result = 1;
    });
    return {WireValue::int32(result), {}};
}

// The basket line _sepetsirano gets the quantity (and a representative's
// price and rates) in place of its own.
MethodResult SepetGuncelle2(CallContext &context, const Arguments &a)
{
    const int lineNumber = a.integer("_sepetsirano");
    const auto [carino, miktar, sentPrice, sentRates] = basketLineArgs(context, a);
    int result = 0;
    context.storage.inTransaction([&] {
        result = 0;   // again when the database runs the transaction again
        BasketStore &basket = context.storage.basket();
        std::optional<BasketLine> line = basket.line(lineNumber);
        // An unknown line or one of another account is not an error: the call answers 0.
        if (!line || line->account != carino)
            return;
        line->miktar = miktar;
        // The campaign check reads the line's stored campaign; the unit price itself is not
        // recomputed here, unlike in SepetEkle2.
        if (mayNegotiate(context) && line->campaign <= 0) {
            if (sentPrice > 0)
                line->birimfiyat = sentPrice;
            line->rates = sentRates;
        }
        line->giver = context.user->Sirano;
        // The answer follows updateLine: 1 when it reports success, else 0.
        result = basket.updateLine(*line) ? 1 : 0;
    });
    return {WireValue::int32(result), {}};
}

MethodResult SepetSecimGuncelle(CallContext &context, const Arguments &a)
{
    const int sirano = a.integer("sirano");
    const int secim = a.integer("secim");
    // Checked first because the line, and with it the account to check, is known only inside the
    // transaction.
    requireUser(context);
    context.storage.inTransaction([&] {
        const std::optional<BasketLine> line = context.storage.basket().line(sirano);
        if (!line)
            throw MethodError(QStringLiteral("Sepet satırı bulunamadı: %1").arg(sirano));
        requireAccount(context, line->account);
        // Any value other than 1 is stored as 0.
        context.storage.basket().setSelection(sirano, secim == 1 ? 1 : 0);
    });
    return {WireValue::null(), {}};
}

MethodResult SepetSatirSil(CallContext &context, const Arguments &a)
{
    const int satirno = a.integer("satirno");
    const int carino = accountArg(context, a);
    // Passing the account keeps a line of another account from being removed; nothing removed
    // answers 0.
    const bool removed = context.storage.basket().removeLine(carino, satirno);
    return {WireValue::int32(removed ? 1 : 0), {}};
}

MethodResult SepetHepsiniSil(CallContext &context, const Arguments &a)
{
    const int carino = accountArg(context, a);
    // The answer is the count removeAll returns for the account.
    return {WireValue::int32(context.storage.basket().removeAll(carino)), {}};
}

// The basket button of the customer selection counts accounts, not lines:
// those in the caller's reach that have something in their basket.
MethodResult SepetSayisi(CallContext &context, const Arguments &)
{
    int accounts = 0;
    // For a kind-2 caller this adds the count of each representative's scope; others get their own
    // scope only.
    for (const AccountScope &scope : scopesOf(context))
        accounts += context.storage.customers().accountsWithBasket(scope);
    return {WireValue::int32(accounts), {}};
}

} // namespace

std::shared_ptr<MemTable> basketTable(const QList<BasketLine> &lines, const QString &accountCode,
                                      const QString &accountName)
{
    // Reserved to the final size; rows point into lines and the two strings and are consumed by
    // buildTable before this function returns.
    QList<BasketRow> rows;
    rows.reserve(lines.size());
    for (const BasketLine &l : lines)
        rows.append({&l, lineTotals(l.miktar, l.birimfiyat, l.kdv, l.rates), &accountCode, &accountName});
    return buildTable(basketColumns(), rows);
}

void registerBasketMethods(MethodRegistry &registry)
{
    // Each handler is registered under a name spelled exactly as its function.
    registry.add(QStringLiteral("SepetVer2"), SepetVer2);
    registry.add(QStringLiteral("SepetEkle2"), SepetEkle2);
    registry.add(QStringLiteral("SepetGuncelle2"), SepetGuncelle2);
    registry.add(QStringLiteral("SepetSecimGuncelle"), SepetSecimGuncelle);
    registry.add(QStringLiteral("SepetSatirSil"), SepetSatirSil);
    registry.add(QStringLiteral("SepetHepsiniSil"), SepetHepsiniSil);
    registry.add(QStringLiteral("SepetSayisi"), SepetSayisi);
}

} // namespace ravel::server
