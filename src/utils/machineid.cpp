#include "machineid.h"

#include "workstation.h"

#include <QStringList>

namespace ravel {

QString AdapterAddress(const Workstation &ws)
{
    static const QString allZero = QStringLiteral("00-00-00-00-00-00");
    const QStringList adapters = ws.adapterAddresses();
    QString result;
    // The first adapter is asked even when none is reported; an adapter that
    // cannot be read leaves the result as it was.
    qsizetype i = 0;
    do {
        const QString address = i < adapters.size() ? adapters.at(i) : QString();
        if (!address.isEmpty())
            result = address;
        ++i;
    } while (i < adapters.size() && result == allZero);
    return result;
}

QString MachineId(const Workstation &ws, const AliasTable &aliases)
{
    QString id;
    try {
        id = ws.diskSerial().trimmed();
    } catch (...) {
        id.clear();
    }
    if (id.isEmpty()) {
        try {
            id = AdapterAddress(ws).trimmed();
        } catch (...) {
            id.clear();
        }
    }
    id.remove(QLatin1Char(' '));
    return aliases.value(id, id);
}

QString MachineId()
{
    return MachineId(workstation(), deploymentAliases());
}

} // namespace ravel
