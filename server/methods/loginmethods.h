#pragma once
// Remote methods of the login: the user record of a workstation.

#include "methodregistry.h"

namespace ravel::server {

// BuyukGetir(idsi): the user record registered for the machine ID. Its user
// name and password only to a connection whose handshake carried exactly
// those for this machine; anyone else gets them blank and the rest as it is.
// An unknown machine ID gets a record with Varmi false and the published
// client version (every other field at its default).
MethodResult BuyukGetir(CallContext &context, const Arguments &a);

void registerLoginMethods(MethodRegistry &registry);

} // namespace ravel::server
