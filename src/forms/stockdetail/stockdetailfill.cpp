/*
 * Works out what the stock detail shows for a row from a basket line, a stock list, a campaign
 * list or another source. Texts are copied and prices come from the row's fields. Captions and
 * editability follow the source, K and the user kind. LineTotal multiplies a quantity by a
 * VAT-included price.
 */
#include "stockdetailfill.h"

#include "service/memtable.h"
#include "service/transferrecords.h"
#include "utils/rounding.h"

namespace ravel {

namespace {

double num(const MemTable &t, const char *field) { return t.fieldValue(QString::fromLatin1(field)).toDouble(); }
QString text(const MemTable &t, const char *field) { return t.fieldValue(QString::fromLatin1(field)).toString(); }

double vatIncluded(double net, double rate, const QLocale &loc)
{
    // Example: a net of 100 at a rate of 18 gives 118 before IkiHaneYuvarla.
    return IkiHaneYuvarla(net * (rate / 100.0 + 1.0), loc);
}

} // namespace

StockDetailFill FillStockDetail(DetailSource source, const MemTable &t, int userKind, const QLocale &loc)
{
    StockDetailFill f;
    f.barkod = text(t, "BARKOD");
    f.finishkod = text(t, "FINISHKOD");
    f.marka = text(t, "MARKA");
    f.model = text(t, "MODEL");
    const bool representative = IsRepresentative(userKind);

    if (source == DetailSource::BasketLine) {
        f.adi = text(t, "STOKADI");
        f.pricesFilled = true;
        f.birimfiyat = num(t, "BIRIMFIYAT");
        f.indtutar = num(t, "NETBIRIMFIYAT");
        f.kdvdahiltutar = vatIncluded(f.indtutar, num(t, "KDV"), loc);
        f.kdvlifiyat = f.kdvdahiltutar;
        // The quantity is truncated toward zero, so 2.7 becomes 2.
        f.adet = int(num(t, "MIKTAR"));
        return f;
    }

    f.adi = text(t, "ADI");
    const double k = num(t, "K");
    // A positive K marks a campaign price for any list source.
    const bool campaign = source == DetailSource::CampaignList || k > 0;
    // A stock-list row whose K is neither 0 nor positive leaves the prices alone.
    if (source == DetailSource::StockList && !(k == 0 || k > 0))
        return f;

    const QString discount = text(t, "INDIRIMYAZI");
    f.pricesFilled = true;
    f.birimfiyat = num(t, "FIYAT");
    f.indtutar = num(t, "NETFIYAT");
    f.kdvdahiltutar = num(t, "KDVDAHIL");
    f.kdvlifiyat = num(t, "KDVDAHIL");
    // Representatives may edit the price, except on a campaign list.
    f.priceEditable = representative && source != DetailSource::CampaignList;
    if (campaign) {
        f.priceCaption = QStringLiteral("Kampanyalı Fiyat:");
        f.discountCaption = QStringLiteral("Kampanyalı ") + discount;
    } else if (source == DetailSource::StockList) {
        f.discountCaption = QStringLiteral("İndirim: %") + discount;
    } else {
        f.discountCaption = QStringLiteral("İndirim:  % ") + discount;
        // Only this branch recomputes the VAT-included amount from NETFIYAT and KDV; kdvlifiyat
        // keeps the row's KDVDAHIL.
        f.kdvdahiltutar = vatIncluded(f.indtutar, num(t, "KDV"), loc);
    }
    return f;
}

double LineTotal(double quantity, double vatIncludedPrice, const QLocale &loc)
{
    // Example: 3 × 118.00 gives 354 before IkiHaneYuvarla.
    return IkiHaneYuvarla(quantity * vatIncludedPrice, loc);
}

} // namespace ravel
