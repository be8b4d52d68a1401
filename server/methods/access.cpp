/*
 * Guards for the method handlers: each reads the session user from CallContext and either returns
 * it or throws MethodError, which the handler lets propagate as the call's refusal.
 */
#include "access.h"

#include "server/storage/userstore.h"

namespace ravel::server {

const TSonucBilgisi &requireUser(const CallContext &context)
{
    if (!context.user)
        throw MethodError(QStringLiteral("Oturum açılmamış: önce giriş yapılmalı."));
    return *context.user;
}

bool isRepresentative(const TSonucBilgisi &user)
{
    return IsRepresentative(user.MusteriTipi);
}

bool isChiefRepresentative(const TSonucBilgisi &user)
{
    return user.MusteriTipi == 2;
}

const TSonucBilgisi &requireRepresentative(const CallContext &context)
{
    const TSonucBilgisi &user = requireUser(context);
    if (!isRepresentative(user))
        throw MethodError(QStringLiteral("Bu işlem yalnızca satış temsilcilerine açıktır."));
    return user;
}

void requireAccount(const CallContext &context, int carino)
{
    const TSonucBilgisi &user = requireUser(context);
    // Account 0 never counts as one's own and is refused for everyone. A kind-2 representative
    // reaches any account storage knows; another representative only one whose representative
    // equals its nonzero SaticiNo.
    if (carino != 0 && carino == user.CARINO)
        return;
    if (isRepresentative(user) && carino != 0) {
        const std::optional<Account> account = context.storage.users().account(carino);
        if (account && (isChiefRepresentative(user) || (user.SaticiNo != 0 && account->representative == user.SaticiNo)))
            return;
    }
    throw MethodError(QStringLiteral("Bu cari hesaba erişim yetkiniz yok."));
}

QList<AccountScope> scopesOf(const CallContext &context)
{
    const TSonucBilgisi &user = requireUser(context);
    // Kind 2 gets one scope per stored representative, falling back to its own scope when storage
    // lists none.
    if (!isChiefRepresentative(user))
        return {scopeOf(user)};
    QList<AccountScope> scopes;
    for (const Representative &r : context.storage.users().representatives())
        scopes.append({r.number, 0});
    if (scopes.isEmpty())
        scopes.append(scopeOf(user));
    return scopes;
}

} // namespace ravel::server
