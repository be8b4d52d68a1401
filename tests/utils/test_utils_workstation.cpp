// Folders and names of the workstation, and the Linux look-ups of the disk
// serial and the adapters on prepared sysfs and udev trees.

#include "fixedworkstation.h"
#include "utils/folders.h"
#include "utils/identity.h"
#include "utils/systemworkstation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QTest>

using namespace ravel;

namespace {

// Makes any missing parent folders first. QVERIFY2 only returns from this helper on failure,
// naming the path that failed.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

// Creates symbolic links, as sysfs uses under dev/block to point from a device number to its
// device folder.
void link(const QString &target, const QString &linkPath)
{
    QDir().mkpath(QFileInfo(linkPath).path());
    QVERIFY2(QFile::link(target, linkPath), qPrintable(linkPath));
}

} // namespace

class WorkstationTest : public QObject {
    Q_OBJECT
private slots:
    void foldersAreCreated_data();
    void foldersAreCreated();
    void ensureFolderNamesWhatIsInTheWay();
    void foldersHaveNoTrailingSeparator();
    void externalAddressIsFixed();
    void emptyLocalAddressFallsBack();
    void rootDeviceNumber_data();
    void rootDeviceNumber();
    void serialOfPartitionFromUdev();
    void serialPrefersShortUdevSerial();
    void serialFromSysfsWhenUdevHasNone();
    void serialOfMappedDeviceFollowsItsDisk();
    void unknownDeviceHasNoSerial();
    void adaptersOrderedByIndex();
    void systemValuesAreWellFormed();
};

// Every folder the client writes to is made on a fresh account, where even
// the XDG base folders may be missing.
void WorkstationTest::foldersAreCreated_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");
    // which selects both the folder function and the matching setter. base is what the workstation
    // reports, and expected is what the function must return. The data folder adds ravelotomotiv
    // to the config folder without doubling the slash, and the third row's doubled trailing slash
    // is dropped.
    QTest::newRow("data folder") << 0 << "/fresh/.config/" << "/fresh/.config/ravelotomotiv";
    QTest::newRow("documents") << 1 << "/fresh/Belgeler" << "/fresh/Belgeler";
    QTest::newRow("local data") << 2 << "/fresh/.local/share//" << "/fresh/.local/share";
}

void WorkstationTest::foldersAreCreated()
{
    QFETCH(int, which);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    using Folder = QString (*)();
    // The two arrays are read in step by which, so their order must match the row numbers 0, 1 and
    // 2.
    const Folder folders[] = {&DataFolder, &DocumentsFolder, &LocalDataFolder};
    void (FixedWorkstation::*setters[])(const QString &) = {
        &FixedWorkstation::setConfigFolder, &FixedWorkstation::setDocumentsFolder,
        &FixedWorkstation::setLocalDataFolder};
    FixedWorkstation ws;
    (ws.*setters[which])(ws.root() + base);
    // Both base and expected are placed under ws.root(), so the folders are made inside that tree.
    const QString folder = ws.root() + expected;
    // The folder does not exist before the call, so the call itself must create it.
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(folders[which](), folder);
    QVERIFY(QFileInfo(folder).isDir());
    // Asking again with the folder in place gives the same answer.
    QCOMPARE(folders[which](), folder);
}

