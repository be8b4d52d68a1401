#pragma once
#include "methodregistry.h"

namespace ravel::server {

// BalonGetir, AcilisReklamAdet, AcilisEkranlarVer2, AcilisREklamVer,
// BannerResimVer, BannerResimVer2, BannerResimVer3, KayanYaziGetir,
// CariVadeGunGecmismiBul, CariDurumVer.
void registerPromotionMethods(MethodRegistry &registry);

} // namespace ravel::server
