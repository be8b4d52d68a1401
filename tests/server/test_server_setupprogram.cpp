// The setup program of the download host: the script carrying the client's
// Debian package, run with "/silent" the way the self-update starts it,
// under stand-ins for id, apt-get, pkexec and sudo that record what they
// were asked to do (the package is never really installed system-wide);
// the per-user installation unpacks a small package for real. And the real
// server serving it with --setup-package.

#include "server/web/setupprogram.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using ravel::server::setupProgram;

namespace {

// Creates the parent folders first, so callers can write deep paths such as the package tree in
// one call. A short write counts as failure; with executable set, the owner execute bit is added
// after closing.
bool writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return !executable || file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Returns an empty array when the file cannot be opened; the tests read a missing record file as
// "nothing was run".
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A client package in miniature: the program, its desktop entry and an icon.
QByteArray buildPackage(const QString &folder)
{
    // The tree is laid out the way dpkg-deb expects, with DEBIAN/control beside the installed
    // paths.
    const QString root = folder + QStringLiteral("/tree");
    const bool written =
        writeFile(root + "/DEBIAN/control", "Package: ravel-b2b\nVersion: 12.0.0\nArchitecture: all\n"
                                            "Maintainer: Test <test@example.com>\nDescription: test client\n")
        && writeFile(root + "/usr/bin/ravel-b2b", "#!/bin/sh\necho new client\n", true)
        && writeFile(root + "/usr/share/applications/ravel-b2b.desktop",
                     "[Desktop Entry]\nType=Application\nName=Ravel Otomotiv B2B\nExec=ravel-b2b\nIcon=ravel-b2b\n")
        && writeFile(root + "/usr/share/icons/hicolor/16x16/apps/ravel-b2b.png", "png");
    const QString deb = folder + QStringLiteral("/ravel-b2b_12.0.0_all.deb");
    QProcess build;
    // --root-owner-group records the files as owned by root inside the archive, whoever runs the
    // test.
    build.start(QStringLiteral("dpkg-deb"), {QStringLiteral("--root-owner-group"), QStringLiteral("--build"), root, deb});
    // Any failure aborts the whole test program, since every test needs the package.
    if (!written || !build.waitForFinished(30000) || build.exitCode() != 0)
        qFatal("cannot build the test package: %s", build.readAllStandardError().constData());
    return readFile(deb);
}

// How a stand-in for pkexec or sudo behaves.
enum class Helper { Grants, Refuses };

struct Stage {
    int uid = 1000;
    bool desktop = false;
    Helper pkexec = Helper::Refuses;
    Helper sudo = Helper::Refuses;
};

} // namespace

// Needed so that Helper can be a column of QTest data rows.
Q_DECLARE_METATYPE(Helper)

