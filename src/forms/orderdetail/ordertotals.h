#pragma once
// The totals of an order's lines as the order detail shows them: running
// sums of TUTAR and INDIRIMTUTAR rounded to two decimals after every line,
// the net, a fixed 20 % tax on it (the lines' own tax columns are not used)
// and the grand total. Pure arithmetic over the lines table; the open
// balances window uses it as well.

#include <QLocale>
#include <QString>

namespace ravel {

class MemTable;

struct OrderTotals {
    double toplam = 0;    // S: sum of TUTAR
    double indirim = 0;   // I: sum of INDIRIMTUTAR
    double ara = 0;       // N = S - I
    double vergi = 0;     // V: 20 % of N
    double genel = 0;     // G = N + V
};

// An empty cell or a missing column counts as 0.
OrderTotals SepetHesapla(const MemTable &sepet, const QLocale &loc = QLocale());

// The five texts in the order "Toplam:", "İndirim Toplam:", "Ara Toplam:",
// "Vergi:", "Genel Toplam:"; the grand total with at least two integer
// digits ("07,50").
struct OrderTotalTexts {
    QString toplam, indirim, ara, vergi, genel;
};
OrderTotalTexts FormatOrderTotals(const OrderTotals &totals, const QLocale &loc = QLocale());

} // namespace ravel
