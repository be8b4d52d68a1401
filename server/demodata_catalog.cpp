/*
 * Fills the catalogue side of the demo database from the vocabulary inside one transaction. Brands
 * and stocks come first, then per-account discounts and the delivery and cargo choices, then
 * baskets and orders priced with those discounts, and finally announcements and banners. Every
 * pseudo-random choice comes from mix applied to a stock or account index, and every date is
 * counted from a fixed epoch, so repeated runs with the same vocabulary and stock count store the
 * same rows. Baskets and orders read stocks, discounts and logistics back from storage, so those
 * must be written first.
 */
#include "demodata_catalog.h"

#include "assets/banners.h"
#include "assets/pictures.h"
#include "pricing.h"
#include "storage/basketstore.h"
#include "storage/catalogstore.h"
#include "storage/logisticsstore.h"
#include "storage/orderstore.h"
#include "storage/promotionstore.h"

#include <QDateTime>
#include <QLocale>

namespace ravel::server {

namespace {

// A fixed day, so that the same seed always gives the same dates.
const QDateTime kDemoEpoch(QDate(2025, 1, 6), QTime(9, 0));

// Scrambles an index into a 64-bit hash. Different bit ranges of one hash (h >> 8, h >> 13 and so
// on) then serve as separate draws for the same stock.
quint64 mix(quint64 x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Maps a hash onto [0, 1) in steps of one millionth; for example, h = 2500000 gives 0.5.
double unit(quint64 h) { return double(h % 1000000) / 1000000.0; }

// Gives the last n decimal digits of h, zero-padded; for example, digits(42, 5) gives "00042".
QString digits(quint64 h, int n)
{
    return QStringLiteral("%1").arg(h % quint64(std::pow(10, n)), n, 10, QLatin1Char('0'));
}

// Uses Turkish upper-casing, so i becomes İ rather than I.
QString upper(const QString &s) { return QLocale(QLocale::Turkish).toUpper(s); }

// Stock states: mostly in stock, every state present.
constexpr int kStateTable[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 3, 4, 5, 5, 6, 6, 0, 0, 1};

// Stores each demo brand and maps its name to the id the catalogue returns, so addStocks can look
// brands up by name.
QMap<QString, int> addBrands(CatalogStore &catalog)
{
    QMap<QString, int> ids;
    for (const QString &name : demoBrandNames())
        ids.insert(name, catalog.addBrand(name));
    return ids;
}

void addStocks(CatalogStore &catalog, const DemoVocabulary &v, int count)
{
    const QMap<QString, int> brandIds = addBrands(catalog);
    const QStringList brands = demoBrandNames();
    QStringList groups;
    for (const auto &p : v.partTypes)
        if (!groups.contains(p.group))
            groups.append(p.group);
    // Picture numbers follow the order in which groups first appear, starting at 1. Stocks refer
    // to them through the same index + 1.
    for (int g = 0; g < groups.size(); ++g)
        catalog.putPicture(g + 1, groups.at(g), {});   // drawn on demand

    QList<Stock> stocks;
    stocks.reserve(count);
    for (int i = 0; i < count; ++i) {
        const quint64 h = mix(quint64(i));
        // The part type cycles with i, while brand and vehicle use other strides, so one type is
        // paired with many brands and vehicles. Example with 10 types and 44 brands: i = 12 gives
        // type 2 and brand (1 + 84) % 44 = 41.
        const auto &type = v.partTypes.at(i % v.partTypes.size());
        const QString brand = brands.at((i / v.partTypes.size() + i * 7) % brands.size());
        const QString vehicle = v.vehicles.at((i * 11 + i / 3) % v.vehicles.size());
        // The first three letters of the brand start the barcode and the maker code; for example,
        // ARMAPARTS gives ARM.
        const QString prefix = brand.left(3);
        Stock s;
        s.number = i + 1;
        s.brand = brandIds.value(brand);
        s.marka = brand;
        s.barkod = QStringLiteral("%1.%2.%3").arg(prefix, digits(h >> 8, 2), digits(quint64(i) * 37 + 1001, 5));
        s.adi = upper(type.name) + QLatin1Char(' ') + vehicle;
        s.digeradi = type.name + QStringLiteral(" - ") + vehicle;
        // The model is the first two space-separated words of the vehicle.
        s.model = vehicle.section(QLatin1Char(' '), 0, 1);
        s.oem1 = digits(h >> 3, 10);
        s.oem2 = i % 2 == 0 ? digits(h >> 17, 9) : QString();
        s.oem3 = i % 5 == 0 ? QStringLiteral("%1 %2 %3").arg(digits(h >> 21, 3), digits(h >> 29, 3), digits(h >> 37, 3)) : QString();
        s.oem4 = i % 11 == 0 ? digits(h >> 41, 8) : QString();
        s.finishkod = QStringLiteral("F") + digits(h >> 13, 7);
        s.dpkod = QStringLiteral("DP") + digits(h >> 23, 6);
        s.ureticikodu = prefix + QLatin1Char('-') + digits(h >> 31, 6);
        s.anagrup = type.group;
        s.ozelkod = QString(QChar(u'A' + int(h % 3)));
        s.pkod = QStringLiteral("P%1").arg(i % 97);
        s.barkodno = QStringLiteral("869") + digits(h >> 5, 10);
        s.birim = type.unit;
        s.kdv = type.vat;
        // The list price lies between the type's minimum and maximum, rounded to two decimals.
        s.listPrice = round2(type.minPrice + (type.maxPrice - type.minPrice) * unit(h));
        // Every 67th stock, starting at index 3, is on campaign at 75–90% of its list price.
        if (i % 67 == 3) {
            s.campaign = 1;
            s.campaignPrice = round2(s.listPrice * (0.75 + 0.15 * unit(h >> 7)));
        }
        s.isNew = i % 101 == 7 ? 1 : 0;
        // Picks a state by hash from the 20-slot table, in which state 1 fills 10 slots.
        s.durum = kStateTable[(h >> 11) % std::size(kStateTable)];
        // Stocks whose hash bits are a multiple of 8 (about one in eight) get no picture; the rest
        // use their group's picture number.
        s.picture = (h >> 19) % 8 != 0 ? int(groups.indexOf(type.group)) + 1 : 0;
        // Stocks in state 0 always have zero remaining quantity.
        s.kalan = s.durum == 0 ? 0 : double((h >> 27) % 250);
        s.alinanSiparis = double((h >> 35) % 40);
        s.verilenSiparis = double((h >> 43) % 60);
        stocks.append(s);
    }
    catalog.addStocks(stocks);
}

// Gives each account a general rate set under brand 0, cycling with its number; for example,
// account 9 gets first[2] = 10, second[1] = 0 and 3 (since 9 % 9 == 0). Every third account also
// gets 35 and 5 for one brand chosen by its number.
void addDiscounts(Storage &storage, int accounts)
{
    static const double first[] = {0, 5, 10, 15, 20, 25, 30};
    static const double second[] = {0, 0, 5, 10};
    CatalogStore &catalog = storage.catalog();
    const QList<Brand> brands = catalog.brands();
    for (int carino = 1; carino <= accounts; ++carino) {
        catalog.setDiscounts(carino, 0, {first[carino % 7], second[carino % 4], carino % 9 == 0 ? 3.0 : 0.0, 0});
        if (carino % 3 == 0 && !brands.isEmpty())   // a better rate for one brand
            catalog.setDiscounts(carino, brands.at(carino % brands.size()).number, {35, 5, 0, 0});
    }
}

void addLogistics(LogisticsStore &logistics, const DemoVocabulary &v)
{
    for (const QString &d : v.deliveryTypes)
        logistics.addDeliveryType(d);
    for (int t = 0; t < v.cargoTypes.size(); ++t) {
        const int type = logistics.addCargoType(v.cargoTypes.at(t));
        // Each cargo type offers the firms from a different first one.
        for (int f = 0; f < v.cargoFirms.size(); ++f) {
            // With three firms, cargo type t = 1 lists them in the order second, third, first.
            // Every type still gets every firm, so each firm is stored once per cargo type.
            const auto &firm = v.cargoFirms.at((f + t) % v.cargoFirms.size());
            logistics.addCargoFirm({0, type, firm.name, firm.warning});
        }
    }
}

// Copies the stock's identity and the price worked out for the account into a basket line; sec,
// giver and the time are passed through.
BasketLine basketLineOf(const Stock &s, const StockPrice &p, int carino, double miktar, int sec, int giver,
                        const QDateTime &at)
{
    BasketLine b;
    b.account = carino;
    b.stock = s.number;
    b.barkod = s.barkod;
    b.stokadi = s.adi;
    b.miktar = miktar;
    b.kdv = s.kdv;
    b.birimfiyat = p.fiyat;
    b.rates = p.rates;
    b.campaign = s.campaign;
    b.sec = sec;
    b.giver = giver;
    b.createdAt = at.toString(Qt::ISODate);
    return b;
}

// Baskets for every third account, orders in all six states for each.
void addBasketsAndOrders(Storage &storage, int accounts, int stocks, const QMap<int, int> &giverOf)
{
    CatalogStore &catalog = storage.catalog();
    const QList<Choice> deliveries = storage.logistics().deliveryTypes();
    const QList<Choice> cargoTypes = storage.logistics().cargoTypes();
    int orderSeq = 0;
    for (int carino = 1; carino <= accounts; ++carino) {
        const QMap<int, DiscountRates> discounts = catalog.discounts(carino);
        const int giver = giverOf.value(carino);
        // Picks a stock for this account by draw index k and returns a stock number from 1 to
        // stocks. These match the numbers addStocks assigned when the same count is passed.
        auto stockAt = [&](int k) { return *catalog.stock(int(mix(quint64(carino * 1000 + k)) % quint64(stocks)) + 1); };
        // Accounts whose number % 3 == 2 get no basket; the others get 1 + number % 4 draws.
        if (carino % 3 != 2) {
            QList<int> used;
            for (int k = 0; k < 1 + carino % 4; ++k) {
                const Stock s = stockAt(k);
                // Two draws can hit the same stock, and the duplicate is skipped, so a basket may
                // have fewer lines than draws.
                if (used.contains(s.number))
                    continue;
                used.append(s.number);
                // Quantities run from 1 to 5, sec alternates 0/1 per line, and basket times are 60
                // or more days after the epoch.
                storage.basket().addLine(basketLineOf(s, priceFor(s, discounts), carino, 1 + (carino + k) % 5,
                                                      k % 2, giver, kDemoEpoch.addDays(60 + k)));
            }
        }
        // orderSeq runs across all accounts, so the states rotate through 0–5. With three orders
        // per account, account 1 gets states 0, 1, 2 and account 2 gets 3, 4, 5.
        for (int o = 0; o < 3; ++o, ++orderSeq) {
            Order order;
            order.account = carino;
            // Orders fall within 90 days before the epoch, offset by o + 1 hours so the three
            // orders of one account have different times.
            order.tarih = kDemoEpoch.addDays(-(orderSeq % 90)).addSecs(3600 * (o + 1)).toString(Qt::ISODate);
            order.giver = giver;
            order.deliveryType = deliveries.at(orderSeq % deliveries.size()).id;
            // Takes the first firm of the rotated cargo type. addLogistics gives each type a
            // different first firm, and the vocabulary loader guarantees the firm list is not
            // empty.
            const CargoFirm firm = storage.logistics().cargoFirms(cargoTypes.at(orderSeq % cargoTypes.size()).id).first();
            order.cargoType = firm.cargoType;
            order.cargoFirm = firm.number;
            order.durum = orderSeq % 6;
            order.vereninNotu = o == 0 ? QStringLiteral("Acil gönderim rica olunur.") : QString();
            order.alanNotu = order.durum >= 1 ? QStringLiteral("Sipariş onaylandı.") : QString();
            QList<int> used;
            for (int k = 0; k < 2 + (carino + o) % 4; ++k) {
                // Order lines use draw indices from 100 + o * 10, not the basket's indices,
                // although the same stock can still come up.
                const Stock s = stockAt(100 + o * 10 + k);
                if (used.contains(s.number))
                    continue;
                used.append(s.number);
                const StockPrice p = priceFor(s, discounts);
                const double miktar = 1 + (carino + k) % 6;
                OrderLine l;
                l.stock = s.number;
                l.barkod = s.barkod;
                l.stokadi = s.adi;
                l.miktar = miktar;
                l.kdv = s.kdv;
                l.birimfiyat = p.fiyat;
                // The first price and the current price start equal.
                l.ilkfiyat = p.fiyat;
                l.rates = p.rates;
                l.campaign = s.campaign;
                l.giver = giver;
                addPricedLine(order, l);
            }
            storage.orders().addOrder(order);
        }
    }
}

void addPromotions(PromotionStore &promotions, const QStringList &brands)
{
    struct Item {
        const char *title;
        QString target;
        bool opening;
    };
    // Opening items get an advert picture that searches for target; the others get an announcement
    // picture. The fourth brand name is used as a search target, so brands must hold at least four
    // names.
    const QList<Item> items{
        {"Kampanyalı ürünlerde büyük indirim", QStringLiteral("#KAMPANYA#"), true},
        {"Yeni gelen ürünleri inceleyin", QStringLiteral("#YENİ#"), true},
        {"Fren balatalarında yeni sezon", QStringLiteral("FREN BALATASI"), true},
        {"Markamızı keşfedin", brands.at(3), true},
        {"Bayi toplantısı duyurusu", QString(), false},
        {"Kış bakım paketleri", QStringLiteral("#KAMPANYA#"), false},
    };
    int sira = 0;
    for (const Item &it : items) {
        Announcement a;
        // sira numbers the items from 1 in list order.
        a.sira = ++sira;
        a.baslik = QString::fromUtf8(it.title);
        a.arama = it.target;
        a.opening = it.opening;
        a.picture = it.opening ? AdvertJpeg(sira, a.baslik, a.arama) : AnnouncementJpeg(sira, a.baslik);
        promotions.addAnnouncement(a);
    }
    promotions.setBanner(BannerSlot::Top, QStringLiteral("gif"), TopBannerGif());
    promotions.setBanner(BannerSlot::Upper, QStringLiteral("gif"), BannerStripGif());
    promotions.setBanner(BannerSlot::Lower, QStringLiteral("bmp"), LowerBannerBmp());
    promotions.setScrollingText(ScrollingText());
}

} // namespace

// Combines every tail with every head: 11 heads × 4 tails = 44 names, grouped by tail, with
// ARMAPARTS first and PERAMAK last.
QStringList demoBrandNames()
{
    static const QStringList heads{QStringLiteral("ARMA"), QStringLiteral("BORA"), QStringLiteral("DEMİR"),
                                   QStringLiteral("EGE"), QStringLiteral("FORTA"), QStringLiteral("GÜRSA"),
                                   QStringLiteral("KAYRA"), QStringLiteral("MAVİ"), QStringLiteral("NOVA"),
                                   QStringLiteral("ODAK"), QStringLiteral("PERA")};
    static const QStringList tails{QStringLiteral("PARTS"), QStringLiteral("OTO"), QStringLiteral("TEK"),
                                   QStringLiteral("MAK")};
    QStringList out;
    for (const QString &t : tails)
        for (const QString &h : heads)
            out.append(h + t);
    return out;   // 44 names
}

void fillCatalogDemo(Storage &storage, const DemoVocabulary &vocabulary, int stocks)
{
    storage.inTransaction([&] {
        // A stock count below 1 is raised to 1, so the modulo by the count in addBasketsAndOrders
        // stays defined.
        addStocks(storage.catalog(), vocabulary, std::max(1, stocks));
        // Discounts, baskets and orders are made for account numbers 1 to accountCount, so the
        // accounts must already exist.
        const int accounts = storage.accountCount();
        addDiscounts(storage, accounts);
        addLogistics(storage.logistics(), vocabulary);
        QMap<int, int> giverOf;   // a user of each account gives its demo orders
        for (int carino = 1; carino <= accounts; ++carino)
            giverOf.insert(carino, 0);
        addBasketsAndOrders(storage, accounts, std::max(1, stocks), giverOf);
        addPromotions(storage.promotions(), demoBrandNames());
    });
}

} // namespace ravel::server
