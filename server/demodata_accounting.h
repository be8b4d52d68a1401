#pragma once
// The accounting part of the demo data set: deliveries of the shipped and
// partly prepared orders, the invoices of what was delivered, collections
// and payments (card collections with receipts), returns, opening balances
// and each account's profile codes. Deterministic: everything derives from
// the accounts and orders already stored.

#include "storage.h"

namespace ravel::server {

// Runs once, after accounts, stocks and orders exist (inside one transaction).
void fillAccountingDemo(Storage &storage);

} // namespace ravel::server
