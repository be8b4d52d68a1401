#pragma once
// Who may act for which customer account: a user for its own account, a
// sales representative (kinds 1 and 2) also for every account it serves.

#include "methodregistry.h"

namespace ravel::server {

// Throws MethodError "Oturum açılmamış: önce giriş yapılmalı." without a user.
const TSonucBilgisi &requireUser(const CallContext &context);

// Throws MethodError "Bu cari hesaba erişim yetkiniz yok." unless the caller
// may act for the account.
void requireAccount(const CallContext &context, int carino);

bool isRepresentative(const TSonucBilgisi &user);

} // namespace ravel::server
