#pragma once
// The stock state codes (DURUM 0..6): the descriptions the grid's filter
// list shows and the captions of the legend strip.

#include <QList>
#include <QString>

namespace ravel {

inline constexpr int kStockStateCount = 7;

// "Yok", "Var", "Telefon Açınız", ...; empty for codes outside 0..6.
QString StockStateDescription(int code);
// " Stok mevcut  ", " Yok  ", ...; empty for codes outside 0..6.
QString StockStateLegendCaption(int code);
// Codes in the legend's left-to-right order (1, 2, 3, 5, 4, 0, 6).
QList<int> StockStateLegendOrder();

} // namespace ravel
