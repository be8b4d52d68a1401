// The login window on its real widgets against the fake server: the
// remembered login, the Enter rules, the decision in its order and the
// ways the process ends; and the login against the real ravel-appserver,
// which shows the name and password only to the one who typed them.

#include "controls/webview/embeddedbrowser.h"
#include "forms/customerselection/customerselection.h"
#include "forms/login/rememberedlogin.h"
#include "forms/login/tgirisform.h"
#include "forms/update/tdosyaindir.h"
#include "forms/webrequest/tformistekyeni.h"

#include "appserverprocess.h"
#include "fakeserver.h"
#include "fixedworkstation.h"
#include "recordingshell.h"
#include "scripteddialoghost.h"

#include "service/serviceconnection.h"
#include "service/transferrecords.h"
#include "utils/inifile.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace ravel;
using test::FakeServer;

namespace {

// Builds the record the fake server hands back for an accepted login: name and password match what
// the tests type, AKTIF 1 and Varmi true. Kind 3 reaches acceptance without a customer choice,
// which the "kind 3" row confirms with zero selection calls.
TSonucBilgisi registeredUser()
{
    TSonucBilgisi r;
    r.ADI = QStringLiteral("BAYI1");
    r.SIFRE = QStringLiteral("GIZLI");
    r.AKTIF = 1;
    r.Varmi = true;
    r.MusteriTipi = 3;
    // Carries the client's own version, so tests built on this record expect no self-update window
    // like the one the version-10 row shows.
    r.Version = kClientVersion;
    // 42 is the customer number the server sends; successfulLogin expects 777 only when the
    // customer selection ran and wrote over it.
    r.CARINO = 42;
    r.CariAdi = QStringLiteral("DEMİR OTOMOTİV");
    return r;
}

// Counts how often the login asks for a customer and writes 777 into the record's CARINO, so a
// test can see that the choice reached sbilgi. It returns answer as the outcome of the choice.
class CountingSelection : public CustomerSelection {
public:
    // False makes the login treat the choice as cancelled; the "kind 1" row then sees no
    // acceptance and one termination with code 0.
    bool answer = true;
    int calls = 0;
    bool select(ServiceConnection &, TSonucBilgisi &record) override
    {
        ++calls;
        record.CARINO = 777;
        return answer;
    }
};

// Sends each character as its own key click carrying the text, so the field's key handling runs as
// it would for a person typing.
void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace

class LoginTest : public QObject {
    Q_OBJECT

private:
    // Everything one login needs, built fresh per case. The modal hook captures this, so a Fixture
    // must stay where it was built. settings points at selection, so both live and die together
    // here.
    struct Fixture {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        FakeServer server;
        ServiceConnection bagc;
        TSonucBilgisi sbilgi;
        CountingSelection selection;
        LoginSettings settings;
        QStringList modalWindows;
        QString embeddedAddress;   // where the request window's own browser went

        Fixture()
        {
            // A termination then surfaces as ProcessTerminated instead of ending the test run;
            // cancelEndsTheProcess catches it, and terminations() still records the code.
            shell.setThrowOnTerminate(true);
            // Points bagc at the fake server first, so the serviceHost copied on the next line
            // names the same host.
            server.configure(bagc);
            settings.serviceHost = bagc.hostName();
            // The request window's address is built from this host, as the expected URL in
            // unregisteredWorkstation_data shows.
            settings.webHost = QStringLiteral("web.example:8443");
            settings.downloadHost = QStringLiteral("dl.example");
            settings.customerSelection = &selection;
            // Builds one flat log of the modal windows that tests compare whole against a
            // "windows" column. The order of appends therefore matters: the class name first, then
            // the request window's title and address, or the update window's label text.
            dialogs.setModalHook([this](QObject *w) {
                modalWindows << QString::fromLatin1(w->metaObject()->className());
                if (auto *req = qobject_cast<Tformistekyeni *>(w)) {
                    modalWindows << req->windowTitle() << req->address();
                    // Stays empty unless a request window opens; it is compared against the
                    // address when the page opens inside the window.
                    embeddedAddress = req->WebBrowser1->address();
                }
                if (auto *upd = qobject_cast<Tdosyaindir *>(w))
                    modalWindows << upd->sLabel1->text();
                return 0;
            });
        }
        // Scripts a single BuyukGetir reply carrying the record in wire form. Each case makes
        // exactly one such call, as refusedCredentials checks.
        void answer(const TSonucBilgisi &record)
        {
            server.script(QStringLiteral("BuyukGetir"),
                          {FakeServer::Answer::reply(WireValue::obj(Marshal(record)))});
        }
        // The remembered-login file the form reads when it is built and that some outcomes write;
        // tests check whether it exists afterwards.
        QString iniPath() const { return RememberedLoginPath(); }
    };

