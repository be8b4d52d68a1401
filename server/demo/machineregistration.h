#pragma once
// Binding a workstation's machine ID to a user at server start
// (--register-machine ID[:KIND]).

#include "demodata.h"
#include "server/storage/storage.h"

#include <QString>
#include <optional>

namespace ravel::server {

struct MachineRegistration {
    QString machineId;
    int kind = 0;   // MusteriTipi; 0 is a plain dealer
};

// "ID" or "ID:KIND". The kind is the part after the last colon when that part
// is a whole number, so an ID that itself contains colons (an adapter
// address) takes an explicit kind: "00:1A:2B:3C:4D:12:0".
std::optional<MachineRegistration> parseMachineRegistration(const QString &text, QString *error);

// Binds the machine ID to the first free user of the kind (in the demo data
// the dealer whose basket starts empty, then the one with a filled basket),
// creating one when none is free. A machine ID that is already bound keeps
// its user. One transaction.
User registerMachine(Storage &storage, DemoDataBuilder &builder, const MachineRegistration &registration);

// "machine=ID user=NAME password=PASSWORD"
QString registrationLine(const QString &machineId, const User &user);

} // namespace ravel::server
