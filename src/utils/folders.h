#pragma once
// The client's folders, without trailing separators.

#include <QString>

namespace ravel {

class Workstation;

// The user's documents folder; empty when the system gives none.
QString DocumentsFolder(const Workstation &ws);
// The configuration folder + "/ravelotomotiv", created when missing (a
// failure to create it is not reported here).
QString DataFolder(const Workstation &ws);
// The local application-data folder (where a self-update puts its download).
QString LocalDataFolder(const Workstation &ws);

// The same for the installed workstation.
QString DocumentsFolder();
QString DataFolder();
QString LocalDataFolder();

} // namespace ravel