    // Runs the login with the typed credentials until the decision is made.
    static void login(Tgirisform &form, Fixture &f, const QString &name, const QString &password)
    {
        // Sets the text directly rather than typing it, then starts the login with Button1. Enter
        // goes through the Enter rules instead.
        form.adi->setText(name);
        form.sifre->setText(password);
        form.Button1->click();
        // Waits for whichever outcome comes first: the button enabled again (refused or failed,
        // the window stays), acceptance, or termination. Twenty seconds leaves room for the eleven
        // connection attempts of an unreachable server.
        QTRY_VERIFY_WITH_TIMEOUT(form.Button1->isEnabled() || form.result() == QDialog::Accepted
                                     || f.shell.terminated(),
                                 20000);
    }

    // The login connection opened with the machine ID and what was typed.
    static void expectTypedLoginInHandshake(const Fixture &f, const Tgirisform &form)
    {
        const QList<Hello> hellos = f.server.hellos();
        // One hello means the login opened a single connection, and it carried the machine ID and
        // the fields' text as they stood.
        QCOMPARE(hellos.size(), 1);
        QCOMPARE(hellos[0].machineId, form.idsi);
        QCOMPARE(hellos[0].user, form.adi->text());
        QCOMPARE(hellos[0].password, form.sifre->text());
    }

    // Started once in initTestCase and shared by every real-server row. It registers only
    // WD-TEST0001, which is why the "unknown machine" row is not recognised.
    test::AppServerProcess m_realServer;

private slots:
    void initTestCase()
    {
        QString error;
        // The server's start error is printed if it fails, so a missing binary shows at once
        // instead of as later timeouts.
        QVERIFY2(m_realServer.start({QStringLiteral("--register-machine"), QStringLiteral("WD-TEST0001")}, &error),
                 qPrintable(error));
    }

    void isATopLevelWindowOfItsOwn()
    {
        Fixture f;
        Tgirisform form(f.bagc, f.sbilgi, f.settings);
        // A normal window without an owner gets its own taskbar entry; a tool
        // window or an owned one does not.
        QCOMPARE(form.parentWidget(), nullptr);
        QCOMPARE(form.windowType(), Qt::Window);
        // ApplicationModal blocks input to every other window while the login is open.
        QCOMPARE(form.windowModality(), Qt::ApplicationModal);
        QCOMPARE(form.windowTitle(), QStringLiteral("Giriş"));
    }

    void rememberedLogin_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        // A file that says hatırla=0 still holds the name and password, but the form leaves both
        // fields empty.
        QTest::newRow("hatırla 0 leaves both fields empty")
            << "[kullanici]\nisim=BAYI1\nsifre=GIZLI\nhatırla=0\n" << false << "" << "";
        QTest::newRow("hatırla 1 fills them")
            << "[kullanici]\nisim=BAYI1\nsifre=GIZLI\nhatırla=1\n" << true << "BAYI1" << "GIZLI";
        QTest::newRow("a missing hatırla counts as 1")
            << "[kullanici]\nisim=BAYI1\nsifre=GIZLI\n" << true << "BAYI1" << "GIZLI";
        // A null QString marks the row with no file at all, as opposed to an empty file;
        // rememberedLogin tests isNull for that reason.
        QTest::newRow("no file: checked and empty") << QString() << true << "" << "";
    }
    void rememberedLogin()
    {
        QFETCH(QString, content);
        Fixture f;
        // isNull rather than isEmpty, so only the "no file" row skips writing; an empty string
        // here would write an empty file.
        if (!content.isNull()) {
            QFile file(f.iniPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content.toUtf8());
        }
        // The form reads the file in its constructor, so the file has to be written before this
        // line.
        Tgirisform form(f.bagc, f.sbilgi, f.settings);
        QTEST(form.benihatirla->isChecked(), "checked");
        QTEST(form.adi->text(), "name");
        QTEST(form.sifre->text(), "password");
        QCOMPARE(form.sifre->echoMode(), QLineEdit::Password);
        // The password shows one asterisk per character: "GIZLI" displays as "*****", and an empty
        // field displays nothing.
        QCOMPARE(form.sifre->displayText(), QString(form.sifre->text().size(), QLatin1Char('*')));
    }

