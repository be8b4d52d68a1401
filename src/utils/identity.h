#pragma once
// The workstation's names and addresses that travel in the user record.
// None of them shows a message; errors give empty text (names) or
// "127.0.0.1" (addresses).

#include <QString>

namespace ravel {

class Workstation;

QString ComputerName(const Workstation &ws);
QString UserName(const Workstation &ws);
QString LocalAddress(const Workstation &ws);

// The same for the installed workstation.
QString ComputerName();
QString UserName();
QString LocalAddress();

// Always "127.0.0.1"; no look-up is made.
QString ExternalAddress();

} // namespace ravel
