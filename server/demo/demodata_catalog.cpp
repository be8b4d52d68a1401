/*
 * Builds the catalogue side of the demo in fillCatalogDemo's fixed order: brands, group pictures
 * and stocks, then per-account discounts, delivery and cargo choices, then baskets and orders
 * priced with those discounts, and finally announcements and banners. Baskets and orders read
 * stocks, discounts and logistics back from storage, so those steps must come first. Values come
 * from a 64-bit mixing function applied to positions (stock index, account number, order
 * sequence), so every run on the same database gives the same catalogue, baskets and orders.
 */
#include "demodata_catalog.h"

#include "server/assets/banners.h"
#include "server/assets/pictures.h"
#include "server/catalog/pricing.h"
#include "server/catalog/stocksearch.h"
#include "server/storage/basketstore.h"
#include "server/storage/customerstore.h"
#include "server/storage/catalogstore.h"
#include "server/storage/logisticsstore.h"
#include "server/storage/orderstore.h"
#include "server/storage/promotionstore.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>

namespace ravel::server {

namespace {

// Scrambles a 64-bit integer so that neighbouring inputs give unrelated outputs; every step can be
// undone, so distinct inputs never collide, and separate bit slices of the result (h >> n) serve
// as separate draws.
quint64 mix(quint64 x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Maps a hash into [0, 1) in steps of one millionth.
double unit(quint64 h) { return double(h % 1000000) / 1000000.0; }

// The last n decimal digits of h, zero-padded to n (n at most 19).
QString digits(quint64 h, int n)
{
    // Fills from the right and drops higher digits: h = 1234 gives 34 for n = 2 and 001234 for n =
    // 6.
    QString out(n, QLatin1Char('0'));
    QChar *p = out.data() + n;
    for (int k = 0; k < n; ++k, h /= 10)
        *--p = QLatin1Char(char('0' + h % 10));
    return out;
}

// Turkish case rules keep the dotted capital İ, so names upper-case the same whatever the system
// locale.
QString upper(const QString &s) { return QLocale(QLocale::Turkish).toUpper(s); }

// Stock states: mostly in stock, every state present.
constexpr int kStateTable[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 3, 4, 5, 5, 6, 6, 0, 0, 1};

// Stocks are made and stored a batch at a time, so that memory stays flat
// however large the catalogue; a batch is large enough that the per-call
// cost of storing it does not show.
constexpr int kStockBatch = 10000;

// The demo's stocks by position: stock i is the same whatever the catalogue
// size, so a larger catalogue starts with the stocks of a smaller one.
class DemoStockMaker {
public:
    // Each type keeps its Turkish upper-case name and a picture number: the 1-based position of
    // its group in groups, which matches the numbers addStocks gives the group pictures (0 if the
    // group is missing). A brand missing from brandIds gets id 0; its prefix is its first three
    // letters, which the four names built on one head share.
    DemoStockMaker(const DemoVocabulary &v, const QMap<QString, int> &brandIds, const QStringList &groups)
    {
        for (const auto &t : v.partTypes)
            m_types.append({upper(t.name), t.name, t.group, t.unit, t.vat, t.minPrice, t.maxPrice,
                            int(groups.indexOf(t.group)) + 1});
        for (const QString &name : demoBrandNames())
            m_brands.append({name, brandIds.value(name), name.left(3)});
        for (const QString &vehicle : v.vehicles)
            m_vehicles.append({vehicle, vehicle.section(QLatin1Char(' '), 0, 1)});
    }

    Stock make(int i) const
    {
        // Every value below depends only on i, through h and fixed strides, which keeps stock i
        // the same whatever the catalogue size.
        const quint64 h = mix(quint64(i));
        const Type &type = m_types.at(i % m_types.size());
        // Brands advance by a stride of 7 per stock plus one each time the types wrap, so a type
        // meets different brands in each round.
        const DemoBrand &brand = m_brands.at((i / m_types.size() + i * 7) % m_brands.size());
        const Vehicle &vehicle = m_vehicles.at((i * 11 + i / 3) % m_vehicles.size());
        Stock s;
        s.number = i + 1;
        s.brand = brand.id;
        s.marka = brand.name;
        // The barcode is the brand prefix, two hashed digits and the last five digits of 37i +
        // 1001, so i = 0 ends in 01001.
        s.barkod = brand.prefix + QLatin1Char('.') + digits(h >> 8, 2) + QLatin1Char('.')
                   + digits(quint64(i) * 37 + 1001, 5);
        s.adi = type.upperName + QLatin1Char(' ') + vehicle.name;
        s.digeradi = type.name + QStringLiteral(" - ") + vehicle.name;
        s.model = vehicle.model;
        // Each code uses its own shift of h, so the codes vary apart from one another.
        s.oem1 = digits(h >> 3, 10);
        s.oem2 = i % 2 == 0 ? digits(h >> 17, 9) : QString();
        s.oem3 = i % 5 == 0 ? digits(h >> 21, 3) + QLatin1Char(' ') + digits(h >> 29, 3) + QLatin1Char(' ')
                                  + digits(h >> 37, 3)
                            : QString();
        s.oem4 = i % 11 == 0 ? digits(h >> 41, 8) : QString();
        s.finishkod = QStringLiteral("F") + digits(h >> 13, 7);
        s.dpkod = QStringLiteral("DP") + digits(h >> 23, 6);
        s.ureticikodu = brand.prefix + QLatin1Char('-') + digits(h >> 31, 6);
        s.anagrup = type.group;
        s.ozelkod = QString(QChar(u'A' + int(h % 3)));
        s.pkod = QStringLiteral("P") + QString::number(i % 97);
        s.barkodno = QStringLiteral("869") + digits(h >> 5, 10);
        s.birim = type.unit;
        s.kdv = type.vat;
        // The list price lies between the type's minimum and maximum; stocks 3, 70, 137 and so on
        // are on campaign at 75–90 % of it.
        s.listPrice = round2(type.minPrice + (type.maxPrice - type.minPrice) * unit(h));
        if (i % 67 == 3) {
            s.campaign = 1;
            s.campaignPrice = round2(s.listPrice * (0.75 + 0.15 * unit(h >> 7)));
        }
        // Stocks at i = 7, 108, 209 and so on are marked new.
        s.isNew = i % 101 == 7 ? 1 : 0;
        // State 1 fills ten of the twenty table slots, states 0, 3, 5 and 6 two each, and states 2
        // and 4 one each.
        s.durum = kStateTable[(h >> 11) % std::size(kStateTable)];
        // About one stock in eight has no picture (0).
        s.picture = (h >> 19) % 8 != 0 ? type.picture : 0;
        // A stock in state 0 holds nothing; the others hold 0–249.
        s.kalan = s.durum == 0 ? 0 : double((h >> 27) % 250);
        s.alinanSiparis = double((h >> 35) % 40);
        s.verilenSiparis = double((h >> 43) % 60);
        return s;
    }

private:
    struct Type {
        QString upperName, name, group, unit;
        double vat, minPrice, maxPrice;
        int picture;   // the group's picture
    };
    struct DemoBrand {
        QString name;
        int id;
        QString prefix;
    };
    struct Vehicle {
        QString name, model;
    };
    QList<Type> m_types;
    QList<DemoBrand> m_brands;
    QList<Vehicle> m_vehicles;
};

// Maps each of the 44 demo brand names to the id the store returns for it.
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
    QStringList groups;
    // Groups are kept in first-seen order of the part types; group g is stored as picture g + 1
    // with empty data.
    for (const auto &p : v.partTypes)
        if (!groups.contains(p.group))
            groups.append(p.group);
    for (int g = 0; g < groups.size(); ++g)
        catalog.putPicture(g + 1, groups.at(g), {});   // drawn on demand

    const DemoStockMaker maker(v, brandIds, groups);
    QList<StockEntry> batch;
    batch.reserve(std::min(count, kStockBatch));
    // 25000 stocks go in batches of 0–9999, 10000–19999 and 20000–24999; the list is reused, and
    // its capacity is reserved once.
    for (int first = 0; first < count; first += kStockBatch) {
        batch.clear();
        for (int i = first; i < std::min(count, first + kStockBatch); ++i)
            batch.append(searchableStock(maker.make(i)));
        catalog.addStocks(batch);
    }
}

void addDiscounts(Storage &storage, int accounts)
{
    static const double first[] = {0, 5, 10, 15, 20, 25, 30};
    static const double second[] = {0, 0, 5, 10};
    CatalogStore &catalog = storage.catalog();
    const QList<Brand> brands = catalog.brands();
    // Accounts are taken as numbered from 1 to the account count, and brand 0 carries the general
    // rates: account 9 gets 10, 0 and 3 %, and as a multiple of 3 also 35 and 5 % for the brand at
    // 9 modulo the brand count.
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
    // With three firms, the second cargo type (t = 1) lists them as firm 1, 2 and 0, so its first
    // firm, which orders pick, differs from type to type.
    for (int t = 0; t < v.cargoTypes.size(); ++t) {
        const int type = logistics.addCargoType(v.cargoTypes.at(t));
        // Each cargo type offers the firms from a different first one.
        for (int f = 0; f < v.cargoFirms.size(); ++f) {
            const auto &firm = v.cargoFirms.at((f + t) % v.cargoFirms.size());
            logistics.addCargoFirm({0, type, firm.name, firm.warning});
        }
    }
}

// Copies the stock's identity, VAT and campaign flag with the computed price and rates; the
// creation time is stored as an ISO string.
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

// Who gives the demo's orders and basket lines, and whose basket starts
// empty: the first dealer of each kind finds an empty basket (the one a
// newly registered workstation gets), the second a filled one.
class DemoCast {
public:
    // Users come in creation order, so for each kind the first dealer's account lands in m_empty
    // and every later one's in m_filled; a later user of the same representative replaces the
    // earlier one in m_representatives.
    explicit DemoCast(const QList<User> &users)
    {
        QSet<int> kindsSeen;
        for (const User &u : users) {
            if (u.account != 0) {
                m_dealers.insert(u.account, u.number);
                (kindsSeen.contains(u.kind) ? m_filled : m_empty).insert(u.account);
                kindsSeen.insert(u.kind);
            } else if (u.representative != 0) {
                m_representatives.insert(u.representative, u.number);
            }
        }
    }