    void fieldsTurnTypedLettersToUpperCase()
    {
        Fixture f;
        Tgirisform form(f.bagc, f.sbilgi, f.settings);
        form.show();
        // Goes through key events, so the upper-casing seen below comes from the fields' own
        // handling of typed text.
        typeText(form.adi, QStringLiteral("bayi"));
        typeText(form.sifre, QStringLiteral("gizli"));
        QCOMPARE(form.adi->text(), QStringLiteral("BAYI"));
        QCOMPARE(form.sifre->text(), QStringLiteral("GIZLI"));
    }

    void enterRules()
    {
        Fixture f;
        Tgirisform form(f.bagc, f.sbilgi, f.settings);
        form.show();
        // Keyboard focus and key clicks only reach the form once its window is active.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Three blanks count as no name: Return gives the name warning, keeps the focus on the
        // name field and selects the blanks.
        form.adi->setText(QStringLiteral("   "));
        form.adi->setFocus();
        QTest::keyClick(form.adi, Qt::Key_Return);
        QCOMPARE(f.dialogs.count(), 1);
        QCOMPARE(f.dialogs.last().kind, DialogCall::Warning);
        QCOMPARE(f.dialogs.last().text, QStringLiteral("Lütfen kullanıcı adını giriniz !"));
        QCOMPARE(QApplication::focusWidget(), form.adi);
        QCOMPARE(form.adi->selectedText(), QStringLiteral("   "));

        // With a name present, Return moves the focus to the password field instead of logging in.
        form.adi->setText(QStringLiteral("BAYI1"));
        QTest::keyClick(form.adi, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.sifre);
        // Key_Enter, the keypad key, follows the same rule as Return: an empty password warns and
        // keeps the focus there.
        QTest::keyClick(form.sifre, Qt::Key_Enter);
        QCOMPARE(f.dialogs.last().text, QStringLiteral("Lütfen kullanıcı şifresini giriniz !"));
        QCOMPARE(QApplication::focusWidget(), form.sifre);
        QCOMPARE(f.server.requests().size(), 0);   // nothing was sent
        QVERIFY(form.Button1->isEnabled());
    }

    void refusedCredentials_data()
    {
        QTest::addColumn<QString>("recordName");
        QTest::addColumn<QString>("recordPassword");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("aktif");
        QTest::addColumn<bool>("iniWritten");
        QTest::newRow("wrong password") << "BAYI1" << "GIZLI" << "BAYI1" << "YANLIS" << 1 << false;
        // Name and password are right here but the account is inactive. This is the only row where
        // the remembered-login file gets written.
        QTest::newRow("AKTIF 0") << "BAYI1" << "GIZLI" << "BAYI1" << "GIZLI" << 0 << true;
        // The field upper-cases what it gets, so a lower-case password never matches.
        QTest::newRow("record password in lower case") << "BAYI1" << "gizli" << "BAYI1" << "gizli" << 1 << false;
        // The server withholds the name and password from a wrong login.
        QTest::newRow("withheld") << "" << "" << "BAYI1" << "YANLIS" << 1 << false;
        // Empty fields equal the empty record that the server withholds, yet the login is still
        // refused. Button1 also sends with empty fields, which Enter would not.
        QTest::newRow("withheld, fields empty") << "" << "" << "" << "" << 1 << false;
    }
    void refusedCredentials()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        Fixture f;
        TSonucBilgisi user = registeredUser();
        QFETCH(QString, recordName);
        QFETCH(QString, recordPassword);
        QFETCH(int, aktif);
        QFETCH(bool, iniWritten);
        user.ADI = recordName;
        user.SIFRE = recordPassword;
        user.AKTIF = aktif;
        f.answer(user);
        Tgirisform form(f.bagc, f.sbilgi, f.settings);
        // Unchecked, so a file written on this path stores hatırla=0, as the checks below expect.
        form.benihatirla->setChecked(false);
        form.show();
        login(form, f, name, password);

