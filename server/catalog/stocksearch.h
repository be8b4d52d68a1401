#pragma once
// What a stock search matches a stock by: its codes, names and brand, folded
// the way the search words are (turkishfold.h), in one text stored with it.

#include "server/storage/catalogstore.h"

#include <QString>

namespace ravel::server {

QString stockSearchText(const Stock &stock);

// The stock with its search text, as CatalogStore::addStocks() takes it.
StockEntry searchableStock(const Stock &stock);

} // namespace ravel::server
