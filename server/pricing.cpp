/*
 * Computes stock prices and basket-line amounts from plain numbers, rounding each result to two
 * decimals. priceFor picks campaign or list price and discount rates, and uses netOf and
 * discountText to derive the rest. lineAmounts derives each line amount from the ones already
 * rounded.
 */
#include "pricing.h"

#include <QStringList>
#include <cmath>

namespace ravel::server {

double round2(double value)
{
    // The nudge makes values written with a 5 in the third decimal (2.675)
    // round up, as they read on paper, despite their binary representation.
    const double scaled = std::abs(value) * 100.0;
    // Example: 2.675 * 100 is stored just below 267.5. Adding 0.5 gives just under 268. The nudge
    // of about 2.7e-7 lifts it past 268, so the result is 2.68.
    const double rounded = std::floor(scaled + 0.5 + 1e-9 * std::max(1.0, scaled)) / 100.0;
    return value < 0 ? -rounded : rounded;
}

double netOf(double price, const DiscountRates &rates)
{
    double net = price;
    // Rates compound rather than add. For example, 100 with rates 25 and 10 gives 75, then 67.5.
    for (double r : rates)
        net *= 1.0 - r / 100.0;
    return round2(net);
}

QString discountText(const DiscountRates &rates)
{
    QStringList parts;
    for (double r : rates)
        if (r > 0)
            parts.append(QString::number(r, 'g', 6));
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QLatin1Char('+'));
}

StockPrice priceFor(const Stock &stock, const QMap<int, DiscountRates> &accountDiscounts)
{
    StockPrice p;
    p.listPrice = stock.listPrice;
    p.campaignPrice = stock.campaign > 0 ? stock.campaignPrice : 0;
    if (p.campaignPrice > 0) {
        p.fiyat = p.campaignPrice;
        p.discountText = QStringLiteral("Net Fiyat");
    } else {
        p.fiyat = stock.listPrice;
        // The stock's brand key wins. Key 0 is the fallback, and without either the rates are
        // empty.
        p.rates = accountDiscounts.value(stock.brand, accountDiscounts.value(0, DiscountRates{}));
        p.discountText = discountText(p.rates);
    }
    p.netPrice = netOf(p.fiyat, p.rates);
    p.grossPrice = round2(p.netPrice * (1.0 + stock.kdv / 100.0));
    double factor = 1;
    for (double r : p.rates)
        factor *= 1.0 - r / 100.0;
    // Rates 25 and 10 give a factor of 0.675, so the total discount is 32.5.
    p.totalDiscount = round2((1.0 - factor) * 100.0);
    return p;
}

LineAmounts lineAmounts(double miktar, double birimfiyat, double kdv, const DiscountRates &rates)
{
    LineAmounts a;
    a.tutar = round2(miktar * birimfiyat);
    a.netbirimfiyat = netOf(birimfiyat, rates);
    a.nettutar = round2(miktar * a.netbirimfiyat);
    a.indirimtutar = round2(a.tutar - a.nettutar);
    a.vergitutari = round2(a.nettutar * kdv / 100.0);
    return a;
}

} // namespace ravel::server