void WorkstationTest::ensureFolderNamesWhatIsInTheWay()
{
    FixedWorkstation ws;
    QFile blocker(ws.root() + QStringLiteral("/engel"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    // A plain file named engel blocks the path, and the expected message quotes the full folder
    // path.
    QVERIFY(!EnsureFolder(ws.root() + QStringLiteral("/engel/alt"), &error));
    QCOMPARE(error, QStringLiteral("\"%1/engel/alt\" klasörü oluşturulamadı: yolda aynı adlı bir dosya var.")
                        .arg(ws.root()));
    // An empty path is refused.
    QVERIFY(!EnsureFolder(QString(), &error));
    // Several missing levels are made in a single call.
    QVERIFY(EnsureFolder(ws.root() + QStringLiteral("/a/b/c"), &error));
    QVERIFY(QFileInfo(ws.root() + QStringLiteral("/a/b/c")).isDir());
}

void WorkstationTest::foldersHaveNoTrailingSeparator()
{
    FixedWorkstation ws;
    ws.setDocumentsFolder(ws.root() + QStringLiteral("/Belgeler/"));
    ws.setLocalDataFolder(ws.root() + QStringLiteral("/.local/share//"));
    // Trailing separators, whether one or two, are cut from what the workstation reports.
    QCOMPARE(DocumentsFolder(), ws.root() + QStringLiteral("/Belgeler"));
    QCOMPARE(LocalDataFolder(), ws.root() + QStringLiteral("/.local/share"));
    // No documents folder from the system: empty, and nothing is made.
    ws.setDocumentsFolder(QString());
    QCOMPARE(DocumentsFolder(), QString());
}

void WorkstationTest::externalAddressIsFixed()
{
    // The test expects the loopback address here without setting anything up.
    QCOMPARE(ExternalAddress(), QStringLiteral("127.0.0.1"));
}

void WorkstationTest::emptyLocalAddressFallsBack()
{
    FixedWorkstation ws;
    QCOMPARE(LocalAddress(), QStringLiteral("192.168.1.20"));
    ws.setLocalAddress(QString());
    QCOMPARE(LocalAddress(), QStringLiteral("127.0.0.1"));
}

void WorkstationTest::rootDeviceNumber_data()
{
    QTest::addColumn<QString>("mountInfo");
    QTest::addColumn<QString>("expected");
    // In each mountinfo line, the third field is the device number and the fifth is the mount
    // point. Only the line mounted on / counts, so /proc is passed over.
    QTest::newRow("ext4 root") << "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                                  "23 22 0:21 / /proc rw - proc proc rw\n"
                               << "8:2";
    // With two mounts on /, the later line is taken, giving 259:3.
    QTest::newRow("last mount on / wins")
        << "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n30 22 259:3 / / rw - xfs /dev/nvme0n1p3 rw\n"
        << "259:3";
    // /boot only begins with /, so no line matches and the result is empty.
    QTest::newRow("/ only as a prefix") << "22 1 8:2 / /boot rw - ext4 /dev/sda1 rw\n" << "";
    QTest::newRow("empty") << "" << "";
}

void WorkstationTest::rootDeviceNumber()
{
    QFETCH(QString, mountInfo);
    QFETCH(QString, expected);
    QCOMPARE(SystemWorkstation::rootDeviceNumber(mountInfo), expected);
}

// A sysfs tree with disk sda (8:0) and its partition sda2 (8:2).
static void makeSdaTree(const QString &sys)
{
    const QString disk = sys + QStringLiteral("/devices/pci0000:00/ata1/block/sda");
    writeFile(disk + "/dev", "8:0\n");
    writeFile(disk + "/sda2/dev", "8:2\n");
    writeFile(disk + "/sda2/partition", "2\n");
    // The dev/block links lead from a device number to its folder, which is where look-ups by
    // number start.
    link(disk, sys + "/dev/block/8:0");
    link(disk + "/sda2", sys + "/dev/block/8:2");
}

void WorkstationTest::serialOfPartitionFromUdev()
{
    QTemporaryDir dir;
    const QString sys = dir.filePath("sys");
    const QString udev = dir.filePath("udev");
    makeSdaTree(sys);
    // The partition 8:2 is traced to its disk sda. The disk's udev entry, named b8:0, supplies the
    // serial in upper case, and the S: line is not used.
    writeFile(udev + "/b8:0", "S:disk/by-id/x\nE:ID_SERIAL=Samsung_SSD_860_s3z9nb0k123456\n");
    QCOMPARE(SystemWorkstation::serialOfBlockDevice("8:2", sys, udev),
             QStringLiteral("SAMSUNG_SSD_860_S3Z9NB0K123456"));
}

void WorkstationTest::serialPrefersShortUdevSerial()
{
    QTemporaryDir dir;
    const QString sys = dir.filePath("sys");
    const QString udev = dir.filePath("udev");
    makeSdaTree(sys);
    // ID_SERIAL_SHORT wins over ID_SERIAL and is trimmed and upper-cased: "  s3z9nb0k  " gives
    // "S3Z9NB0K".
    writeFile(udev + "/b8:0",
              "E:ID_SERIAL=Samsung_SSD_860_S3Z9\nE:ID_SERIAL_SHORT=  s3z9nb0k  \n");
    QCOMPARE(SystemWorkstation::serialOfBlockDevice("8:2", sys, udev), QStringLiteral("S3Z9NB0K"));
}

void WorkstationTest::serialFromSysfsWhenUdevHasNone()
{
    QTemporaryDir dir;
    const QString sys = dir.filePath("sys");
    makeSdaTree(sys);
    // The udev folder given does not exist, so the serial comes from the disk's device/serial file
    // in sysfs, without its newline and in upper case.
    writeFile(sys + "/devices/pci0000:00/ata1/block/sda/device/serial", "wd-wcc4e1234567\n");
    QCOMPARE(SystemWorkstation::serialOfBlockDevice("8:2", sys, dir.filePath("no-udev")),
             QStringLiteral("WD-WCC4E1234567"));
}

void WorkstationTest::serialOfMappedDeviceFollowsItsDisk()
{
    QTemporaryDir dir;
    const QString sys = dir.filePath("sys");
    const QString udev = dir.filePath("udev");
    makeSdaTree(sys);
    const QString dm = sys + QStringLiteral("/devices/virtual/block/dm-0");
    writeFile(dm + "/dev", "253:0\n");
    // dm-0 (253:0) lists the partition sda2 under slaves. Although udev has an entry for 253:0
    // itself, the expected serial is that of disk sda, reached through the slave.
    link(sys + "/devices/pci0000:00/ata1/block/sda/sda2", dm + "/slaves/sda2");
    link(dm, sys + "/dev/block/253:0");
    writeFile(udev + "/b253:0", "E:ID_SERIAL_SHORT=NOT-A-DISK\n");
    writeFile(udev + "/b8:0", "E:ID_SERIAL_SHORT=DISK0001\n");
    QCOMPARE(SystemWorkstation::serialOfBlockDevice("253:0", sys, udev), QStringLiteral("DISK0001"));
}

void WorkstationTest::unknownDeviceHasNoSerial()
{
    QTemporaryDir dir;
    makeSdaTree(dir.filePath("sys"));
    // 0:42 has no dev/block link, and the udev folder given has no b0:42 entry, so the serial is
    // empty.
    QCOMPARE(SystemWorkstation::serialOfBlockDevice("0:42", dir.filePath("sys"), dir.path()),
             QString());
}

void WorkstationTest::adaptersOrderedByIndex()
{
    QTemporaryDir dir;
    const QString net = dir.filePath("net");
    writeFile(net + "/lo/ifindex", "1\n");
    writeFile(net + "/lo/address", "00:00:00:00:00:00\n");
    writeFile(net + "/wlan0/ifindex", "3\n");
    writeFile(net + "/wlan0/address", "a4:5e:60:01:02:03\n");
    writeFile(net + "/eth0/ifindex", "2\n");
    writeFile(net + "/eth0/address", "00:1a:2b:3c:4d:5e\n");
    writeFile(net + "/tun0/ifindex", "4\n");
    writeFile(net + "/tun0/address", "\n");
    // The results follow ifindex, not folder order: eth0 (2), wlan0 (3), then tun0 (4). lo does
    // not appear, colons become dashes in capitals, and tun0's blank address gives an empty entry.
    QCOMPARE(SystemWorkstation::adaptersIn(net),
             (QStringList{"00-1A-2B-3C-4D-5E", "A4-5E-60-01-02-03", QString()}));
}

void WorkstationTest::systemValuesAreWellFormed()
{
    // Whatever machine this runs on: the shapes the rest of the client relies on.
    SystemWorkstation ws;
    QVERIFY(ws.computerName().size() <= 15);
    QVERIFY(!QHostAddress(ws.localAddress()).isNull());
    QCOMPARE(QHostAddress(ws.localAddress()).protocol(), QAbstractSocket::IPv4Protocol);
    // An adapter address must be empty or six upper-case hex pairs joined by dashes, the shape the
    // adapter scan gives.
    const QRegularExpression mac(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$"));
    for (const QString &a : ws.adapterAddresses())
        QVERIFY2(a.isEmpty() || mac.match(a).hasMatch(), qPrintable(a));
    const QString serial = ws.diskSerial();
    // The serial must already be in upper case. Comparing it with its own toUpper() also holds
    // when it is empty.
    QCOMPARE(serial, serial.toUpper());
}

QTEST_GUILESS_MAIN(WorkstationTest)
#include "test_utils_workstation.moc"