class TestServerSetupProgram : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Built once, so each row compares its result against the same bytes.
        m_package = buildPackage(m_dir.path());
        // Checks that the library's own test accepts the built archive before any row relies on
        // it.
        QVERIFY(ravel::server::isDebianPackage(m_package));
    }

    // Which way the package goes in, by the user's privileges.
    void installsThePackage_data()
    {
        QTest::addColumn<int>("uid");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<Helper>("pkexec");
        QTest::addColumn<Helper>("sudo");
        QTest::addColumn<QString>("command");   // what apt-get was run through; empty: installed for the user
        QTest::newRow("root") << 0 << true << Helper::Grants << Helper::Grants << "apt-get install -y";
        QTest::newRow("desktop user, polkit grants") << 1000 << true << Helper::Grants << Helper::Grants
                                                     << "pkexec apt-get install -y";
        QTest::newRow("no desktop: sudo without password") << 1000 << false << Helper::Grants << Helper::Grants
                                                           << "sudo -n apt-get install -y";
        // With a desktop and polkit refusing, the expected result is the per-user install, even
        // though sudo would grant.
        QTest::newRow("polkit refused: for the user") << 1000 << true << Helper::Refuses << Helper::Grants << "";
        QTest::newRow("no privilege: for the user") << 1000 << false << Helper::Refuses << Helper::Refuses << "";
    }
    void installsThePackage()
    {
        QFETCH(int, uid);
        QFETCH(bool, desktop);
        QFETCH(Helper, pkexec);
        QFETCH(Helper, sudo);
        QFETCH(QString, command);
        // Every row works in its own folder, so records and installs from other rows cannot leak
        // in.
        const QString place = placeOfRow();
        const Run run = runSetup(place, setupProgram(m_package), {uid, desktop, pkexec, sudo});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        // In silent mode, the first output must be the library's own silent line.
        QVERIFY2(run.output.startsWith(QLatin1String(ravel::server::kSetupSilentLine)), qPrintable(run.output));

        const QString home = place + QStringLiteral("/home");
        const QString userProgram = home + QStringLiteral("/.local/bin/ravel-b2b");
        if (!command.isEmpty()) {
            // The package handed to apt-get is the one carried, byte for byte.
            static const QRegularExpression line(QStringLiteral("^(.*) (/\\S+/ravel-b2b\\.deb)\\n$"));
            const QRegularExpressionMatch m = line.match(run.record);
            QVERIFY2(m.hasMatch(), qPrintable(run.record + run.output));
            QCOMPARE(m.captured(1), command);
            QCOMPARE(readFile(place + QStringLiteral("/installed.deb")), m_package);
            // A system install must not also leave a per-user copy.
            QVERIFY(!QFileInfo::exists(userProgram));
            return;
        }
        // The per-user path must not go through apt-get at all.
        QVERIFY2(!run.record.contains(QLatin1String("apt-get")), qPrintable(run.record));
        QProcess started;
        started.start(userProgram);
        QVERIFY2(started.waitForFinished(10000), qPrintable(run.output + started.errorString()));
        QCOMPARE(started.readAllStandardOutput(), QByteArray("new client\n"));
        const QString entry = QString::fromUtf8(readFile(home + "/.local/share/applications/ravel-b2b.desktop"));
        // The desktop entry's Exec is expected to be rewritten to the unpacked tree under
        // ~/.local/share/ravel-b2b, with HOME as the row folder.
        QVERIFY2(entry.contains("\nExec=" + home + "/.local/share/ravel-b2b/usr/bin/ravel-b2b\n"), qPrintable(entry));
        QVERIFY(QFileInfo::exists(home + "/.local/share/icons/hicolor/16x16/apps/ravel-b2b.png"));
    }

    // A download cut short installs nothing; a script without a package only
    // says that it ran.
    void incompleteOrEmptyInstallsNothing_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        const QByteArray whole = setupProgram(m_package);
        // 100 bytes fewer and one byte more both fail with exit 1, so the script must check the
        // exact length of what it carries.
        QTest::newRow("cut short") << whole.left(whole.size() - 100) << 1 << "the package is incomplete";
        QTest::newRow("one byte more") << whole + "x" << 1 << "the package is incomplete";
        // setupProgram() with no package must still run and exit 0.
        QTest::newRow("no package") << setupProgram() << 0 << "no package carried";
    }
    void incompleteOrEmptyInstallsNothing()
    {
        QFETCH(QByteArray, script);
        const QString place = placeOfRow();
        // Root with every helper granting, so a refusal here cannot come from missing privileges.
        const Run run = runSetup(place, script, {0, true, Helper::Grants, Helper::Grants});
        QTEST(run.exitCode, "exitCode");
        QFETCH(QString, says);
        QVERIFY2(run.output.contains(says), qPrintable(run.output));
        QCOMPARE(run.record, QString());
    }

    // The real server serves the script with the package of --setup-package
    // and refuses to start with a file that is no Debian package.
    void serverCarriesThePackage()
    {
        // The same file that buildPackage wrote in initTestCase.
        const QString deb = m_dir.filePath(QStringLiteral("ravel-b2b_12.0.0_all.deb"));
        QProcess server;
        server.setReadChannel(QProcess::StandardError);
        // Port 0 for both listeners; the web port actually chosen is read from the "web on N" line
        // on standard error.
        server.start(QStringLiteral(RAVEL_APPSERVER_PATH), {"--port", "0", "--web-port", "0", "--setup-package", deb});
        QByteArray err;
        static const QRegularExpression web(QStringLiteral("web on (\\d+)"));
        while (!web.match(QString::fromUtf8(err)).hasMatch()) {
            // On the first pass the process may not have started yet, so the loop waits for the
            // start before reading.
            QVERIFY2(server.state() != QProcess::NotRunning || server.waitForStarted(), err.constData());
            QVERIFY2(server.waitForReadyRead(30000), err.constData());
            err += server.readAllStandardError();
        }
        const QString port = web.match(QString::fromUtf8(err)).captured(1);
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl("http://127.0.0.1:" + port + "/exe/RavelOtoSetup.exe")));
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // The served script must equal, byte for byte, what setupProgram builds from the same
        // package.
        QCOMPARE(reply->readAll(), setupProgram(m_package));
        delete reply;
        server.terminate();
        QVERIFY(server.waitForFinished(10000));
    }
    void serverRefusesABadPackage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        const QString notDeb = m_dir.filePath(QStringLiteral("not-a-package.deb"));
        QVERIFY(writeFile(notDeb, "#!/bin/sh\n"));
        QTest::newRow("not a package") << QStringList{"--web-port", "0", "--setup-package", notDeb}
                                       << notDeb + " is not a Debian package";
        QTest::newRow("missing") << QStringList{"--web-port", "0", "--setup-package", m_dir.filePath("absent.deb")}
                                 << "--setup-package: " + m_dir.filePath("absent.deb") + ": ";
        QTest::newRow("without the web host") << QStringList{"--setup-package", notDeb}
                                              << "--setup-package needs --web-port";
    }
    void serverRefusesABadPackage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QProcess server;
        server.start(QStringLiteral(RAVEL_APPSERVER_PATH), QStringList{"--port", "0"} + arguments);
        QVERIFY(server.waitForFinished(30000));
        QVERIFY(server.exitCode() != 0);
        const QString err = QString::fromUtf8(server.readAllStandardError());
        QVERIFY2(err.contains(error), qPrintable(err));
        // A refused start must end before the server reports that it is listening.
        QVERIFY(!err.contains(QLatin1String("listening")));
    }