        QCOMPARE(f.dialogs.last().text, QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !"));
        QCOMPARE(f.dialogs.last().msgKind, MsgKind::Warning);
        QVERIFY(!f.shell.terminated());
        QVERIFY(form.result() != QDialog::Accepted);
        QCOMPARE(form.Button1->text(), QStringLiteral("Giriş!"));
        // After a refusal the whole name is selected, ready to be typed over.
        QCOMPARE(form.adi->selectedText(), name);
        QVERIFY(f.bagc.userName().isEmpty());   // the main connection stays without a login
        // Only the inactive-account row writes the file. Its isim and sifre are what was typed,
        // which in that row equal the record.
        QCOMPARE(QFileInfo::exists(f.iniPath()), iniWritten);
        if (QFileInfo::exists(f.iniPath())) {
            const IniFile ini(f.iniPath());
            QCOMPARE(ini.readString("kullanici", "isim"), QStringLiteral("BAYI1"));
            QCOMPARE(ini.readString("kullanici", "sifre"), QStringLiteral("GIZLI"));
            QCOMPARE(ini.readString("kullanici", "hatırla"), QStringLiteral("0"));
        }
        // BuyukGetir received the machine ID and nothing else was called.
        const auto requests = f.server.requests();
        // A refusal makes exactly one call, BuyukGetir, whose first argument is the machine ID.
        // Nothing else is asked of the server.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QStringLiteral("BuyukGetir"));
        QCOMPARE(requests[0].params.at(0).scalar.toString(), form.idsi);
        expectTypedLoginInHandshake(f, form);
    }

