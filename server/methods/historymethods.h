#pragma once
// Remote methods of an account's order history: previous orders, an order's
// lines and footer, the lines of one stock, and the open balances with their
// deletion, quantity change and price change.

#include "methodregistry.h"

namespace ravel::server {

MethodResult OncekiSiparisler(CallContext &context, const Arguments &a);
MethodResult SiparisAyrintisi2(CallContext &context, const Arguments &a);
// SiparisAytintisiDip(carino, siranosu): the client always sends carino 0,
// so the order alone decides the account (which the caller must be allowed).
MethodResult SiparisAytintisiDip(CallContext &context, const Arguments &a);
MethodResult TumSiparislerVer(CallContext &context, const Arguments &a);
MethodResult BakiyelerVer2(CallContext &context, const Arguments &a);
// The three balance changes name the line by siparissirano (STOKHAR_NO) and
// check stokno (unless 0) and barkod against it; each answers 1.
MethodResult BakiyeDuzenle(CallContext &context, const Arguments &a);
MethodResult BakiyeDegistir(CallContext &context, const Arguments &a);
MethodResult BakiyeFiyatDegistir(CallContext &context, const Arguments &a);

void registerHistoryMethods(MethodRegistry &registry);

} // namespace ravel::server
