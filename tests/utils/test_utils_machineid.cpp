// Machine ID: serial trimming and blank removal, the adapter scan, the
// alias table of the deployment.

#include "fixedworkstation.h"
#include "utils/machineid.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ravel;

class MachineIdTest : public QObject {
    Q_OBJECT
private slots:
    void machineId_data();
    void machineId();
    void installedWorkstationIsAskedEveryTime();
    void aliasesFromEnvironmentAndFile();
    void malformedAliasEntriesAreIgnored();
};

void MachineIdTest::machineId_data()
{
    // serialFails makes the disk query fail whatever serial is set. An empty adapter entry is what
    // the row names call a failing adapter. The expected value is the ID after aliasing.
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("serialFails");
    QTest::addColumn<QStringList>("adapters");
    QTest::addColumn<QString>("expected");

    const QString zero = QStringLiteral("00-00-00-00-00-00");
    const QStringList realAdapter{QStringLiteral("00-1A-2B-3C-4D-5E")};

    QTest::newRow("serial as reported") << "WD-WCC4E1234567" << false << realAdapter
                                        << "WD-WCC4E1234567";
    // Blanks are removed everywhere, not only trimmed: "  S3Z9 NB0K 123456  " gives
    // "S3Z9NB0K123456".
    QTest::newRow("blanks around and inside the serial removed")
        << "  S3Z9 NB0K 123456  " << false << realAdapter << "S3Z9NB0K123456";
    QTest::newRow("tab around the serial trimmed") << "\tABC123\n" << false << realAdapter
                                                   << "ABC123";
    // With the disk query failing, "IGNORED" is not used and the first adapter's address becomes
    // the ID.
    QTest::newRow("disk query fails: first adapter") << "IGNORED" << true << realAdapter
                                                     << "00-1A-2B-3C-4D-5E";
    // A serial made only of blanks is empty after removal and counts as no serial.
    QTest::newRow("blank serial: adapter") << "   " << false << realAdapter
                                           << "00-1A-2B-3C-4D-5E";
    // The zero address is passed over, so the first real address wins and the third is not
    // reached.
    QTest::newRow("all-zero first adapter, real second")
        << "" << true << QStringList{zero, "AA-BB-CC-00-11-22", "11-11-11-11-11-11"}
        << "AA-BB-CC-00-11-22";
    // An empty first entry stops the scan. The ID is empty even though a real address follows.
    QTest::newRow("failing first adapter ends the scan")
        << "" << true << QStringList{QString(), "AA-BB-CC-00-11-22"} << "";
    // Unlike the row above, an empty entry that comes after a zero one does not stop the scan.
    QTest::newRow("zero adapter, failing one, then real")
        << "" << false << QStringList{zero, QString(), "AA-BB-CC-00-11-22"}
        << "AA-BB-CC-00-11-22";
    // With nothing but zero addresses, the zero address itself is the ID.
    QTest::newRow("only zero adapters give the zero address") << "" << false
                                                             << QStringList{zero, zero} << zero;
    QTest::newRow("no adapter at all") << "" << true << QStringList{} << "";
    // Aliasing comes after blank removal: " ALIAS 1 " becomes "ALIAS1", which the table maps to
    // "123456789012".
    QTest::newRow("alias hit on the serial") << " ALIAS 1 " << false << realAdapter
                                             << "123456789012";
    QTest::newRow("alias hit on an adapter address") << "" << false
                                                     << QStringList{"AA-AA-AA-AA-AA-AA"}
                                                     << "210987654321";
    // Keys must match whole. "ALIAS10" is not "ALIAS1", so it comes back unchanged.
    QTest::newRow("no alias hit on a near miss") << "ALIAS10" << false << realAdapter
                                                 << "ALIAS10";
}

void MachineIdTest::machineId()
{
    QFETCH(QString, serial);
    QFETCH(bool, serialFails);
    QFETCH(QStringList, adapters);
    QFETCH(QString, expected);

    FixedWorkstation ws;
    ws.setDiskSerial(serial);
    ws.setDiskSerialFails(serialFails);
    ws.setAdapterAddresses(adapters);
    const AliasTable aliases{{QStringLiteral("ALIAS1"), QStringLiteral("123456789012")},
                             {QStringLiteral("AA-AA-AA-AA-AA-AA"), QStringLiteral("210987654321")}};
    QCOMPARE(MachineId(ws, aliases), expected);
}

void MachineIdTest::installedWorkstationIsAskedEveryTime()
{
    // Aliases come from this variable as KEY=VALUE. Creating ws is enough for the argument-free
    // MachineId() to answer from it. The second call sees the new serial and maps it, so the ID is
    // not kept between calls.
    qputenv("RAVEL_MACHINE_ALIASES", "SECOND=ALIASED");
    FixedWorkstation ws;
    ws.setDiskSerial(QStringLiteral("FIRST"));
    QCOMPARE(MachineId(), QStringLiteral("FIRST"));
    ws.setDiskSerial(QStringLiteral("SECOND"));
    QCOMPARE(MachineId(), QStringLiteral("ALIASED"));
    qunsetenv("RAVEL_MACHINE_ALIASES");
}

void MachineIdTest::aliasesFromEnvironmentAndFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("machine-aliases"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file holds a comment line, spaces around a key and its value, and a key also set in the
    // environment.
    file.write("# deployment aliases\nDISK1=111111111111\n  DISK2 = 222222222222  \n"
               "SHARED=from-file\n");
    file.close();

    // Environment entries are split at ";". SHARED, set in both places, keeps the environment's
    // value, and the comment line adds no entry, which leaves four.
    const AliasTable table = loadAliases(QStringLiteral("DISK3=333333333333;SHARED=from-env"),
                                         path);
    QCOMPARE(table.size(), 4);
    QCOMPARE(table.value("DISK1"), QStringLiteral("111111111111"));
    QCOMPARE(table.value("DISK2"), QStringLiteral("222222222222"));
    QCOMPARE(table.value("DISK3"), QStringLiteral("333333333333"));
    QCOMPARE(table.value("SHARED"), QStringLiteral("from-env"));

    // No environment text and a missing file give an empty table, not an error.
    QVERIFY(loadAliases(QString(), dir.filePath("missing")).isEmpty());
}

void MachineIdTest::malformedAliasEntriesAreIgnored()
{
    // Three entries are dropped: "NOEQUALS" without "=", "=NOKEY" with an empty key, and the empty
    // entry between ";;". "A=B=C" splits at its first "=", so A maps to "B=C".
    const AliasTable table =
        parseAliases(QStringLiteral("NOEQUALS;=NOKEY;;GOOD=1;A=B=C"), QLatin1Char(';'));
    QCOMPARE(table.size(), 2);
    QCOMPARE(table.value("GOOD"), QStringLiteral("1"));
    QCOMPARE(table.value("A"), QStringLiteral("B=C"));
}

QTEST_GUILESS_MAIN(MachineIdTest)
#include "test_utils_machineid.moc"
