#include "loginmethods.h"

#include "server/storage/userstore.h"

namespace ravel::server {

namespace {

// The client version the server publishes as current ("client_version").
int publishedClientVersion(Storage &storage)
{
    bool ok = false;
    const int version = storage.setting(QStringLiteral("client_version")).toInt(&ok);
    return ok ? version : TSonucBilgisi().Version;
}

} // namespace

MethodResult BuyukGetir(CallContext &context, const Arguments &a)
{
    const QString idsi = a.text("idsi");   // its length is checked by the argument rules
    std::optional<TSonucBilgisi> record = context.storage.users().userRecordByMachine(idsi);
    if (!record) {
        // Not registered: straight to the request form, never to an update.
        TSonucBilgisi unknown;
        unknown.Version = publishedClientVersion(context.storage);
        return {WireValue::obj(Marshal(unknown)), {}};
    }
    if (context.verifiedMachine.isEmpty() || context.verifiedMachine != idsi) {
        record->ADI.clear();
        record->SIFRE.clear();
    }
    return {WireValue::obj(Marshal(*record)), {}};
}

void registerLoginMethods(MethodRegistry &registry)
{
    registry.add(QStringLiteral("BuyukGetir"), BuyukGetir);
}

} // namespace ravel::server
