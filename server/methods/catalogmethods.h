#pragma once
#include "methodregistry.h"

namespace ravel::server {

// StokAraGetir, DepartmanlariVer, YenilerVer2Resimli, KampanyaliVer2Resimli, ResimVer5.
void registerCatalogMethods(MethodRegistry &registry);

} // namespace ravel::server
