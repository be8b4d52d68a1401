#pragma once
// What one typed code comes to after the stock search: one stock, none, or
// several to choose from. A code is compared the way dealers type it:
// letters and digits only, without case, "ı", "i" and "İ" alike.

#include "service/memtable.h"

#include <QString>

namespace ravel {

// "arm.00-09070" and "ARM 00 09070" both give "ARM0009070".
QString NormalisedCode(const QString &typed);

struct CodeMatch {
    enum State { Found, NotFound, Several, Failed };
    State state = NotFound;
    MemTable candidates;   // the stock search's rows, in its order
    int chosen = -1;       // row of `candidates` that the line orders; -1 while none
    QString error;         // Failed: the server's or the transport's message
};

// Found when the search gave one stock, or when exactly one of its stocks
// carries the code in a code column (stock code, OE numbers, manufacturer
// code, barcode); Several when more stocks matched otherwise; NotFound when
// none did.
CodeMatch MatchCode(const QString &typed, MemTable result);

} // namespace ravel
