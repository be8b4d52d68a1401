#include "ordertotals.h"

#include "service/memtable.h"
#include "utils/formats.h"
#include "utils/rounding.h"

namespace ravel {

namespace {

const QString kTotalFormat = QStringLiteral("#,###,##0.00");
const QString kGrandTotalFormat = QStringLiteral("#,###,##00.00");

} // namespace

OrderTotals SepetHesapla(const MemTable &sepet, const QLocale &loc)
{
    OrderTotals t;
    const int tutar = sepet.fieldIndex(QStringLiteral("TUTAR"));
    const int indirim = sepet.fieldIndex(QStringLiteral("INDIRIMTUTAR"));
    auto value = [&](int row, int column) { return column >= 0 ? sepet.value(row, column).toDouble() : 0.0; };
    for (int r = 0; r < sepet.recordCount(); ++r) {
        // Rounded after every line, never only at the end.
        t.toplam = IkiHaneYuvarla(t.toplam + value(r, tutar), loc);
        t.indirim = IkiHaneYuvarla(t.indirim + value(r, indirim), loc);
    }
    t.ara = IkiHaneYuvarla(t.toplam - t.indirim, loc);
    // The rounded gross minus the net; rounded again so that the tax holds
    // whole cents, not the binary remainder of the subtraction.
    t.vergi = IkiHaneYuvarla(IkiHaneYuvarla(t.ara * 1.2, loc) - t.ara, loc);
    t.genel = IkiHaneYuvarla(t.ara + t.vergi, loc);
    return t;
}

OrderTotalTexts FormatOrderTotals(const OrderTotals &t, const QLocale &loc)
{
    return {FormatFloat(kTotalFormat, t.toplam, loc), FormatFloat(kTotalFormat, t.indirim, loc),
            FormatFloat(kTotalFormat, t.ara, loc), FormatFloat(kTotalFormat, t.vergi, loc),
            FormatFloat(kGrandTotalFormat, t.genel, loc)};
}

} // namespace ravel
