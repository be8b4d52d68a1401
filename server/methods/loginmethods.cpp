#include "loginmethods.h"

#include "server/machineregistration.h"

namespace ravel::server {

MethodResult BuyukGetir(CallContext &context, const QList<WireValue> &args)
{
    const QString idsi = args.at(0).scalar.toString();
    if (idsi.size() > kMaxMachineIdLength)
        throw MethodError(QStringLiteral("BuyukGetir: makine kimliği %1 karakterden uzun olamaz.")
                              .arg(kMaxMachineIdLength));
    const std::optional<TSonucBilgisi> record = context.storage.userRecordByMachine(idsi);
    return {WireValue::obj(Marshal(record ? *record : TSonucBilgisi())), {}};
}

void registerLoginMethods(MethodRegistry &registry)
{
    registry.add(QStringLiteral("BuyukGetir"), BuyukGetir);
}

} // namespace ravel::server
