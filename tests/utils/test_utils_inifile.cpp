// "ayar.ini": Turkish keys and values written as they are, other contents
// kept, write failures reported without losing the old file.

#include "utils/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ravel;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares as empty instead
// of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// On failure, QVERIFY here only returns from this helper. The calling test goes on and fails at
// its own later checks.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class IniFileTest : public QObject {
    Q_OBJECT
private slots:
    void roundTripWithTurkishKeyAndValue();
    void otherSectionsAndKeysPreserved();
    void missingFileAndKeysGiveDefaults();
    void readsWhatAnotherEditorWrote();
    void unwritablePathIsReported();
    void failedSaveKeepsOldFile();

private:
    // One temporary folder serves the whole test object and is shared by all slots, so each test
    // picks its own file name in it.
    QTemporaryDir m_dir;
};

void IniFileTest::roundTripWithTurkishKeyAndValue()
{
    const QString path = m_dir.filePath(QStringLiteral("ayar.ini"));
    {
        // The inner block ends this IniFile before the file is read back, so the checks below see
        // only what save() put on disk.
        IniFile ini(path);
        ini.writeString(QStringLiteral("kullanici"), QStringLiteral("isim"), QStringLiteral("Gülşen Öztürk"));
        ini.writeString(QStringLiteral("kullanici"), QStringLiteral("sifre"), QStringLiteral("çok=gizli İ"));
        ini.writeInteger(QStringLiteral("kullanici"), QStringLiteral("hatırla"), 1);
        QVERIFY2(ini.save(), qPrintable(ini.errorString()));
    }
    const QString text = QString::fromUtf8(readAll(path));
    QVERIFY2(text.contains(QStringLiteral("hatırla=1")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("[kullanici]")));
    // With no "%U" escapes, Turkish letters in keys and values go to the file as plain UTF-8 text.
    QVERIFY(!text.contains(QStringLiteral("%U")));

    IniFile again(path);
    QCOMPARE(again.readString("kullanici", "isim"), QStringLiteral("Gülşen Öztürk"));
    // The value itself holds an "=", so a key is expected to end at the first "=" on its line.
    QCOMPARE(again.readString("kullanici", "sifre"), QStringLiteral("çok=gizli İ"));
    // The default 7 differs from both values written, so a fallback cannot pass for a real read.
    QCOMPARE(again.readInteger("kullanici", QStringLiteral("hatırla"), 7), 1);

    // Rewriting a key replaces it in place, not a second time.
    again.writeInteger("kullanici", QStringLiteral("hatırla"), 0);
    QVERIFY(again.save());
    const QString rewritten = QString::fromUtf8(readAll(path));
    // One occurrence shows that the rewrite replaced the old line instead of adding a second one.
    QCOMPARE(rewritten.count(QStringLiteral("hatırla")), 1);
    QCOMPARE(IniFile(path).readInteger("kullanici", QStringLiteral("hatırla"), 7), 0);
}

void IniFileTest::otherSectionsAndKeysPreserved()
{
    const QString path = m_dir.filePath(QStringLiteral("preserve.ini"));
    writeAll(path, "; kept comment\r\n[pencere]\r\ngenislik=800\r\n\r\n"
                   "[kullanici]\r\nisim=eski\r\ntema=koyu\r\n\r\n[son]\r\nx=1\r\n");
    IniFile ini(path);
    ini.writeString("kullanici", "isim", QStringLiteral("yeni"));
    ini.writeString("kullanici", "sifre", QStringLiteral("s"));
    QVERIFY(ini.save());

    // The file must match byte for byte. The comment, the CRLF endings, the blank lines and the
    // other sections stay as they were. "isim" changes in place, and the new "sifre" goes after
    // the last key of its own section, before the blank line.
    const QByteArray expected = "; kept comment\r\n[pencere]\r\ngenislik=800\r\n\r\n"
                                "[kullanici]\r\nisim=yeni\r\ntema=koyu\r\nsifre=s\r\n\r\n"
                                "[son]\r\nx=1\r\n";
    QCOMPARE(readAll(path), expected);
}

void IniFileTest::missingFileAndKeysGiveDefaults()
{
    IniFile ini(m_dir.filePath(QStringLiteral("none.ini")));
    QCOMPARE(ini.readString("kullanici", "isim"), QString());
    QCOMPARE(ini.readInteger("kullanici", QStringLiteral("hatırla"), 1), 1);
    QVERIFY(!ini.hasKey("kullanici", "isim"));
    QVERIFY(ini.sections().isEmpty());
}

void IniFileTest::readsWhatAnotherEditorWrote()
{
    const QString path = m_dir.filePath(QStringLiteral("edited.ini"));
    // The file has a UTF-8 byte order mark, LF endings, a capitalised section, an upper-case key
    // with spaces around it and a non-numeric value. The reads below expect a case-insensitive
    // look-up, a trimmed value, the default for "abc" and the section name as written.
    writeAll(path, "\xEF\xBB\xBF[Kullanici]\n  ISIM = Ayşe  \nhatırla=abc\n");
    IniFile ini(path);
    QCOMPARE(ini.readString("kullanici", "isim"), QStringLiteral("Ayşe"));
    QCOMPARE(ini.readInteger("kullanici", QStringLiteral("hatırla"), 1), 1);
    QCOMPARE(ini.sections(), QStringList{QStringLiteral("Kullanici")});
}

void IniFileTest::unwritablePathIsReported()
{
    IniFile ini(m_dir.filePath(QStringLiteral("no/such/folder/ayar.ini")));
    ini.writeString("kullanici", "isim", "x");
    QVERIFY(!ini.save());
    QVERIFY(!ini.errorString().isEmpty());
}

void IniFileTest::failedSaveKeepsOldFile()
{
    const QString folder = m_dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/ayar.ini");
    writeAll(path, "[kullanici]\nisim=eski\n");
    // The owner may read and enter the folder but cannot create entries in it, while the file
    // itself stays writable.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    {
        QFile probe(folder + QStringLiteral("/probe"));
        // If the probe file can still be made, the process ignores folder permissions and the
        // failure below cannot happen. Rights are then restored and the test is skipped.
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("running with rights that ignore folder permissions");
        }
    }
    IniFile ini(path);
    ini.writeString("kullanici", "isim", "yeni");
    const bool saved = ini.save();
    // Rights come back before any check, because a failing QVERIFY returns at once and would leave
    // a folder the temporary directory cannot remove.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!saved);
    QVERIFY(!ini.errorString().isEmpty());
    // The old bytes are intact: the failed save neither truncated nor partly rewrote the file.
    QCOMPARE(readAll(path), QByteArray("[kullanici]\nisim=eski\n"));
}

QTEST_GUILESS_MAIN(IniFileTest)
#include "test_utils_inifile.moc"
