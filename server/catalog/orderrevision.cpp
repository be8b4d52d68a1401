#include "orderrevision.h"

#include "pricing.h"

#include "server/accounting/ledger.h"

#include "server/storage/historystore.h"
#include "server/storage/orderstore.h"

namespace ravel::server {

namespace {

// Prices the changed line again; the other lines keep their amounts.
void reprice(Storage &storage, int lineNumber)
{
    const std::optional<OrderLineView> changed = storage.history().line(lineNumber);
    if (!changed)
        return;
    std::optional<Order> order = storage.orders().order(changed->line.order);
    if (!order)
        return;
    for (OrderLine &line : order->lines) {
        if (line.number == lineNumber) {
            priceLine(line);
            storage.history().setLineAmounts(line);
        }
    }
    totalOrder(*order);
    storage.history().setOrderTotals(*order);
}

} // namespace

void changeOrderedQuantity(Storage &storage, int lineNumber, double quantity)
{
    storage.history().setOrderedQuantity(lineNumber, quantity);
    reprice(storage, lineNumber);
}

void changeLinePrice(Storage &storage, int lineNumber, double unitPrice, double discount1)
{
    // A price is money: kept in whole cents like every amount priced from it.
    storage.history().setPrice(lineNumber, round2(unitPrice), discount1);
    reprice(storage, lineNumber);
}

} // namespace ravel::server
