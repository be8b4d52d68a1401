#pragma once
// The machine ID alias table: particular workstation IDs that the
// deployment maps to another ID. Set per deployment through the
// environment variable RAVEL_MACHINE_ALIASES ("SERIAL=ID;SERIAL=ID") and
// the file /etc/ravel/machine-aliases (one "SERIAL=ID" a line); both are
// optional, and the environment wins over the file.

#include <QHash>
#include <QString>

namespace ravel {

using AliasTable = QHash<QString, QString>;

// Entries "KEY=VALUE" separated by the separator; blanks around keys and
// values are dropped, and entries without a key or "=" and lines starting
// with "#" are ignored.
AliasTable parseAliases(const QString &text, QChar separator);

// The deployment's table from the given variable value and file.
AliasTable loadAliases(const QString &environmentValue, const QString &filePath);

// The deployment's table from RAVEL_MACHINE_ALIASES and /etc/ravel/machine-aliases.
AliasTable deploymentAliases();

} // namespace ravel
