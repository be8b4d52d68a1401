/*
 * Works out a stock's selling price for an account and the amounts of order lines and orders.
 * AccountPrices works out each brand's rates, discount text and total percentage once, on first
 * use, and keeps them in m_terms. price() picks the campaign price, or else the list price less
 * those rates. priceLine fills a line's amounts from lineTotals, and totalOrder and addPricedLine
 * sum those amounts into the order, rounding each sum as it grows.
 */
#include "pricing.h"

#include <QStringList>

namespace ravel::server {

QString discountText(const DiscountRates &rates, bool campaign)
{
    if (campaign)
        return QStringLiteral("Net Fiyat");
    QStringList parts;
    for (double r : rates)
        if (r > 0)
            parts.append(QString::number(r, 'g', 6));
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QLatin1Char('+'));
}

StockPrice priceFor(const Stock &stock, const QMap<int, DiscountRates> &accountDiscounts)
{
    return AccountPrices(accountDiscounts).price(stock);
}

AccountPrices::AccountPrices(QMap<int, DiscountRates> accountDiscounts)
    : m_discounts(std::move(accountDiscounts))
{
}

const AccountPrices::Terms &AccountPrices::termsFor(int brand)
{
    auto it = m_terms.find(brand);
    if (it == m_terms.end()) {
        Terms t;
        // Uses the brand's own rates, else the entry stored under key 0, else all zeros.
        t.rates = m_discounts.value(brand, m_discounts.value(0, DiscountRates{}));
        t.text = discountText(t.rates, false);
        double factor = 1;
        // Rates compound: 25 then 10 leaves 0.75 * 0.9 = 0.675 of the price, which gives a total
        // discount of 32.5 %.
        for (double r : t.rates)
            factor *= 1.0 - r / 100.0;
        t.totalDiscount = round2((1.0 - factor) * 100.0);
        it = m_terms.insert(brand, t);
    }
    return *it;
}

StockPrice AccountPrices::price(const Stock &stock)
{
    static const QString kNetPrice = discountText({}, true);
    StockPrice p;
    p.listPrice = stock.listPrice;
    // The campaign price counts only when the stock's campaign field is positive, and a campaign
    // price of 0 falls back to the list price with the account's rates.
    p.campaignPrice = stock.campaign > 0 ? stock.campaignPrice : 0;
    if (p.campaignPrice > 0) {
        p.fiyat = p.campaignPrice;
        p.discountText = kNetPrice;
    } else {
        const Terms &t = termsFor(stock.brand);
        p.fiyat = stock.listPrice;
        p.rates = t.rates;
        p.discountText = t.text;
        p.totalDiscount = t.totalDiscount;
    }
    // For a campaign item p.rates stays all zero, so its campaign price goes in without further
    // discounts.
    p.netPrice = discountedPrice(p.fiyat, p.rates);
    // kdv is a percentage: a net price of 100 at 20 gives 120.00.
    p.grossPrice = round2(p.netPrice * (1.0 + stock.kdv / 100.0));
    return p;
}

LineTotals lineTotals(double miktar, double birimfiyat, double kdv, const DiscountRates &rates)
{
    return lineTotals(LineAmounts{miktar, birimfiyat, rates[0], rates[1], rates[2], rates[3], kdv, 0});
}

void priceLine(OrderLine &line)
{
    const LineTotals t = lineTotals(line.miktar, line.birimfiyat, line.kdv, line.rates);
    line.tutar = t.amount;
    line.indirimtutar = t.discount;
    line.netbirimfiyat = t.netUnitPrice;
    line.vergitutari = t.vat;
    line.nettutar = t.net;
}

namespace {

void addToTotals(Order &order, const OrderLine &line)
{
    order.tutar = round2(order.tutar + line.tutar);
    order.indirim = round2(order.indirim + line.indirimtutar);
    order.vergi = round2(order.vergi + line.vergitutari);
    order.nettutar = round2(order.nettutar + line.nettutar);
}

} // namespace

void totalOrder(Order &order)
{
    // The totals are reset first, so a recalculation replaces the old sums instead of adding to
    // them.
    order.tutar = order.indirim = order.vergi = order.nettutar = 0;
    for (const OrderLine &line : order.lines)
        addToTotals(order, line);
}

void addPricedLine(Order &order, OrderLine line)
{
    priceLine(line);
    addToTotals(order, line);
    // The line is appended only after pricing, so the stored copy carries its amounts.
    order.lines.append(line);
}

} // namespace ravel::server
