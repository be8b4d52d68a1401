// ravel-call against the real ravel-appserver: the printed JSON, the login
// with --machine, --user and the password, and failures with exit code 1.

#include "appserverprocess.h"
#include "server/methoddispatcher.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using ravel::server::MethodDispatcher;

namespace {

// Outcome of one ravel-call run. The defaults, exit code -1 and empty output, are what ravelCall
// returns when the process does not finish in time.
struct Run {
    // Exit code of a normal exit, or -1 after a crash or timeout, so a test expecting 0 or 1 fails
    // in either case.
    int exitCode = -1;
    QByteArray out;
    QString err;
};

} // namespace

class TestRavelCall : public QObject {
    Q_OBJECT

private:
    // Server shared by every test of the class. It is started once in initTestCase, and its port
    // and its CALL-WS login feed every command line built here.
    ravel::test::AppServerProcess m_server;

    // The password variable is set only when given.
    Run ravelCall(const QStringList &args, const QString &passwordVariable = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Drops any RAVEL_PASSWORD inherited from the shell running the tests. A row without a
        // password then really has none, so the "no password" failure can be reached.
        env.remove(QStringLiteral("RAVEL_PASSWORD"));
        // A null QString means no variable at all; an empty but non-null one would still set it.
        if (!passwordVariable.isNull())
            env.insert(QStringLiteral("RAVEL_PASSWORD"), passwordVariable);
        p.setProcessEnvironment(env);
        // Host and port always come first, so a test's arguments only add the login options and
        // the method call.
        p.start(QStringLiteral(RAVEL_CALL_PATH),
                QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                            QString::number(m_server.port())} + args);
        // Waits thirty seconds. On timeout the default Run comes back, and the exit-code checks
        // fail.
        if (!p.waitForFinished(30000))
            return {};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void initTestCase()
    {
        QString error;
        // CALL-WS is registered with the suffix :1, and the logged-in test below expects
        // FMusteriTipi 1 for it.
        QVERIFY2(m_server.start({QStringLiteral("--register-machine"), QStringLiteral("CALL-WS:1")}, &error),
                 qPrintable(error));
    }

    // --machine ID --user NAME, and the password after --user.
    QStringList loginOf(const QString &machine, const QString &password) const
    {
        // Six entries: indices 0-3 are the machine and user pairs, and 4-5 the password pair.
        // mid(0, 4) cuts off the password pair when the password should come from the variable or
        // be missing.
        return {QStringLiteral("--machine"), machine, QStringLiteral("--user"), m_server.login(QStringLiteral("CALL-WS")).user,
                QStringLiteral("--password"), password};
    }
    // Password the server gave the CALL-WS account. Data functions call it too, which works
    // because QtTest runs initTestCase before them.
    QString password() const { return m_server.login(QStringLiteral("CALL-WS")).password; }

    void loggedInBuyukGetirPrintsRecordInDeclaredOrder_data()
    {
        QTest::addColumn<bool>("fromVariable");
        QTest::newRow("--password") << false;
        QTest::newRow("RAVEL_PASSWORD") << true;
    }
    void loggedInBuyukGetirPrintsRecordInDeclaredOrder()
    {
        QFETCH(bool, fromVariable);
        // With the variable, mid(0, 4) keeps "--machine CALL-WS --user NAME", and the password
        // reaches ravel-call only through RAVEL_PASSWORD.
        const QStringList options = fromVariable ? loginOf(QStringLiteral("CALL-WS"), password()).mid(0, 4)
                                                 : loginOf(QStringLiteral("CALL-WS"), password());
        const Run run = ravelCall(options + QStringList{QStringLiteral("BuyukGetir"), QStringLiteral("CALL-WS")},
                                  fromVariable ? password() : QString());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Expected key order of the printed record. Its 20 names are also the 20 fields counted
        // after parsing.
        static const char *const order[] = {
            "FBILGISAYARID", "FSaticiMail", "FSirano", "FCariAdi", "FSIFRE", "FSaticiNo", "FCARINO", "FAKTIF",
            "FKullanicimail", "FADI", "FSaticiTelefon", "Fcarikod", "FVarmi", "FSaticiAdi", "FBilgiSayarAdi",
            "FDisip", "FIcip", "FBilgisayarKullanici", "FMusteriTipi", "FVersion"};
        // Each key must be found after the previous one. A missing key gives -1, which is never
        // greater than the last position, so it fails as well.
        qsizetype last = -1;
        for (const char *field : order) {
            // Searches the raw bytes for "NAME":, because a parsed QJsonObject keeps its keys
            // sorted, not in printed order. The quote and colon keep a name from matching inside a
            // value.
            const qsizetype at = run.out.indexOf(QByteArray("\"") + field + "\":");
            QVERIFY2(at > last, field);
            last = at;
        }
        QJsonParseError parseError;
        const QJsonObject root = QJsonDocument::fromJson(run.out, &parseError).object();
        QCOMPARE(parseError.error, QJsonParseError::NoError);
        const QJsonObject result = root.value(QLatin1String("result")).toObject();
        // The reply wraps the record as result.type and result.fields, and the type name is
        // compared verbatim.
        QCOMPARE(result.value(QLatin1String("type")).toString(), QStringLiteral("baglantiu.TSonucBilgisi"));
        const QJsonObject fields = result.value(QLatin1String("fields")).toObject();
        QCOMPARE(fields.size(), 20);
        const auto login = m_server.login(QStringLiteral("CALL-WS"));
        // The record echoes the user name and password of the account that logged in.
        QCOMPARE(fields.value(QLatin1String("FADI")).toString(), login.user);
        QCOMPARE(fields.value(QLatin1String("FSIFRE")).toString(), login.password);
        QCOMPARE(fields.value(QLatin1String("FMusteriTipi")).toInt(), 1);
        QCOMPARE(fields.value(QLatin1String("FVarmi")).toBool(), true);
        // The root must not carry an "out" key for this call.
        QVERIFY(!root.contains(QLatin1String("out")));
    }

