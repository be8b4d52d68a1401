#pragma once
// Who may act for which customer account: a user for its own account, a
// sales representative of kind 1 also for every account it serves, one of
// kind 2 for every account.

#include "methodregistry.h"
#include "server/storage/customerstore.h"

#include <QList>

namespace ravel::server {

// Throws MethodError "Oturum açılmamış: önce giriş yapılmalı." without a user.
const TSonucBilgisi &requireUser(const CallContext &context);

// Throws MethodError "Bu cari hesaba erişim yetkiniz yok." unless the caller
// may act for the account.
void requireAccount(const CallContext &context, int carino);

bool isRepresentative(const TSonucBilgisi &user);
// Kind 2: acts for every account and may re-price open balances.
bool isChiefRepresentative(const TSonucBilgisi &user);

// The customer tools (search, status lists, counters, reports) are for
// representatives only; throws MethodError for anyone else.
const TSonucBilgisi &requireRepresentative(const CallContext &context);

// The accounts in the caller's reach as storage scopes: one per
// representative for kind 2, else the caller's own scope.
QList<AccountScope> scopesOf(const CallContext &context);

} // namespace ravel::server
