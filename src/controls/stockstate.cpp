/*
 * Keeps one description and one legend caption per state code in a table indexed by the code. Both
 * lookups return an empty string outside 0 to kStockStateCount - 1.
 */
#include "stockstate.h"

namespace ravel {

namespace {
struct State { const char *description; const char *legend; };
const State kStates[kStockStateCount] = {
    {"Yok", " Yok  "},
    {"Var", " Stok mevcut  "},
    {"Telefon Açınız", " Telefon Açınız  "},
    {"Yolda", " Yolda  "},
    {"Özel Sipariş", " Özel Sipariş  "},
    {"Tedarik Sürecinde", " Tedarik Sürecinde "},
    {"Kritik", "Kritik"},
};
} // namespace

QString StockStateDescription(int code)
{
    // The table's strings are UTF-8 and hold non-ASCII letters, hence fromUtf8.
    return code >= 0 && code < kStockStateCount ? QString::fromUtf8(kStates[code].description) : QString();
}

QString StockStateLegendCaption(int code)
{
    return code >= 0 && code < kStockStateCount ? QString::fromUtf8(kStates[code].legend) : QString();
}

QList<int> StockStateLegendOrder()
{
    return {1, 2, 3, 5, 4, 0, 6};
}

} // namespace ravel
