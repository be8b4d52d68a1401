#pragma once
// The business part of the demo data set: brands and the stock catalogue,
// discount rates of the accounts, delivery and cargo choices, baskets,
// orders in every state for every representative, announcements, banners
// and the scrolling text.
// Deterministic: the same vocabulary, stock count and day give the same data.

#include "demovocabulary.h"
#include "server/storage/storage.h"
#include "server/storage/userstore.h"

#include <QDate>

namespace ravel::server {

constexpr int kDefaultDemoStocks = 20000;

// Runs inside the caller's transaction; expects the accounts and the demo
// users (in the order they were made). Dates are counted back from today.
void fillCatalogDemo(Storage &storage, const DemoVocabulary &vocabulary, int stocks, const QList<User> &users,
                     const QDate &today);

// The invented brand names of the demo catalogue (at least 40).
QStringList demoBrandNames();

} // namespace ravel::server
