#pragma once
// The accounting part of the demo data set: deliveries of the shipped and
// partly prepared orders, the invoices of what was delivered, collections
// and payments (card collections with receipts), returns, opening balances
// and each account's profile codes. Deterministic: everything derives from
// the accounts and orders already stored.

#include "server/storage/storage.h"

#include <QDate>
#include <QSet>

namespace ravel::server {

// Runs once, after accounts, stocks and orders exist (inside one
// transaction). The accounts of the demo users get every kind of movement;
// nothing is dated after today.
void fillAccountingDemo(Storage &storage, const QSet<int> &dealerAccounts, const QDate &today);

} // namespace ravel::server
