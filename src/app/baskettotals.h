#pragma once
// SepetToplamHesapla's arithmetic: the totals of the selected basket lines
// (SEC = 1), rounded to two decimals after every line.

#include <QLocale>

namespace ravel {

class MemTable;

struct BasketTotals {
    double toplam = 0;    // T: sum of TUTAR
    double indirim = 0;   // I: sum of INDIRIMTUTAR
    double ara = 0;       // T - I
    double vergi = 0;     // V: sum of VERGITUTARI
    double genel = 0;     // (T - I) + V
};

BasketTotals SepetToplamlari(const MemTable &sepet, const QLocale &loc = QLocale());

} // namespace ravel
