#pragma once
// Remote methods of the customer selection: search, status lists and the
// order-state counters, over the accounts the caller may see (a
// representative's customers, anyone else's own account).

#include "methodregistry.h"

namespace ravel::server {

// CariAra(bil, aranan): every blank-separated word must occur in the code,
// name, city, district or a telephone number, ignoring case the Turkish way;
// an empty text lists every account.
MethodResult CariAra(CallContext &context, const Arguments &a);
// CariSepetVer(bil, n): 1 accounts with basket lines, 2..7 accounts with
// orders in the states ALINDI .. SEVK EDİLDİ.
MethodResult CariSepetVer(CallContext &context, const Arguments &a);
MethodResult TusSonuclariVer(CallContext &context, const Arguments &a);

void registerCustomerMethods(MethodRegistry &registry);

} // namespace ravel::server
