#pragma once
// Prices as the server computes them for an account: which price a stock is
// sold at, which discounts apply, and the amounts of a line.

#include "storage/catalogstore.h"

#include <QMap>
#include <QString>

namespace ravel::server {

// Two decimals, halves away from zero.
double round2(double value);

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

// "25+10" for 25 % then 10 %; "0" without discount.
QString discountText(const DiscountRates &rates);
double netOf(double price, const DiscountRates &rates);

struct LineAmounts {
    double tutar = 0;          // miktar x birimfiyat
    double indirimtutar = 0;   // tutar - nettutar
    double netbirimfiyat = 0;
    double vergitutari = 0;
    double nettutar = 0;       // miktar x netbirimfiyat
};

LineAmounts lineAmounts(double miktar, double birimfiyat, double kdv, const DiscountRates &rates);

} // namespace ravel::server
