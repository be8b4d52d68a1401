#pragma once
#include "methodregistry.h"

namespace ravel::server {

// SiparisKaydet, TeslimVer, KargoVer, KargolarVer.
void registerOrderMethods(MethodRegistry &registry);

} // namespace ravel::server
