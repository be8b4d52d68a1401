#pragma once
// What the "Sepete Ekle" dialog shows for one stock, worked out from the
// row it is opened for: the basket line, or a row of the stock list, the
// new-items list or the campaign list. The client does no discount
// arithmetic: prices come from the row; only the VAT-included price of a
// basket line and of a plain new item is derived from net price and rate.

#include <QLocale>
#include <QString>

namespace ravel {

class MemTable;

enum class DetailSource { BasketLine, StockList, NewItems, CampaignList };

struct StockDetailFill {
    QString barkod, adi, finishkod, marka, model;
    bool pricesFilled = false;          // false: captions and prices keep their defaults
    QString priceCaption = QStringLiteral("Fiyat:");
    QString discountCaption = QStringLiteral("İndirim:");
    double birimfiyat = 0;              // unit price
    double indtutar = 0;                // net unit price
    double kdvdahiltutar = 0;           // VAT-included unit price field
    double kdvlifiyat = 0;              // VAT-included price of the opening total
    int adet = 1;
    bool priceEditable = false;
};

// Reads the table's current row. userKind is the user record's MusteriTipi.
StockDetailFill FillStockDetail(DetailSource source, const MemTable &table, int userKind,
                                const QLocale &loc = QLocale());

// The line total: R2(quantity x VAT-included price).
double LineTotal(double quantity, double vatIncludedPrice, const QLocale &loc = QLocale());

} // namespace ravel