    void failuresEndWithExitCodeOne_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown method") << QStringList{QStringLiteral("YokBoyle")} << QStringLiteral("unknown method \"YokBoyle\"");
        QTest::newRow("no method") << QStringList{} << QStringLiteral("no method given");
        // "bir" is a word, not a number, so the int32 argument sira is rejected.
        QTest::newRow("bad int") << QStringList{QStringLiteral("AcilisREklamVer"), QStringLiteral("bir")}
                                 << QStringLiteral("sira is int32");
        // BuyukGetir needs one argument and gets none.
        QTest::newRow("missing arg") << QStringList{QStringLiteral("BuyukGetir")}
                                     << QStringLiteral("BuyukGetir takes 1 argument(s), 0 given");
        // KargoVer is sent without --machine. The expected text comes from the dispatcher itself,
        // so test and server use the same wording.
        QTest::newRow("not logged in") << QStringList{QStringLiteral("KargoVer")} << MethodDispatcher::notLoggedInMessage();
        QTest::newRow("another account")
            << loginOf(QStringLiteral("CALL-WS"), password()) + QStringList{QStringLiteral("SepetVer2"), QStringLiteral("999999")}
            << QStringLiteral("Bu cari hesaba erişim yetkiniz yok.");
        QTest::newRow("unregistered machine")
            << loginOf(QStringLiteral("NOPE"), password()) + QStringList{QStringLiteral("KargoVer")}
            << QStringLiteral("\"NOPE\" is not registered");
        QTest::newRow("wrong password")
            << loginOf(QStringLiteral("CALL-WS"), password() + QLatin1Char('X')) + QStringList{QStringLiteral("KargoVer")}
            << QStringLiteral("user name or password wrong for machine ID \"CALL-WS\"");
        QTest::newRow("no password")
            << loginOf(QStringLiteral("CALL-WS"), {}).mid(0, 4) + QStringList{QStringLiteral("KargoVer")}
            << QStringLiteral("--machine needs a password: --password PASSWORD or $RAVEL_PASSWORD");
        QTest::newRow("no user")
            << QStringList{QStringLiteral("--machine"), QStringLiteral("CALL-WS"), QStringLiteral("--password"), password(),
                           QStringLiteral("KargoVer")}
            << QStringLiteral("--machine needs --user NAME");
        QTest::newRow("password without machine")
            << QStringList{QStringLiteral("--password"), password(), QStringLiteral("KargoVer")}
            << QStringLiteral("--user and --password log in only with --machine ID");
    }

    void failuresEndWithExitCodeOne()
    {
        // Every row runs without RAVEL_PASSWORD, since the second argument of ravelCall is left
        // null.
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run run = ravelCall(args);
        QCOMPARE(run.exitCode, 1);
        // The message only has to be contained in stderr, which may carry more text around it.
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A failure prints nothing on stdout.
        QVERIFY(run.out.isEmpty());
    }

    void unreachableServerFails()
    {
        QProcess p;
        // Runs the tool directly rather than through ravelCall, pointing it at port 1, where this
        // test starts no server.
        p.start(QStringLiteral(RAVEL_CALL_PATH), {QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                                  QStringLiteral("--port"), QStringLiteral("1"),
                                                  QStringLiteral("BuyukGetir"), QStringLiteral("X")});
        QVERIFY(p.waitForFinished(30000));
        // An unreachable server fails like the other cases: exit code 1 and some message on
        // stderr.
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(!p.readAllStandardError().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRavelCall)
#include "test_server_ravelcall.moc"
