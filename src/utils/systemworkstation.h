#pragma once
// The Linux workstation: disk and adapters from sysfs and udev, names from
// the system, folders from the XDG locations.

#include "workstation.h"

namespace ravel {

class SystemWorkstation final : public Workstation {
public:
    // Throws std::runtime_error when the mount table cannot be read.
    QString diskSerial() const override;
    QStringList adapterAddresses() const override;
    QString computerName() const override;
    QString userName() const override;
    QString localAddress() const override;
    QString documentsFolder() const override;
    QString configFolder() const override;
    QString localDataFolder() const override;

    // The parts of the disk look-up, separately reachable for tests on
    // prepared folders: the "major:minor" of the file system mounted at
    // "/" in a mountinfo text, and the serial of a block device number
    // given the sysfs and udev roots.
    static QString rootDeviceNumber(const QString &mountInfo);
    static QString serialOfBlockDevice(const QString &majorMinor,
                                       const QString &sysRoot = QStringLiteral("/sys"),
                                       const QString &udevDataRoot = QStringLiteral("/run/udev/data"));
    // The adapters under a sysfs "class/net" folder, by interface index.
    static QStringList adaptersIn(const QString &netClassFolder);
};

} // namespace ravel
