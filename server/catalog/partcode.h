#pragma once
// Part codes as dealers type them: "ARM0009070" for "ARM.00.09070",
// "778510029" for "778 510 029", "5w30" for "5W-30". A code's key is its
// text folded the Turkish way (turkishfold.h) with only the Latin letters
// a-z and the digits kept; a search matches the stocks one of whose codes'
// keys begins with the key of the whole search text. The database keeps
// the same keys of every stock's codes (the stock_codes table), worked out
// by its own SQL: the two must agree.

#include <QString>

namespace ravel::server {

QString partCodeKey(const QString &text);

} // namespace ravel::server
