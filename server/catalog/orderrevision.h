#pragma once
// Changing a line of a placed order in a way that moves money: its amounts
// and its order's totals follow, priced as when the order was placed. Run
// inside the caller's transaction.

#include "server/storage/storage.h"

namespace ravel::server {

void changeOrderedQuantity(Storage &storage, int lineNumber, double quantity);
void changeLinePrice(Storage &storage, int lineNumber, double unitPrice, double discount1);

} // namespace ravel::server
