/*
 * Reads a Linux machine's identity facts from system files. diskSerial finds the device mounted at
 * "/" in mountinfo, climbs to its whole disk in sysfs, and asks udev's database, then sysfs, for
 * the serial. adaptersIn orders the network adapters by interface index. The static helpers take
 * their roots as arguments, so they also work on prepared folders.
 */
#include "systemworkstation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace ravel {

namespace {

QString readTextFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The whole-disk folder in sysfs for a block device folder: a partition's
// disk is its parent; a mapped or RAID device is followed to its first
// underlying device.
QString wholeDiskFolder(const QString &deviceFolder)
{
    QString folder = deviceFolder;
    // Each step either climbs from a partition to its disk or descends into the first slave by
    // name. The eight-step cap and the empty-folder check end walks over looping or broken links.
    for (int depth = 0; depth < 8 && !folder.isEmpty(); ++depth) {
        if (QFileInfo::exists(folder + QStringLiteral("/partition")))
            folder = QFileInfo(folder).path();
        const QStringList slaves = QDir(folder + QStringLiteral("/slaves"))
                                       .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (slaves.isEmpty())
            return folder;
        // canonicalFilePath gives empty text for a broken slave link, which ends the walk with
        // empty text.
        folder = QFileInfo(folder + QStringLiteral("/slaves/") + slaves.first()).canonicalFilePath();
    }
    return folder;
}

QString udevSerial(const QString &udevFile)
{
    QString serial;
    const QStringList lines = readTextFile(udevFile).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // ID_SERIAL_SHORT returns at once wherever it stands; the first ID_SERIAL is only kept in
        // case none follows. 18 and 12 are the two prefixes' lengths.
        if (line.startsWith(QLatin1String("E:ID_SERIAL_SHORT=")))
            return line.mid(18);
        if (line.startsWith(QLatin1String("E:ID_SERIAL=")) && serial.isEmpty())
            serial = line.mid(12);
    }
    return serial;
}

const QRegularExpression &macPattern()
{
    static const QRegularExpression re(
        QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
    return re;
}

} // namespace

QString SystemWorkstation::rootDeviceNumber(const QString &mountInfo)
{
    // Fields: id, parent, major:minor, root, mount point, ... The last
    // mount on "/" is the one in effect.
    QString number;
    // A line "29 1 8:2 / / rw,relatime ..." has "/" in field 4 and gives "8:2". Lines with fewer
    // than five fields are ignored.
    const QStringList lines = mountInfo.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() > 4 && fields.at(4) == QLatin1String("/"))
            number = fields.at(2);
    }
    return number;
}

QString SystemWorkstation::serialOfBlockDevice(const QString &majorMinor,
                                               const QString &sysRoot,
                                               const QString &udevDataRoot)
{
    // /sys/dev/block/8:2 is a link to the device's folder. An unknown number resolves to empty
    // text.
    const QString device = QFileInfo(sysRoot + QStringLiteral("/dev/block/") + majorMinor)
                               .canonicalFilePath();
    if (device.isEmpty())
        return {};
    const QString disk = wholeDiskFolder(device);
    // The whole disk's dev file gives its own number, say "8:0", which names the udev data file
    // "b8:0".
    const QString diskNumber = readTextFile(disk + QStringLiteral("/dev")).trimmed();

    QString serial;
    if (!diskNumber.isEmpty())
        serial = udevSerial(udevDataRoot + QStringLiteral("/b") + diskNumber);
    // The sysfs serial attribute is read only when udev gave nothing, including when the disk
    // number was unreadable.
    if (serial.isEmpty())
        serial = readTextFile(disk + QStringLiteral("/device/serial"));
    // Trimming and upper-casing here give both sources the same form.
    return serial.trimmed().toUpper();
}

QStringList SystemWorkstation::adaptersIn(const QString &netClassFolder)
{
    struct Adapter { int index; QString address; };
    std::vector<Adapter> adapters;
    const QStringList names = QDir(netClassFolder).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (name == QLatin1String("lo"))
            continue;
        const QString folder = netClassFolder + QLatin1Char('/') + name;
        bool ok = false;
        int index = readTextFile(folder + QStringLiteral("/ifindex")).trimmed().toInt(&ok);
        // An unreadable index sorts the adapter after every readable one.
        if (!ok)
            index = std::numeric_limits<int>::max();
        QString address = readTextFile(folder + QStringLiteral("/address")).trimmed();
        // "aa:bb:cc:00:11:22" becomes "AA-BB-CC-00-11-22". An address that does not match keeps
        // its place as an empty entry.
        if (macPattern().match(address).hasMatch())
            address = address.toUpper().replace(QLatin1Char(':'), QLatin1Char('-'));
        else
            address.clear();
        adapters.push_back({index, address});
    }
    // stable_sort keeps the name order among adapters with equal indices.
    std::stable_sort(adapters.begin(), adapters.end(),
                     [](const Adapter &a, const Adapter &b) { return a.index < b.index; });
    QStringList result;
    for (const Adapter &a : adapters)
        result << a.address;
    return result;
}

QString SystemWorkstation::diskSerial() const
{
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    // Only an unreadable mount table throws. No root mount, or a disk without a serial, gives
    // empty text instead.
    if (!mounts.open(QIODevice::ReadOnly))
        throw std::runtime_error("the mount table cannot be read");
    const QString number = rootDeviceNumber(QString::fromUtf8(mounts.readAll()));
    if (number.isEmpty())
        return {};
    return serialOfBlockDevice(number);
}

QStringList SystemWorkstation::adapterAddresses() const
{
    return adaptersIn(QStringLiteral("/sys/class/net"));
}

QString SystemWorkstation::computerName() const
{
    // The name was always read into a 15-character buffer.
    return QSysInfo::machineHostName().left(15);
}

QString SystemWorkstation::userName() const
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit, and 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    // The effective user's account is looked up first. On failure USER, then LOGNAME, are used, so
    // the result can be empty.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0
        && found != nullptr && found->pw_name != nullptr)
        return QString::fromLocal8Bit(found->pw_name);
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name;
}

QString SystemWorkstation::localAddress() const
{
    // The first IPv4 address the host name resolves to is taken, loopback included. Failing that,
    // the first non-loopback IPv4 of any interface is taken, else 127.0.0.1.
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress &a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    }
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    }
    return QStringLiteral("127.0.0.1");
}

QString SystemWorkstation::documentsFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString SystemWorkstation::configFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString SystemWorkstation::localDataFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace ravel
