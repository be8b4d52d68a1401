#pragma once
// Remote methods of the account statement: the statement, the invoice and
// collection documents behind its rows, and the receipts of online card
// payments. Every method answers only for an account the caller may read.

#include "methodregistry.h"

namespace ravel::server {

// CariEkstreVer(carino): the statement in date order with the running
// balance already in BAKIYE and D (the client recomputes both).
MethodResult CariEkstreVer(CallContext &context, const Arguments &a);
// FaturaGetir(carino, idnosu): the lines of the account's invoice; no rows
// when the account has no such invoice.
MethodResult FaturaGetir(CallContext &context, const Arguments &a);
// FaturaAltGetir(idnosu): one row of invoice totals; no rows when unknown.
MethodResult FaturaAltGetir(CallContext &context, const Arguments &a);
// Tahsilat(idnosu): the collection or payment document, one row.
MethodResult Tahsilat(CallContext &context, const Arguments &a);
// SanalposSiranoVer(idnosu): the receipt number of a collection, 0 for none.
MethodResult SanalposSiranoVer(CallContext &context, const Arguments &a);
// SAnalPosPdfVer(sirano, out boy): the receipt as PDF; length 0 when unknown.
MethodResult SAnalPosPdfVer(CallContext &context, const Arguments &a);

void registerAccountMethods(MethodRegistry &registry);

} // namespace ravel::server
