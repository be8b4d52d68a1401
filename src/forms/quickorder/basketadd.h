#pragma once
// Puts the found lines of a quick order into the basket the way the stock
// detail does: a stock already in the basket gets its line's quantity
// raised (SepetGuncelle2), any other stock a new line (SepetEkle2).
// Blocking: runs on a worker with a connection of its own.

#include "service/memtable.h"

#include <QList>
#include <QSet>
#include <QString>

namespace ravel {

class ServiceConnection;
class TSonucBilgisi;

struct BasketAddition {
    int stokno = 0;
    double miktar = 0;
    MemTable stock;   // the stock search's row of the stock, current
};

struct BasketAddResult {
    bool opened = false;    // false: the retrying open has shown its final message
    QSet<int> added;        // stocks the server took (answer 1)
    QString error;          // the first error the server gave for a call, if any
    // The connection broke during a call; the additions after it were not sent.
    bool connectionLost = false;
    // The stock whose call broke when the basket could not be read again to
    // tell whether the server took it; 0 when none.
    int uncertain = 0;
};

// Opens `connection` with the retrying open (final message on), reads the
// basket of the user's account once and sends one call per addition. When
// the connection breaks during a call, the basket is read again on a fresh
// connection: a line the server took before the break counts as added, so
// that trying again does not add it twice.
BasketAddResult AddToBasket(ServiceConnection &connection, const TSonucBilgisi &sbilgi,
                            const QList<BasketAddition> &additions);

} // namespace ravel
