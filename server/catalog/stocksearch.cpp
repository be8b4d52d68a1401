/*
 * Builds a stock's search text by joining its barcode, codes, names, brand and model with spaces
 * and folding them the Turkish way, matching how search words are folded.
 */
#include "stocksearch.h"

#include "turkishfold.h"

#include <QStringList>

namespace ravel::server {

QString stockSearchText(const Stock &s)
{
    return turkishFold(QStringList{s.barkod, s.oem1, s.oem2, s.oem3, s.oem4, s.finishkod, s.dpkod,
                                   s.ureticikodu, s.adi, s.digeradi, s.marka, s.model}
                           .join(QLatin1Char(' ')));
}

StockEntry searchableStock(const Stock &stock)
{
    return {stock, stockSearchText(stock)};
}

} // namespace ravel::server
