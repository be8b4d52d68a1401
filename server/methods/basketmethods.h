#pragma once
#include "methodregistry.h"
#include "server/storage/basketstore.h"
#include "service/memtable.h"

#include <memory>

namespace ravel::server {

// SepetVer2, SepetEkle2, SepetGuncelle2, SepetSecimGuncelle, SepetSatirSil,
// SepetHepsiniSil, SepetSayisi.
void registerBasketMethods(MethodRegistry &registry);

// The basket record set as SepetVer2 gives it, for any method that returns
// basket lines into the same client table.
std::shared_ptr<MemTable> basketTable(const QList<BasketLine> &lines, const QString &accountCode,
                                      const QString &accountName);

} // namespace ravel::server
