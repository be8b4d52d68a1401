#pragma once
// SepetToplamlari's arithmetic: the totals of the selected basket lines
// (SEC = 1), rounded to two decimals after every line. The record is the
// order detail's; here the tax is the sum of the lines' VERGITUTARI and the
// grand total is (toplam - indirim) + vergi.

#include "forms/orderdetail/ordertotals.h"

#include <QLocale>

namespace ravel {

class MemTable;

using BasketTotals = OrderTotals;

BasketTotals SepetToplamlari(const MemTable &sepet, const QLocale &loc = QLocale());

} // namespace ravel
