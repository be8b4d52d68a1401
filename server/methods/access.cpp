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

void requireAccount(const CallContext &context, int carino)
{
    const TSonucBilgisi &user = requireUser(context);
    if (carino != 0 && carino == user.CARINO)
        return;
    if (isRepresentative(user) && user.SaticiNo != 0 && carino != 0) {
        const std::optional<Account> account = context.storage.users().account(carino);
        if (account && account->representative == user.SaticiNo)
            return;
    }
    throw MethodError(QStringLiteral("Bu cari hesaba erişim yetkiniz yok."));
}

} // namespace ravel::server
