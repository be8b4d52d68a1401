#pragma once
// The machine ID: the workstation's identity towards the server, which
// knows every registered workstation by it. Computed anew at every call.

#include "machinealiases.h"

#include <QString>

namespace ravel {

class Workstation;

// The first adapter address that is not all zeros, scanning in enumeration
// order; a first adapter that cannot be read ends the scan with empty text.
QString AdapterAddress(const Workstation &ws);

// The system disk's serial (trimmed; an error gives empty text), else the
// adapter address (trimmed); every space removed; then looked up in the
// alias table.
QString MachineId(const Workstation &ws, const AliasTable &aliases);
// The same for the installed workstation and the deployment's alias table.
QString MachineId();

} // namespace ravel
