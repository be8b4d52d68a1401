#pragma once
#include "methodregistry.h"

namespace ravel::server {

// How much one stock search may answer: at most maxRows rows, the first of
// its order; a table cut there says so (MemTable::truncated()).
struct SearchLimits {
    static constexpr int kDefaultMaxRows = 20000;
    int maxRows = kDefaultMaxRows;
};

// StokAraGetir, DepartmanlariVer, YenilerVer2Resimli, KampanyaliVer2Resimli, ResimVer5.
void registerCatalogMethods(MethodRegistry &registry, const SearchLimits &search = {});

} // namespace ravel::server
