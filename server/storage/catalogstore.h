#pragma once
// The stock catalogue: brands, stocks with their prices, flags and states,
// the shared stock pictures, and the discount rates of each account.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace ravel::server {

struct Brand {
    int number = 0;       // 0: not stored yet
    QString name;         // MARKA
};

// One stock as stored. `marka` is filled from the brand on reading.
struct Stock {
    int number = 0;       // STOK_STOKNO; 0: not stored yet
    QString barkod;       // part code
    QString adi;
    QString digeradi;
    int brand = 0;
    QString marka;
    QString model;
    QString finishkod;
    QString oem1, oem2, oem3, oem4;
    QString dpkod;
    QString ureticikodu;
    QString anagrup;
    QString ozelkod;
    QString pkod;
    QString barkodno;
    QString birim = QStringLiteral("ADET");
    double kdv = 20;
    double listPrice = 0;
    double campaignPrice = 0;   // 0: none
    int isNew = 0;              // Y
    int campaign = 0;           // K: > 0 campaign item
    int durum = 1;              // 0..6
    int picture = 0;            // stock_pictures.picture_no, 0: no picture
    double kalan = 0;
    double alinanSiparis = 0;
    double verilenSiparis = 0;
};

// A stock to add with the text searches match it by, worked out by the
// caller (server/catalog/stocksearch.h).
struct StockEntry {
    Stock stock;
    QString searchText;
};

// Four discount rates in percent, applied one after another.
using DiscountRates = std::array<double, 4>;

// What a stock search asks for. Every folded token must occur in the stock's
// search text (StockEntry); a brand restricts to that brand; nothing at all
// lists the whole catalogue. A code key (server/catalog/partcode.h) also
// finds the stocks one of whose codes' keys begins with it, those whose
// code is the key itself first. limit keeps the first rows of the order only.
struct StockQuery {
    QStringList foldedTokens;
    QString codeKey;            // empty: codes are not looked up
    int brand = 0;
    bool onlyNew = false;
    bool onlyCampaign = false;
    int limit = 0;              // 0: every matching stock
};

class CatalogStore {
public:
    virtual ~CatalogStore() = default;

    virtual int addBrand(const QString &name) = 0;              // returns brand_no
    virtual QList<Brand> brands() = 0;                          // by name
    // By name, those whose names have at most `characters` characters.
    virtual QList<Brand> brandsNamedWithin(qsizetype characters) = 0;

    // bytes: a JPEG, PNG, GIF or BMP file; empty: drawn from each stock's data.
    virtual void putPicture(int pictureNo, const QString &caption, const QByteArray &bytes) = 0;
    virtual QByteArray picture(int pictureNo) = 0;              // empty when none or drawn
    virtual QString pictureCaption(int pictureNo) = 0;

    // Many stocks through one prepared statement; call inside a transaction.
    // Stock::number 0 takes the next number.
    virtual void addStocks(const QList<StockEntry> &stocks) = 0;
    virtual std::optional<Stock> stock(int number) = 0;
    virtual int stockCount() = 0;
    virtual int countStocks(const StockQuery &query) = 0;
    // Hands each matching stock to `visit`, ordered by brand name, then part
    // code (then number), after the stocks with a code equal to the query's
    // code key; `visit` may keep it (it is moved out of the query's row).
    virtual void forEachStock(const StockQuery &query, const std::function<void(Stock &&)> &visit) = 0;
    // Whether forEachStock() reads each stock from the database while it
    // hands them on, so that work on the stocks handed overlaps the reading;
    // false when it has fetched the whole result before the first.
    virtual bool readsWhileVisiting() const = 0;

    // brand 0 is the account's general rate.
    virtual void setDiscounts(int account, int brand, const DiscountRates &rates) = 0;
    // Keyed by brand (0: general); empty when the account has none.
    virtual QMap<int, DiscountRates> discounts(int account) = 0;
};

} // namespace ravel::server
