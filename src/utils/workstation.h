#pragma once
// The workstation seam: what the client knows about the machine it runs on.
// The system implementation reads Linux; tests install fixed values.

#include <QString>
#include <QStringList>

namespace ravel {

class Workstation {
public:
    virtual ~Workstation() = default;
    // The system disk's serial number as the system reports it (upper-case,
    // possibly empty). May throw when the system cannot be asked.
    virtual QString diskSerial() const = 0;
    // The network adapters' addresses in enumeration order, each as
    // "AA-BB-CC-DD-EE-FF" in upper case; an adapter whose address cannot be
    // read gives an empty entry.
    virtual QStringList adapterAddresses() const = 0;
    virtual QString computerName() const = 0;
    virtual QString userName() const = 0;
    // This host's address in dotted IPv4 form.
    virtual QString localAddress() const = 0;
    virtual QString documentsFolder() const = 0;
    // The base folders for configuration and for local application data.
    virtual QString configFolder() const = 0;
    virtual QString localDataFolder() const = 0;
};

// The installed workstation, or the system's when none is installed.
Workstation &workstation();
// Installs a workstation; the caller keeps ownership. nullptr restores the system's.
void installWorkstation(Workstation *ws);

} // namespace ravel