private:
    // A folder of the current test row, named without the PATH's separator.
    QString placeOfRow() const
    {
        // Each run of non-alphanumerics becomes one "_". For example, "desktop user, polkit
        // grants" becomes "desktop_user_polkit_grants", so the folder name is safe to put in PATH.
        static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9]+"));
        return m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
                              + QString::fromLatin1(QTest::currentDataTag()).replace(unsafe, QStringLiteral("_")));
    }

    struct Run {
        // Stays -1 when the script times out or does not exit normally.
        int exitCode = -1;
        QString output;
        QString record;   // what the stand-ins were asked to run
    };

    // Saves the script as the self-update does and starts it with /silent
    // under the stand-ins of the stage.
    Run runSetup(const QString &place, const QByteArray &script, const Stage &stage)
    {
        const QString bin = place + QStringLiteral("/bin");
        const QString record = place + QStringLiteral("/record");
        const QByteArray grants = "exit 0\n";
        // A granting helper runs its given script; a refusing one only exits with 126.
        const auto helper = [](Helper h, const QByteArray &grants) { return h == Helper::Grants ? grants : "exit 126\n"; };
        const bool staged =
            writeFile(bin + "/id", "#!/bin/sh\ncase \"$1\" in -u) echo " + QByteArray::number(stage.uid)
                                       + ";; *) echo tester;; esac\n", true)
            && writeFile(bin + "/apt-get", "#!/bin/sh\necho \"apt-get $*\" >> \"" + record.toUtf8() + "\"\ncp \"$3\" \""
                                               + place.toUtf8() + "/installed.deb\"\n", true)
            && writeFile(bin + "/pkexec", "#!/bin/sh\n" + helper(stage.pkexec, "printf 'pkexec ' >> \"" + record.toUtf8()
                                                                                    + "\"\nexec \"$@\"\n"), true)
            && writeFile(bin + "/sudo", "#!/bin/sh\n[ \"$2\" = true ] && " + helper(stage.sudo, grants)
                                            + helper(stage.sudo, "printf 'sudo -n ' >> \"" + record.toUtf8()
                                                                     + "\"\nshift\nexec \"$@\"\n"), true)
            && writeFile(place + "/RavelOtoSetup.exe", script, true);
        if (!staged)
            qFatal("cannot stage %s", qPrintable(place));
        QProcessEnvironment env;
        env.insert("PATH", bin + ":/usr/bin:/bin");
        // HOME and TMPDIR point into the row folder, so the per-user install and temporary files
        // stay inside it.
        env.insert("HOME", place + "/home");
        env.insert("TMPDIR", place);
        env.insert("RAVEL_SETUP_LOG", place + "/setup.log");
        // The stage's desktop flag reaches the script only as the presence of DISPLAY.
        if (stage.desktop)
            env.insert("DISPLAY", ":99");
        QProcess setup;
        setup.setProcessEnvironment(env);
        // Standard error is merged into the output, so the checks on output see both streams.
        setup.setProcessChannelMode(QProcess::MergedChannels);
        setup.start(place + "/RavelOtoSetup.exe", {QStringLiteral("/silent")});
        Run run;
        if (!setup.waitForFinished(30000))
            return run;
        run.exitCode = setup.exitStatus() == QProcess::NormalExit ? setup.exitCode() : -1;
        run.output = QString::fromUtf8(setup.readAll());
        // Read after the script has finished; a missing record reads as empty.
        run.record = QString::fromUtf8(readFile(record));
        return run;
    }

    QTemporaryDir m_dir;
    QByteArray m_package;
};

QTEST_GUILESS_MAIN(TestServerSetupProgram)
#include "test_server_setupprogram.moc"
