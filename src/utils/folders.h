#pragma once
// The client's folders, without trailing separators. Each folder function
// creates its folder (with missing parents) when it is missing, so that a
// fresh account can write there; a failure to create it is not reported
// here: a writer calls EnsureFolder to learn why.

#include <QString>

namespace ravel {

class Workstation;

// The user's documents folder; empty when the system gives none.
QString DocumentsFolder(const Workstation &ws);
// The configuration folder + "/ravelotomotiv".
QString DataFolder(const Workstation &ws);
// The local application-data folder (where a self-update puts its download).
QString LocalDataFolder(const Workstation &ws);

// The same for the installed workstation.
QString DocumentsFolder();
QString DataFolder();
QString LocalDataFolder();

// Makes sure the folder exists, creating missing parents. When it cannot,
// returns false and, if error is given, a Turkish message naming the folder
// and the reason.
bool EnsureFolder(const QString &folder, QString *error = nullptr);

} // namespace ravel