    // The users who give an account's orders and lines in turn: its dealer,
    // if it has one, and the user of its representative (else of another).
    QList<int> giversOf(const Account &a) const
    {
        // An account whose representative has no user gets one chosen by account number modulo the
        // representative users; with neither a dealer nor any representative user the list is
        // empty, and the giver becomes 0.
        QList<int> out;
        if (m_dealers.contains(a.number))
            out.append(m_dealers.value(a.number));
        if (m_representatives.contains(a.representative))
            out.append(m_representatives.value(a.representative));
        else if (!m_representatives.isEmpty())
            out.append(m_representatives.values().at(a.number % m_representatives.size()));
        return out;
    }

    bool hasDealer(int account) const { return m_dealers.contains(account); }
    bool basketFilled(int account) const
    {
        // Demo dealers follow their set; other accounts have a filled basket unless their number
        // modulo 3 is 2.
        return m_filled.contains(account) || (!m_empty.contains(account) && account % 3 != 2);
    }

private:
    QMap<int, int> m_dealers;            // account -> its dealer user
    QMap<int, int> m_representatives;    // representative -> its user
    QSet<int> m_empty;
    QSet<int> m_filled;
};

// Days an order in each state is old: new ones are recent, shipped ones older.
constexpr int kMinAgeDays[kOrderStateCount] = {1, 2, 3, 5, 5, 10};
// An order is its state's kMinAgeDays plus a hashed 0 to span − 1 days old, so a state-5 order is
// 10–119 days old.
constexpr int kAgeSpanDays[kOrderStateCount] = {6, 9, 12, 25, 25, 110};

const QStringList kSellerNotes{QStringLiteral("Fiyatlar kampanya dönemine göre güncellendi."),
                               QStringLiteral("Eksik kalemler bir sonraki sevkiyatla tamamlanacak."),
                               QStringLiteral("Ödeme vadesi 60 gün olarak onaylandı.")};

// Baskets for most accounts; orders in all six states for each
// representative, and for each dealer of the demo users.
void addBasketsAndOrders(Storage &storage, int stocks, const DemoCast &cast, const QDate &today)
{
    CatalogStore &catalog = storage.catalog();
    const QList<Choice> deliveries = storage.logistics().deliveryTypes();
    const QList<Choice> cargoTypes = storage.logistics().cargoTypes();
    const QDateTime morning(today, QTime(9, 0));
    // This counter is kept per representative, so each representative's orders run through the
    // states in turn across all of its accounts.
    QMap<int, int> ordersOfRepresentative;   // the next state of each representative's orders
    int orderSeq = 0;
    for (const int carino : storage.customers().accountNumbers()) {
        // accountNumbers() lists only stored accounts, so the lookup is dereferenced without a
        // check.
        const Account account = *storage.users().account(carino);
        const QMap<int, DiscountRates> discounts = catalog.discounts(carino);
        const QList<int> givers = cast.giversOf(account);
        auto giver = [&](int i) { return givers.isEmpty() ? 0 : givers.at(i % givers.size()); };
        // Stock numbers run from 1 to stocks, so a hash of the account and slot k, modulo the
        // count, plus 1 always names a stored stock.
        auto stockAt = [&](int k) { return *catalog.stock(int(mix(quint64(carino * 1000 + k)) % quint64(stocks)) + 1); };
        if (cast.basketFilled(carino)) {
            QList<int> used;
            // The basket has 1 to 4 slots, by account number; a slot that draws a stock already
            // used is skipped, so a basket can hold fewer lines.
            for (int k = 0; k < 1 + carino % 4; ++k) {
                const Stock s = stockAt(k);
                if (used.contains(s.number))
                    continue;
                used.append(s.number);
                // The quantity is 1–5 and sec alternates between 0 and 1; each slot's line is
                // dated a day further back and half an hour later.
                storage.basket().addLine(basketLineOf(s, priceFor(s, discounts), carino, 1 + (carino + k) % 5,
                                                      k % 2, giver(k), morning.addDays(-1 - k).addSecs(1800 * k)));
            }
        }
        // Accounts of demo dealers get one order per state; other accounts get three.
        const int orders = cast.hasDealer(carino) ? kOrderStateCount : 3;
        for (int o = 0; o < orders; ++o, ++orderSeq) {
            Order order;
            order.account = carino;
            order.durum = ordersOfRepresentative[account.representative]++ % kOrderStateCount;
            const int age = kMinAgeDays[order.durum] + int(mix(quint64(orderSeq)) % kAgeSpanDays[order.durum]);
            order.tarih = morning.addDays(-age).addSecs(3600 * (o % 8)).toString(Qt::ISODate);
            order.giver = giver(o);
            order.deliveryType = deliveries.at(orderSeq % deliveries.size()).id;
            // The chosen cargo type's first firm is used, so each type needs at least one firm;
            // addLogistics gives every type all the vocabulary's firms.
            const CargoFirm firm = storage.logistics().cargoFirms(cargoTypes.at(orderSeq % cargoTypes.size()).id).first();
            order.cargoType = firm.cargoType;
            order.cargoFirm = firm.number;
            // Only the first order of each account carries the giver's note; every second order,
            // from o = 1, carries one of the seller notes.
            order.vereninNotu = o == 0 ? QStringLiteral("Acil gönderim rica olunur.") : QString();
            order.alanNotu = order.durum >= 1 ? QStringLiteral("Sipariş onaylandı.") : QString();
            order.saticiNotu = o % 2 == 1 ? kSellerNotes.at(o / 2 % kSellerNotes.size()) : QString();
            QList<int> used;
            for (int k = 0; k < 2 + (carino + o) % 4; ++k) {
                // Slots from 100 + 10·o keep order lines off the basket's slots 0–3 and keep each
                // order's slots apart from the next order's.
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
                // The first price is kept beside the current one; both are equal when the order is
                // made.
                l.ilkfiyat = p.fiyat;
                l.rates = p.rates;
                l.campaign = s.campaign;
                l.giver = order.giver;
                addPricedLine(order, l);
            }
            storage.orders().addOrder(order);
        }
    }
}

void addPromotions(PromotionStore &promotions, const QStringList &brands)
{
    // Opening advertisements are JPEG (their window decodes nothing else);
    // the announcements tab also gets a PNG and a GIF.
    struct Item {
        const char *title;
        QString target;
        bool opening;
        PictureFormat format;
    };
    // brands.at(3) needs at least four brand names; demoBrandNames gives 44.
    const QList<Item> items{
        {"Kampanyalı ürünlerde büyük indirim", QStringLiteral("#KAMPANYA#"), true, PictureFormat::Jpeg},
        {"Yeni gelen ürünleri inceleyin", QStringLiteral("#YENİ#"), true, PictureFormat::Jpeg},
        {"Fren balatalarında yeni sezon", QStringLiteral("FREN BALATASI"), true, PictureFormat::Jpeg},
        {"Markamızı keşfedin", brands.at(3), true, PictureFormat::Jpeg},
        {"Bayi toplantısı duyurusu", QString(), false, PictureFormat::Png},
        {"Kış bakım paketleri", QStringLiteral("#KAMPANYA#"), false, PictureFormat::Gif},
    };
    int sira = 0;
    for (const Item &it : items) {
        Announcement a;
        // Positions run from 1 and also go into each generated picture.
        a.sira = ++sira;
        a.baslik = QString::fromUtf8(it.title);
        a.arama = it.target;
        a.opening = it.opening;
        // Opening items get a JPEG advert; the others get a picture in their listed format.
        a.picture = it.opening ? AdvertJpeg(sira, a.baslik, a.arama) : AnnouncementPicture(sira, a.baslik, it.format);
        promotions.addAnnouncement(a);
    }
    promotions.setBanner(BannerSlot::Top, QStringLiteral("gif"), TopBannerGif());
    promotions.setBanner(BannerSlot::Upper, QStringLiteral("gif"), BannerStripGif());
    promotions.setBanner(BannerSlot::Lower, QStringLiteral("bmp"), LowerBannerBmp());
    promotions.setScrollingText(ScrollingText());
}

} // namespace

QStringList demoBrandNames()
{
    static const QStringList heads{QStringLiteral("ARMA"), QStringLiteral("BORA"), QStringLiteral("DEMİR"),
                                   QStringLiteral("EGE"), QStringLiteral("FORTA"), QStringLiteral("GÜRSA"),
                                   QStringLiteral("KAYRA"), QStringLiteral("MAVİ"), QStringLiteral("NOVA"),
                                   QStringLiteral("ODAK"), QStringLiteral("PERA")};
    static const QStringList tails{QStringLiteral("PARTS"), QStringLiteral("OTO"), QStringLiteral("TEK"),
                                   QStringLiteral("MAK")};
    QStringList out;
    // Tails vary slowest, so the first eleven names all end in PARTS.
    for (const QString &t : tails)
        for (const QString &h : heads)
            out.append(h + t);
    return out;   // 44 names
}

void fillCatalogDemo(Storage &storage, const DemoVocabulary &vocabulary, int stocks, const QList<User> &users,
                     const QDate &today)
{
    storage.inTransaction([&] {
        // At least one stock is made, so the modulo in stockAt never divides by zero; the steps
        // after this one read stocks, brands, discounts and logistics back, so they must run in
        // this order.
        addStocks(storage.catalog(), vocabulary, std::max(1, stocks));
        addDiscounts(storage, storage.users().accountCount());
        addLogistics(storage.logistics(), vocabulary);
        addBasketsAndOrders(storage, std::max(1, stocks), DemoCast(users), today);
        addPromotions(storage.promotions(), demoBrandNames());
    });
}

} // namespace ravel::server
