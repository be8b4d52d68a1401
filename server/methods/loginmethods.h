#pragma once
// Remote methods of the login: the user record of a workstation.

#include "server/methodregistry.h"

namespace ravel::server {

// BuyukGetir(idsi): the user record registered for the machine ID, or a
// record with Varmi false (every other field at its default) when none is.
MethodResult BuyukGetir(CallContext &context, const QList<WireValue> &args);

void registerLoginMethods(MethodRegistry &registry);

} // namespace ravel::server