    void successfulLogin_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("selectionAnswer");
        QTest::addColumn<int>("selectionCalls");
        QTest::addColumn<bool>("accepted");
        // Kind 3 is accepted without a customer choice; kinds 2 and 1 ask once, and a cancelled
        // choice is not accepted.
        QTest::newRow("kind 3") << 3 << true << 0 << true;
        QTest::newRow("kind 2 chooses a customer") << 2 << true << 1 << true;
        QTest::newRow("kind 1 cancels the selection") << 1 << false << 1 << false;
    }
    void successfulLogin()
    {
        Fixture f;
        TSonucBilgisi user = registeredUser();
        QFETCH(int, kind);
        QFETCH(bool, selectionAnswer);
        QFETCH(int, selectionCalls);
        QFETCH(bool, accepted);
        user.MusteriTipi = kind;
        f.answer(user);
        f.selection.answer = selectionAnswer;
        Tgirisform form(f.bagc, f.sbilgi, f.settings);
        form.show();
        login(form, f, QStringLiteral("BAYI1"), QStringLiteral("GIZLI"));

        QCOMPARE(f.selection.calls, selectionCalls);
        QCOMPARE(form.result() == QDialog::Accepted, accepted);
        // An accepted login terminates nothing; a cancelled customer choice ends the process once
        // with code 0.
        QCOMPARE(f.shell.terminations(), accepted ? QList<int>{} : QList<int>{0});
        QVERIFY(f.dialogs.texts().isEmpty());
        // The record came from the server, the workstation fields from here.
        QCOMPARE(f.sbilgi.CariAdi, QStringLiteral("DEMİR OTOMOTİV"));
        // Computer name, ID and outward IP come from the fixed workstation, not from the server's
        // record.
        QCOMPARE(f.sbilgi.BilgiSayarAdi, QStringLiteral("BAYI-PC"));
        QCOMPARE(f.sbilgi.BILGISAYARID, form.idsi);
        QCOMPARE(f.sbilgi.Disip, QStringLiteral("127.0.0.1"));
        if (f.selection.calls)
            QCOMPARE(f.sbilgi.CARINO, 777);
        // From now on the main connection carries the login.
        QCOMPARE(f.bagc.userName(), QStringLiteral("BAYI1"));
        QCOMPARE(f.bagc.password(), QStringLiteral("GIZLI"));
        QCOMPARE(f.bagc.machineId(), form.idsi);
        // The "no file" default leaves "remember me" checked, so a successful login writes the
        // file.
        QVERIFY(QFileInfo::exists(f.iniPath()));
        expectTypedLoginInHandshake(f, form);
    }

    // The request page opens inside the window where the browser engine is
    // built in, else in the desktop's browser.
    void unregisteredWorkstation_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<QStringList>("windows");
        // The address is built from settings.webHost with carino=0, a kullanici value of one
        // blank, and the machine ID as id.
        const QString address = QStringLiteral(
            "https://web.example:8443/formmailgonder.aspx?carino=0&kullanici= &id=WD-TEST0001");
        const QStringList request{"ravel::Tformistekyeni", "Ravel Otomotiv B2B İstek Formu", address};
        QTest::newRow("version 11: request form only") << 11 << false << request;
        QTest::newRow("version 10: self-update first")
            << 10 << false << (QStringList{"ravel::Tdosyaindir", Tdosyaindir::AnnouncementText(10)} + request);
        // The embedded row exists only in builds that include the browser engine.
        if (EmbeddedBrowser::built())
            QTest::newRow("version 11: request form in the window") << 11 << true << request;
    }
    void unregisteredWorkstation()
    {
        QFETCH(bool, embedded);
        // Non-embedded rows switch the engine off even in builds that have it, so the desktop path
        // is tested everywhere. The guard switches it back on however the case ends.
        EmbeddedBrowser::setSwitchedOff(!embedded);
        const auto restore = qScopeGuard([] { EmbeddedBrowser::setSwitchedOff(false); });
        Fixture f;
        TSonucBilgisi unknown;
        // Varmi false marks a workstation the server does not know; the name and password typed
        // below play no part.
        unknown.Varmi = false;
        QFETCH(int, version);
        unknown.Version = version;
        f.answer(unknown);
        Tgirisform form(f.bagc, f.sbilgi, f.settings);
        form.show();
        login(form, f, QStringLiteral("X"), QStringLiteral("Y"));
        QTEST(f.modalWindows, "windows");
        // After the request window the process ends with code 0 and writes no remembered login.
        QCOMPARE(f.shell.terminations(), QList<int>{0});
        // Both expected lists end with the request address, so the last logged entry is the
        // address the page opened.
        const QString address = f.modalWindows.last();
        // Without the engine the shell opens the address in the desktop's browser; with it, the
        // window's own browser loads it and the shell opens nothing.
        QCOMPARE(f.shell.openedDocuments(), embedded ? QStringList() : QStringList{address});
        QCOMPARE(f.embeddedAddress, embedded ? address : QString());
        QVERIFY(!QFileInfo::exists(f.iniPath()));
    }

    void unreachableServerLeavesTheWindowUsable()
    {
        Fixture f;
        // No one listens on this port, so every connection attempt fails.
        f.bagc.setPort(FakeServer::unusedPort());
        Tgirisform form(f.bagc, f.sbilgi, f.settings);
        form.show();
        login(form, f, QStringLiteral("BAYI1"), QStringLiteral("GIZLI"));

        const QList<DialogCall> calls = f.dialogs.calls();
        // Twelve dialogs: eleven plain messages from the connection attempts, then the one error.
        QCOMPARE(calls.size(), 12);
        for (int i = 0; i < 11; ++i)
            QCOMPARE(calls[i].kind, DialogCall::Plain);
        QCOMPARE(calls.last().text, QStringLiteral("Bağlantı Kurulamadı !"));
        QCOMPARE(calls.last().msgKind, MsgKind::Error);
        QVERIFY(form.Button1->isEnabled());
        QVERIFY(!form.RxGIFAnimator1->isVisible());
        QVERIFY(!f.shell.terminated());

        // And a second try reaches the server once it is there.
        f.server.configure(f.bagc);
        f.answer(registeredUser());
        login(form, f, QStringLiteral("BAYI1"), QStringLiteral("GIZLI"));
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    void missingRecordIsAConnectionFailure()
    {
        Fixture f;
        // A null reply arrives over a working connection but holds no record. The single
        // connection-failure message shows it is handled like a failure, without the attempt
        // messages of a dead server.
        f.server.script(QStringLiteral("BuyukGetir"), {FakeServer::Answer::reply(WireValue::null())});
        Tgirisform form(f.bagc, f.sbilgi, f.settings);
        form.show();
        login(form, f, QStringLiteral("BAYI1"), QStringLiteral("GIZLI"));
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("Bağlantı Kurulamadı !")});
    }

    // Against the real server: a wrong password gets the record without name
    // and password, an unregistered workstation goes to the request form
    // without an update first, and the right login gets in.
    void loginAgainstTheRealServer_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("rightPassword");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("windows");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right login") << "WD-TEST0001" << true << QStringList{} << QStringList{} << true;
        QTest::newRow("wrong password")
            << "WD-TEST0001" << false
            << QStringList{QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !")} << QStringList{}
            << false;
        QTest::newRow("unknown machine")
            << "WD-NOT-REGISTERED" << true << QStringList{}
            << QStringList{"ravel::Tformistekyeni", "Ravel Otomotiv B2B İstek Formu",
                           "https://web.example:8443/formmailgonder.aspx?carino=0&kullanici= &id=WD-NOT-REGISTERED"}
            << false;
    }
    void loginAgainstTheRealServer()
    {
        QFETCH(QString, serial);
        QFETCH(bool, rightPassword);
        Fixture f;
        // The disk serial becomes the form's machine ID, as the check after construction confirms;
        // "WD-NOT-REGISTERED" is one the server never registered.
        f.ws.setDiskSerial(serial);
        m_realServer.configure(f.bagc);
        f.settings.serviceHost = f.bagc.hostName();
        // Asks the real server for WD-TEST0001's user and password, so the rows type credentials
        // the server really holds.
        const auto registered = m_realServer.login(QStringLiteral("WD-TEST0001"));
        Tgirisform form(f.bagc, f.sbilgi, f.settings);
        QCOMPARE(form.idsi, serial);
        form.show();
        login(form, f, registered.user, rightPassword ? registered.password : QStringLiteral("YANLIS"));
        QStringList messages;
        // Only Message dialogs are collected, which leaves the plain progress dialogs out of the
        // comparison.
        for (const DialogCall &call : f.dialogs.calls())
            if (call.kind == DialogCall::Message)
                messages << call.text;
        QTEST(messages, "messages");
        QTEST(f.modalWindows, "windows");
        QTEST(form.result() == QDialog::Accepted, "accepted");
        // The record shows the name and password only to the right login.
        QCOMPARE(f.sbilgi.ADI, rightPassword && f.sbilgi.Varmi ? registered.user : QString());
        QCOMPARE(f.sbilgi.SIFRE, rightPassword && f.sbilgi.Varmi ? registered.password : QString());
    }

    void cancelEndsTheProcess()
    {
        Fixture f;
        Tgirisform form(f.bagc, f.sbilgi, f.settings);
        form.show();
        // Button2 ends the process, which with throwing enabled raises ProcessTerminated out of
        // click(); catching it lets the recorded exit code be checked.
        try {
            form.Button2->click();
        } catch (const ProcessTerminated &) {
        }
        QCOMPARE(f.shell.terminations(), QList<int>{0});
    }
};

QTEST_MAIN(LoginTest)
#include "test_forms_login.moc"
