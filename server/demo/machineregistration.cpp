/*
 * Parses a machine-registration argument and binds the machine ID to a user inside one storage
 * transaction. It reuses an existing binding first, then a free user of the requested kind, and
 * only then asks the builder for a new user. registrationLine formats the result as one text line.
 */
#include "machineregistration.h"

#include "server/storage/userstore.h"

#include "service/wiremessages.h"

namespace ravel::server {

std::optional<MachineRegistration> parseMachineRegistration(const QString &text, QString *error)
{
    MachineRegistration r;
    r.machineId = text;
    // Example: "ABC:3" gives ID "ABC" and kind 3. "AB:CD" keeps the whole text as ID with kind 0,
    // because "CD" is not a number.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool ok = false;
        const int kind = text.mid(colon + 1).toInt(&ok);
        if (ok) {
            r.kind = kind;
            r.machineId = text.left(colon);
        }
    }
    if (r.machineId.trimmed().isEmpty()) {
        *error = QStringLiteral("makine kimliği boş: \"%1\"").arg(text);
        return std::nullopt;
    }
    if (r.machineId.size() > kMaxMachineIdLength) {
        *error = QStringLiteral("makine kimliği %1 karakterden uzun").arg(kMaxMachineIdLength);
        return std::nullopt;
    }
    return r;
}

User registerMachine(Storage &storage, DemoDataBuilder &builder, const MachineRegistration &registration)
{
    User user;
    storage.inTransaction([&] {
        if (auto bound = storage.users().userByMachine(registration.machineId)) {
            user = *bound;
            return;
        }
        auto free = storage.users().freeUserOfKind(registration.kind);
        user = free ? *free : builder.createUser(registration.kind);
        storage.users().bindMachine(user.number, registration.machineId);
        // The new binding is also copied into the returned user, so the caller sees it without
        // reading storage again.
        user.machineId = registration.machineId;
    });
    return user;
}

QString registrationLine(const QString &machineId, const User &user)
{
    return QStringLiteral("machine=%1 user=%2 password=%3").arg(machineId, user.name, user.password);
}

} // namespace ravel::server
