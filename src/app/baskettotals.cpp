/*
 * Sums TUTAR, INDIRIMTUTAR and VERGITUTARI over the lines whose SEC is 1, rounding each running
 * sum to two decimals with the given locale, then derives ara and genel. A missing amount column
 * counts as 0. Without a SEC column no line is summed.
 */
#include "baskettotals.h"

#include "service/memtable.h"
#include "utils/rounding.h"

namespace ravel {

BasketTotals SepetToplamlari(const MemTable &sepet, const QLocale &loc)
{
    BasketTotals t;
    const int sec = sepet.fieldIndex(QStringLiteral("SEC"));
    const int tutar = sepet.fieldIndex(QStringLiteral("TUTAR"));
    const int indirim = sepet.fieldIndex(QStringLiteral("INDIRIMTUTAR"));
    const int vergi = sepet.fieldIndex(QStringLiteral("VERGITUTARI"));
    auto value = [&](int row, int column) { return column >= 0 ? sepet.value(row, column).toDouble() : 0.0; };
    for (int r = 0; sec >= 0 && r < sepet.recordCount(); ++r) {
        // Lines with an invalid SEC are skipped, as are lines marked 0 or anything other than 1.
        if (sepet.value(r, sec).toInt() != 1 || !sepet.value(r, sec).isValid())
            continue;
        // The running sums are rounded after every line, never only at the end.
        t.toplam = IkiHaneYuvarla(t.toplam + value(r, tutar), loc);
        t.indirim = IkiHaneYuvarla(t.indirim + value(r, indirim), loc);
        t.vergi = IkiHaneYuvarla(t.vergi + value(r, vergi), loc);
    }
    // Example: toplam 100.00 and indirim 10.00 give ara 90.00; with vergi 18.00, genel is 108.00.
    t.ara = IkiHaneYuvarla(t.toplam - t.indirim, loc);
    t.genel = IkiHaneYuvarla(t.vergi + t.ara, loc);
    return t;
}

} // namespace ravel
