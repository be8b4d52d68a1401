#pragma once
// "Gönder": the order confirmation for the selected basket lines and the
// order call SiparisKaydet.

#include <QString>

namespace ravel {

class BasketPage;
struct PageContext;

void GonderClick(BasketPage &basket);
// Sends the order on the main connection; false when it could not be sent
// or the server answered false.
bool SiparisGonder(const PageContext &context, int KN, int kt, const QString &aciklama, int td);

} // namespace ravel
