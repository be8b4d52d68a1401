#pragma once
// Prices as the server computes them for an account: which price a stock is
// sold at, which discounts apply, and the amounts of a line.

#include "server/accounting/ledger.h"
#include "server/storage/catalogstore.h"
#include "server/storage/orderstore.h"

#include <QHash>
#include <QMap>
#include <QString>

namespace ravel::server {

struct StockPrice {
    double fiyat = 0;          // what a basket line is priced from
    double listPrice = 0;      // LISTEFIYAT1
    double campaignPrice = 0;  // KAMPFIYAT, 0 for none
    DiscountRates rates{};     // IND1..IND4
    double netPrice = 0;       // NETFIYAT
    double grossPrice = 0;     // KDVDAHIL
    double totalDiscount = 0;  // INDIRIM, percent
    QString discountText;      // INDIRIMYAZI
};

// Campaign items sell at their campaign price without further discounts;
// the others at the list price less the account's rates for the stock's
// brand (else its general rates).
StockPrice priceFor(const Stock &stock, const QMap<int, DiscountRates> &accountDiscounts);

// priceFor() for many stocks of one account: the rates, their text and
// total of each brand are worked out once, not once per stock.
class AccountPrices {
public:
    explicit AccountPrices(QMap<int, DiscountRates> accountDiscounts);
    StockPrice price(const Stock &stock);

private:
    struct Terms {
        DiscountRates rates{};
        QString text;
        double totalDiscount = 0;
    };
    const Terms &termsFor(int brand);

    QMap<int, DiscountRates> m_discounts;
    QHash<int, Terms> m_terms;
};

// The discount text (INDIRIMYAZI) of every result that has one: the stock
// lists, the basket and the order lines. "25+10" for 25 % then 10 % (the
// client puts the "%" before it), "0" without discount, "Net Fiyat" for a
// campaign item, which sells at its price without discounts.
QString discountText(const DiscountRates &rates, bool campaign);

// The amounts of a basket or order line (the ledger's arithmetic).
LineTotals lineTotals(double miktar, double birimfiyat, double kdv, const DiscountRates &rates);

// Fills the amounts of the line (tutar .. nettutar) from its quantity,
// price, VAT and rates.
void priceLine(OrderLine &line);

// Sets the order's totals to the sums of its lines' amounts, each sum
// rounded as it is formed.
void totalOrder(Order &order);

// Fills the amounts of the line from its quantity, price, VAT and rates,
// appends it to the order and adds it to the order's totals.
void addPricedLine(Order &order, OrderLine line);

} // namespace ravel::server
