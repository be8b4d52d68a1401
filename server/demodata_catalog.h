#pragma once
// The business part of the demo data set: brands and the stock catalogue,
// discount rates of the accounts, delivery and cargo choices, baskets,
// orders in every state, announcements, banners and the scrolling text.
// Deterministic: the same vocabulary and stock count give the same data.

#include "demovocabulary.h"
#include "storage.h"

namespace ravel::server {

constexpr int kDefaultDemoStocks = 20000;

// Runs inside the caller's transaction; expects the accounts and users.
void fillCatalogDemo(Storage &storage, const DemoVocabulary &vocabulary, int stocks);

// The invented brand names of the demo catalogue (at least 40).
QStringList demoBrandNames();

} // namespace ravel::server
