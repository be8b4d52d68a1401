/*
 * Reads identity values from a Workstation, and any exception a call throws yields the fallback
 * value instead. The no-argument forms use the installed workstation.
 */
#include "identity.h"

#include "workstation.h"

namespace ravel {

namespace {

template <typename Read>
QString readOr(Read read, const QString &fallback)
{
    try {
        return read();
    } catch (...) {
        return fallback;
    }
}

const QString loopback = QStringLiteral("127.0.0.1");

} // namespace

QString ComputerName(const Workstation &ws)
{
    return readOr([&] { return ws.computerName(); }, QString());
}

QString UserName(const Workstation &ws)
{
    return readOr([&] { return ws.userName(); }, QString());
}

QString LocalAddress(const Workstation &ws)
{
    const QString address = readOr([&] { return ws.localAddress(); }, loopback);
    // An empty address from the workstation is also replaced by the loopback address, so the
    // result is never empty.
    return address.isEmpty() ? loopback : address;
}

QString ComputerName() { return ComputerName(workstation()); }
QString UserName() { return UserName(workstation()); }
QString LocalAddress() { return LocalAddress(workstation()); }

QString ExternalAddress()
{
    return loopback;
}

} // namespace ravel
