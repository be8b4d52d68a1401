// "Mail Gönder" and "Şifre Değiştirme İsteği" on their real widgets: the
// message body form, the warnings, the arguments as the server receives
// them, a send in flight and the failures against the fake server; both
// requests landing in the real ravel-appserver's outbox and, through it,
// in a real SMTP server.

#include "appserverprocess.h"
#include "fakeserver.h"
#include "fixedworkstation.h"
#include "scripteddialoghost.h"
#include "smtpsink.h"

#include "forms/mail/messagebody.h"
#include "forms/mail/tkullanicikayit.h"
#include "forms/mail/tmailform.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

using namespace ravel;
using test::FakeServer;
using Answer = FakeServer::Answer;

namespace {

// The fixed workstation's disk serial, which both forms send as the machine ID and first argument.
const QString kMachine = QStringLiteral("MAIL-PC");
// The one error text for any failed mail send; \r\n puts the second sentence on its own line.
const QString kFailed = QStringLiteral("Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !");

// Every field distinct, so that a value sent in the wrong place shows.
TMobilCariBilgisi registeredDetails()
{
    TMobilCariBilgisi c;
    c.CARIADI = QStringLiteral("ÖZ OTO LTD");
    c.ADRES1 = QStringLiteral("Sanayi Sitesi 4. Blok");
    c.ADRES2 = QStringLiteral("No: 12");
    c.ILCE = QStringLiteral("Bornova");
    c.SEHIR = QStringLiteral("İzmir");
    c.TEL1 = QStringLiteral("0232 111 22 33");
    // TEL2, EMAIL and SATICIMAIL appear in neither expected argument list, so their distinct
    // values would show if either form sent them.
    c.TEL2 = QStringLiteral("0232 999 99 99");
    c.FAX1 = QStringLiteral("0232 111 22 34");
    c.VERGIDAIRESI = QStringLiteral("Bornova VD");
    c.VERGINO = QStringLiteral("1234567890");
    c.YETKILI = QStringLiteral("Ali Öz");
    c.KULLANICIADI = QStringLiteral("OZOTO");
    c.SIFRE = QStringLiteral("gizli");
    c.MAIL = QStringLiteral("kullanici@oz.test");
    c.EMAIL = QStringLiteral("firma@oz.test");
    c.SATICIMAIL = QStringLiteral("temsilci@ravel.test");
    return c;
}

// Turns each argument into its text; a non-text argument becomes "<not text>", so a wrong wire
// type fails the comparison instead of being converted.
QStringList texts(const FakeServer::Request &r)
{
    QStringList out;
    for (const WireValue &v : r.params)
        out.append(v.kind == WireValue::Kind::String ? v.scalar.toString() : QStringLiteral("<not text>"));
    return out;
}

// Polls until the form is no longer sending, for at most 30 seconds; it returns false on timeout
// so the caller's QVERIFY fails.
bool waitForSend(const Tmailform &w)
{
    return QTest::qWaitFor([&] { return !w.sending(); }, 30000);
}

// A fake server, a main connection to it and the seams; the machine ID is kMachine.
struct FakeSetup {
    FixedWorkstation workstation;
    ScriptedDialogHost dialogs;
    FakeServer server;
    ServiceConnection main;
    TSonucBilgisi user;

    FakeSetup()
    {
        workstation.setDiskSerial(kMachine);
        server.configure(main);
        user.ADI = QStringLiteral("OZOTO");
        user.CariAdi = QStringLiteral("ÖZ OTO LTD");
        // Also the value Tkullanicikayit shows as _idsi and in lblid.
        user.BILGISAYARID = kMachine;
    }

    void answerDetails(const TMobilCariBilgisi &c = registeredDetails())
    {
        // One scripted reply to the details call, sent in wire form.
        server.script("MobilCariBilgisiGetir", {Answer::reply(WireValue::obj(Marshal(c)))});
    }

    // Opens the mail form without an owner on the fixture's main connection, shows it and fills
    // the subject and message boxes without typing.
    std::unique_ptr<Tmailform> mailForm(const QString &subject, const QString &message)
    {
        auto w = Tmailform::Ac(nullptr, main, user);
        w->show();
        w->baslik->setText(subject);
        w->konu->setPlainText(message);
        return w;
    }
};

// Fills all nine boxes that requestWarningsInOrder finds required, so Gönder gets past every
// warning to the server.
void fillRequest(Tkullanicikayit &w)
{
    w.firmaadi->setText(QStringLiteral("ÖZ OTO"));
    w.adres1->setText(QStringLiteral("Sanayi"));
    w.ilce->setText(QStringLiteral("Bornova"));
    w.sehir->setText(QStringLiteral("İzmir"));
    w.telefon->setText(QStringLiteral("0232"));
    w.yetkili->setText(QStringLiteral("Ali"));
    w.kullaniciadi->setText(QStringLiteral("YENIAD"));
    w.sifre->setText(QStringLiteral("yeni"));
    w.mail->setText(QStringLiteral("a@b.test"));
}

} // namespace

class MailFormsTest : public QObject {
    Q_OBJECT

private:
    // The listing of the real server's outbox, read from its database file.
    QString outbox(const QString &database) { return test::OutboxListing(database); }

private slots:
    // A send a case left running ends before the next case, its messages answered.
    void cleanup()
    {
        // A dialog host lives while the wait runs, so messages from a send left running by the
        // previous case are still answered.
        ScriptedDialogHost dialogs;
        // The test waits until the global thread pool has no active thread, which covers a send
        // still running there.
        QVERIFY(QTest::qWaitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 30000));
        // Runs the events already queued, so results posted by the ended send are handled before
        // the next case begins.
        QTest::qWait(0);
    }

    void messageBody_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("body");
        // Lines are joined by commas. A line with a blank, comma, double quote, control character,
        // or nothing at all is put in quotes.
        QTest::newRow("greeting and a line with a blank")
            << QStringList{"Merhaba", "Sipariş hakkında"} << "Merhaba,\"Sipariş hakkında\"";
        QTest::newRow("a comma") << QStringList{"a,b"} << "\"a,b\"";
        QTest::newRow("double quotes doubled")
            << QStringList{"Dedi ki \"evet\""} << "\"Dedi ki \"\"evet\"\"\"";
        QTest::newRow("a double quote alone is enough") << QStringList{"12\"lik"} << "\"12\"\"lik\"";
        QTest::newRow("a tab is a control character") << QStringList{"a\tb"} << "\"a\tb\"";
        // Letters outside ASCII are not special; only the characters listed above cause quoting.
        QTest::newRow("Turkish letters need nothing") << QStringList{"ÇĞİÖŞÜçğıöşü"} << "ÇĞİÖŞÜçğıöşü";
        QTest::newRow("one empty line") << QStringList{""} << "\"\"";
        QTest::newRow("no lines") << QStringList{} << "";
        // Traced through: "Bir" stays bare, the empty line adds nothing between two commas, "İki
        // üç" is quoted for its blank, and "Dört" stays bare, giving Bir,,"İki üç",Dört.
        QTest::newRow("several lines, one empty between")
            << QStringList{"Bir", "", "İki üç", "Dört"} << "Bir,,\"İki üç\",Dört";
        // Two empty lines give only the separator, while a single empty line gives a pair of
        // quotes.
        QTest::newRow("two empty lines") << QStringList{"", ""} << ",";
        QTest::newRow("surrounding blanks kept inside the quotes") << QStringList{" a "} << "\" a \"";
    }

    void messageBody()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, body);
        QCOMPARE(MessageBodyText(lines), body);
    }

    void messageLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("one line") << "abc" << QStringList{"abc"};
        // A final line break closes the last line instead of starting a new one, so "abc\n" yields
        // only "abc".
        QTest::newRow("a final break adds no line") << "abc\n" << QStringList{"abc"};
        QTest::newRow("one break is one empty line") << "\n" << QStringList{""};
        // "\n\n" yields two empty lines; the box shows a third, empty line after the last break.
        QTest::newRow("three empty lines as the box shows them") << "\n\n" << QStringList{"", ""};
        QTest::newRow("two lines") << "a\nb" << QStringList{"a", "b"};
        // \r\n counts as one break, so no \r is left in a line.
        QTest::newRow("Windows breaks") << "a\r\nb\r\n" << QStringList{"a", "b"};
    }

    void messageLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(MessageLines(text), lines);
    }

    void mailFormLayout()
    {
        QWidget owner;
        // Sizes the owner so that the centred form still fits on the offscreen screen.
        owner.setGeometry(20, 10, 720, 560);   // inside the offscreen screen
        owner.show();
        ServiceConnection main;
        TSonucBilgisi user;
        user.ADI = QStringLiteral("OZOTO");
        auto w = Tmailform::Ac(&owner, main, user);
        // The form gets its own connection, separate from main, and keeps a copy of the user
        // record.
        QVERIFY(w->con && w->con.get() != &main);
        QCOMPARE(w->Bilgim.ADI, user.ADI);
        QCOMPARE(w->windowTitle(), QStringLiteral("Mail Gönder"));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->size(), QSize(671, 451));
        // Centred on the owner; with odd sizes the centres can differ by up to two pixels.
        QVERIFY((w->geometry().center() - owner.geometry().center()).manhattanLength() <= 2);   // odd sizes round
        QCOMPARE(w->focusWidget(), w->baslik);
        QCOMPARE(w->baslik->width(), 560);
        QCOMPARE(w->konu->size(), QSize(560, 324));
        QCOMPARE(w->konu->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(w->konu->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(w->Gonder->text(), QStringLiteral("Gönder"));
        QCOMPARE(w->Kapat->text(), QStringLiteral("Kapat"));
        QVERIFY(w->Gonder->x() < w->Kapat->x());
        // Opening the form connects nothing; a connection is made only when Gönder is pressed.
        QVERIFY(!main.Connected() && !w->con->Connected());   // Ac calls nothing
        w->Kapat->click();
        QVERIFY(!w->isVisible());
    }

    void mailWarnings_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("focused");
        QTest::newRow("no subject") << "" << "Merhaba" << "Lütfen Başlık Giriniz !" << "baslik";
        QTest::newRow("subject of blanks") << "   " << "Merhaba" << "Lütfen Başlık Giriniz !" << "baslik";
        // With both boxes empty, only the subject warning appears, so the subject is checked
        // first.
        QTest::newRow("subject checked first") << "" << "" << "Lütfen Başlık Giriniz !" << "baslik";
        QTest::newRow("no message") << "Konu" << "" << "Lütfen Konu Giriniz !" << "konu";
        QTest::newRow("three empty lines") << "Konu" << "\n\n" << "Lütfen Konu Giriniz !" << "konu";
        // Blanks, tabs and line breaks alone count as no message.
        QTest::newRow("blanks and breaks") << "Konu" << "  \n\t\n " << "Lütfen Konu Giriniz !" << "konu";
    }

    void mailWarnings()
    {
        QFETCH(QString, subject);
        QFETCH(QString, message);
        QFETCH(QString, warning);
        QFETCH(QString, focused);
        FakeSetup f;
        auto w = f.mailForm(subject, message);
        w->Gonder->click();
        const QList<DialogCall> calls = f.dialogs.calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.at(0).text, warning);
        QCOMPARE(calls.at(0).msgKind, MsgKind::Warning);
        QCOMPARE(calls.at(0).buttons, QList<MsgButton>{MsgButton::Ok});
        // The warned box takes the focus with all of its text selected; the message box is checked
        // by the length of its selection.
        QCOMPARE(w->focusWidget()->objectName(), focused);
        if (focused == QLatin1String("baslik"))
            QCOMPARE(w->baslik->selectedText(), subject);
        else
            QCOMPARE(w->konu->textCursor().selectedText().size(), message.size());
        QVERIFY(!w->sending());
        QVERIFY(w->Gonder->isEnabled());
        // A warning stops the send before any connection is made.
        QCOMPARE(f.server.connectionCount(), 0);
    }

    // The 17 arguments in their order: machine ID, the subject untrimmed,
    // the registered details (not the user record), an empty cargo depot and
    // the message in its body form; the details are asked first on the
    // same connection.
    void mailArguments()
    {
        FakeSetup f;
        f.answerDetails();
        f.server.script("MailGonserCariNormal", {Answer::reply(WireValue::int32(1))});
        // Changes the user record's firm name, so a CariAdi taken from it instead of from the
        // details would show in the arguments.
        f.user.CariAdi = QStringLiteral("KAYITTAKİ DEĞİL");
        // The subject's surrounding blanks must reach the server untrimmed; the final break in the
        // message adds no line.
        auto w = f.mailForm(QStringLiteral("  Sipariş  "), QStringLiteral("Merhaba\nSipariş hakkında\n"));
        w->Gonder->click();
        // Right after the click the send is in flight and Gönder is disabled; the send finishes in
        // the background.
        QVERIFY(w->sending());
        QVERIFY(!w->Gonder->isEnabled());
        QVERIFY(waitForSend(*w));

        const QList<FakeServer::Request> requests = f.server.requests();
        QCOMPARE(requests.size(), 2);
        const FakeServer::Request &details = requests.at(0);
        QCOMPARE(details.method, QStringLiteral("MobilCariBilgisiGetir"));
        // The details call carries an Int32 0 and then the machine ID.
        QCOMPARE(details.params.size(), 2);
        QCOMPARE(details.params.at(0).kind, WireValue::Kind::Int32);
        QCOMPARE(details.params.at(0).scalar.toInt(), 0);
        QCOMPARE(details.params.at(1).scalar.toString(), kMachine);
        const FakeServer::Request &mail = requests.at(1);
        QCOMPARE(mail.method, QStringLiteral("MailGonserCariNormal"));
        // The mail goes over the same connection that fetched the details.
        QCOMPARE(mail.connection, details.connection);
        const TMobilCariBilgisi c = registeredDetails();
        // Seventeen texts: TEL2 is left out, and the second-to-last one, the cargo depot, is
        // always empty in this form.
        const QStringList expected{kMachine, "  Sipariş  ", c.CARIADI, c.ADRES1, c.ADRES2, c.ILCE, c.SEHIR,
                                   c.TEL1, c.FAX1, c.VERGIDAIRESI, c.VERGINO, c.YETKILI, c.KULLANICIADI,
                                   c.SIFRE, c.MAIL, "", "Merhaba,\"Sipariş hakkında\""};
        QCOMPARE(texts(mail), expected);

        QCOMPARE(f.dialogs.count(), 1);
        QCOMPARE(f.dialogs.last().text, QStringLiteral("Mail Gönderildi !"));
        QCOMPARE(f.dialogs.last().msgKind, MsgKind::Information);
        QVERIFY(w->Gonder->isEnabled());
        QVERIFY(w->isVisible());
        // Both the form's connection and main are closed after the send.
        QVERIFY(!w->con->Connected());
        QVERIFY(!f.main.Connected());

        // The form stays and sends again with what the boxes hold then.
        w->baslik->setText(QStringLiteral("İkinci"));
        w->Gonder->click();
        QVERIFY(waitForSend(*w));
        const QList<FakeServer::Request> again = f.server.requestsFor("MailGonserCariNormal");
        QCOMPARE(again.size(), 2);
        QCOMPARE(again.at(1).params.at(1).scalar.toString(), QStringLiteral("İkinci"));
        QCOMPARE(f.dialogs.last().text, QStringLiteral("Mail Gönderildi !"));
    }

    void mailFailures_data()
    {
        QTest::addColumn<QString>("fault");
        // Four faults: the details call refused, a null details reply, the mail call refused, and
        // the connection closed during the mail call.
        QTest::newRow("details refused") << "details";
        QTest::newRow("no details") << "null";
        QTest::newRow("mail refused") << "mail";
        QTest::newRow("connection lost") << "close";
    }

    // Every failure of the calls gives the one error message; "Gönder"
    // comes back and the form stays.
    void mailFailures()
    {
        QFETCH(QString, fault);
        FakeSetup f;
        if (fault == QLatin1String("details"))
            f.server.script("MobilCariBilgisiGetir", {Answer::serverError("Başka bir bilgisayarın bilgisi")});
        else if (fault == QLatin1String("null"))
            f.server.script("MobilCariBilgisiGetir", {Answer::reply(WireValue::null())});
        else
            f.answerDetails();
        if (fault == QLatin1String("mail"))
            f.server.script("MailGonserCariNormal", {Answer::serverError("Mail başlığı boş olamaz.")});
        else if (fault == QLatin1String("close"))
            f.server.script("MailGonserCariNormal", {Answer::closeMidCall()});
        auto w = f.mailForm(QStringLiteral("Konu"), QStringLiteral("Metin"));
        w->Gonder->click();
        QVERIFY(waitForSend(*w));
        QCOMPARE(f.dialogs.count(), 1);
        QCOMPARE(f.dialogs.last().text, kFailed);
        QCOMPARE(f.dialogs.last().msgKind, MsgKind::Error);
        QVERIFY(w->Gonder->isEnabled());
        QVERIFY(w->isVisible());
        // When the details fail, the mail call is never made; the other faults reach it exactly
        // once.
        QCOMPARE(f.server.requestsFor("MailGonserCariNormal").size(),
                 fault == QLatin1String("details") || fault == QLatin1String("null") ? 0 : 1);
    }

    // A dead server: each attempt's message, the final one, then the failure.
    void mailDeadServer()
    {
        FakeSetup f;
        // A port no one listens on, so every connection attempt fails.
        f.main.setPort(FakeServer::unusedPort());
        auto w = f.mailForm(QStringLiteral("Konu"), QStringLiteral("Metin"));
        w->Gonder->click();
        QVERIFY(waitForSend(*w));
        const QList<DialogCall> calls = f.dialogs.calls();
        // Thirteen dialogs: eleven plain attempt messages, the message after the last attempt, and
        // then kFailed.
        QCOMPARE(calls.size(), 13);
        for (int i = 0; i < 11; ++i)
            QCOMPARE(calls.at(i).kind, DialogCall::Plain);
        QCOMPARE(calls.at(11).text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        QCOMPARE(calls.at(12).text, kFailed);
        QCOMPARE(calls.at(12).msgKind, MsgKind::Error);
        QVERIFY(w->Gonder->isEnabled());
    }

    // While the server keeps silent nothing closes the form or sends twice;
    // once the send has failed "Kapat" closes it again.
    void nothingClosesDuringASend()
    {
        FakeSetup f;
        // The fake server takes the details call but never answers it.
        f.server.script("MobilCariBilgisiGetir", {Answer::silent()});
        // Gives up after 1.5 seconds of silence, so the send ends by itself in a failure.
        f.main.setReadTimeoutMs(1500);
        auto w = f.mailForm(QStringLiteral("Konu"), QStringLiteral("Metin"));
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->Gonder->click();
        // The send is surely in flight only once the details call has reached the server.
        QVERIFY(QTest::qWaitFor([&] { return !f.server.requestsFor("MobilCariBilgisiGetir").isEmpty(); }, 5000));
        QVERIFY(w->sending());
        QVERIFY(!w->Gonder->isEnabled());

        w->Kapat->click();
        QVERIFY(w->isVisible());
        QTest::keyClick(w->konu, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
        // close() returns false because the close is refused while sending.
        QVERIFY(!w->close());   // the window's close button
        QVERIFY(w->isVisible());
        // Calling the handler directly during a send shows no dialog and sends nothing more, as
        // the single details call below confirms.
        w->GonderClick();
        QCOMPARE(f.dialogs.count(), 0);

        QVERIFY(waitForSend(*w));
        QCOMPARE(f.server.requestsFor("MobilCariBilgisiGetir").size(), 1);
        QCOMPARE(f.dialogs.count(), 1);
        QCOMPARE(f.dialogs.last().text, kFailed);
        QVERIFY(w->isVisible());
        QVERIFY(w->Gonder->isEnabled());
        w->Kapat->click();
        QVERIFY(!w->isVisible());
        // Closing with Kapat leaves the result as Rejected.
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }

    void requestFormOpening()
    {
        FakeSetup f;
        f.answerDetails();
        QWidget owner;
        owner.setGeometry(20, 10, 720, 560);   // inside the offscreen screen
        owner.show();
        // Ac fetches the details while opening, so the boxes are filled and the one call is made
        // before the form is shown.
        auto w = Tkullanicikayit::Ac(&owner, f.main, f.user);
        QCOMPARE(w->windowTitle(), QStringLiteral("Şifre Değiştirme İsteği"));
        QCOMPARE(w->_idsi, kMachine);
        QCOMPARE(w->lblid->text(), QStringLiteral("Bilgisayar ID: MAIL-PC"));
        QVERIFY(w->con && w->con.get() != &f.main);
        QCOMPARE(w->Bilgim.ADI, f.user.ADI);
        const TMobilCariBilgisi c = registeredDetails();
        // Firm and user name from the user record, the rest from the details.
        const QList<std::pair<QLineEdit *, QString>> filled{
            {w->firmaadi, f.user.CariAdi}, {w->adres1, c.ADRES1}, {w->adres2, c.ADRES2},
            {w->ilce, c.ILCE}, {w->sehir, c.SEHIR}, {w->telefon, c.TEL1}, {w->fax, c.FAX1},
            {w->vd, c.VERGIDAIRESI}, {w->vn, c.VERGINO}, {w->yetkili, QString()},
            {w->kullaniciadi, f.user.ADI}, {w->sifre, QString()}, {w->mail, QString()},
            {w->kargoambar, QString()}};
        for (const auto &[box, text] : filled)
            QVERIFY2(box->text() == text, qPrintable(box->objectName()));
        // The password box shows its text instead of masking it.
        QCOMPARE(w->sifre->echoMode(), QLineEdit::Normal);
        const QList<FakeServer::Request> requests = f.server.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).params.at(0).scalar.toInt(), 0);
        QCOMPARE(requests.at(0).params.at(1).scalar.toString(), kMachine);
        QVERIFY(!w->con->Connected());
        QCOMPARE(f.dialogs.count(), 0);

        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->size(), QSize(705, 514));
        QVERIFY((w->geometry().center() - owner.geometry().center()).manhattanLength() <= 2);   // odd sizes round
        // Both section headings must exist as labels centred horizontally.
        for (const char *title : {"Firma Bilgileri", "Kullanıcı Bilgileri"}) {
            bool found = false;
            for (const QLabel *l : w->findChildren<QLabel *>())
                found = found || (l->text() == QString::fromUtf8(title) && (l->alignment() & Qt::AlignHCenter));
            QVERIFY2(found, title);
        }
        w->Kapat->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }

    // Without a connection the address boxes stay empty after the retrying
    // open's messages; a refused call is reported and the form opens anyway.
    void requestFormOpeningFailures_data()
    {
        QTest::addColumn<bool>("dead");
        QTest::newRow("dead server") << true;
        QTest::newRow("details refused") << false;
    }

    void requestFormOpeningFailures()
    {
        QFETCH(bool, dead);
        FakeSetup f;
        if (dead)
            f.main.setPort(FakeServer::unusedPort());
        else
            f.server.script("MobilCariBilgisiGetir", {Answer::serverError("Kayıtsız bilgisayar")});
        auto w = Tkullanicikayit::Ac(nullptr, f.main, f.user);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Şifre Değiştirme İsteği"));
        QCOMPARE(w->firmaadi->text(), f.user.CariAdi);
        QCOMPARE(w->kullaniciadi->text(), f.user.ADI);
        for (QLineEdit *box : {w->adres1, w->adres2, w->ilce, w->sehir, w->telefon, w->fax, w->vd, w->vn})
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        const QList<DialogCall> calls = f.dialogs.calls();
        if (dead) {
            // Twelve dialogs: eleven plain attempt messages and the final connection message, with
            // no further error after it.
            QCOMPARE(calls.size(), 12);
            QCOMPARE(calls.last().text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        } else {
            QCOMPARE(calls.size(), 1);
            // A refused call shows the server's own text in an error, and the form still opens
            // with what the user record gives.
            QVERIFY(calls.last().text.contains(QStringLiteral("Kayıtsız bilgisayar")));
            QCOMPARE(calls.last().msgKind, MsgKind::Error);
        }
    }

    // From an empty form each "Gönder" names the first required box still
    // empty (blanks count as empty), selects and focuses it; the optional
    // boxes may stay empty.
    void requestWarningsInOrder()
    {
        FakeSetup f;
        // A null details reply leaves the address boxes empty; every box is then cleared so that
        // each required one starts empty.
        f.server.script("MobilCariBilgisiGetir", {Answer::reply(WireValue::null())});
        f.server.script("MailGonserCari", {Answer::reply(WireValue::int32(1))});
        auto w = Tkullanicikayit::Ac(nullptr, f.main, f.user);
        w->show();
        for (QLineEdit *box : w->findChildren<QLineEdit *>())
            box->clear();
        const QList<std::pair<QLineEdit *, QString>> required{
            {w->firmaadi, "Firma Adı boş olamaz !"},  {w->adres1, "Adres boş olamaz !"},
            {w->ilce, "İlçe Adı boş olamaz !"},        {w->sehir, "Şehir Adı boş olamaz !"},
            {w->telefon, "Telefon  boş olamaz !"},     {w->yetkili, "Yetkili  boş olamaz !"},
            {w->kullaniciadi, "Kullanıcı  boş olamaz !"}, {w->sifre, "Şifre  boş olamaz !"},
            {w->mail, "Mail  boş olamaz !"}};
        for (const auto &[box, warning] : required) {
            // Two blanks count as empty: the warning names this box, focuses it and selects the
            // blanks. It is then filled with "x" so that the next click moves on to the next box.
            box->setText(QStringLiteral("  "));
            f.dialogs.clear();
            w->Gonder->click();
            QCOMPARE(f.dialogs.count(), 1);
            QCOMPARE(f.dialogs.last().text, warning);
            QCOMPARE(f.dialogs.last().msgKind, MsgKind::Warning);
            QCOMPARE(w->focusWidget(), box);
            QCOMPARE(box->selectedText(), QStringLiteral("  "));
            box->setText(QStringLiteral("x"));
        }
        // No request is made while any warning appears; the optional boxes (second address line,
        // fax, tax office and number, cargo) stay empty through the final send.
        QCOMPARE(f.server.requestsFor("MailGonserCari").size(), 0);
        f.dialogs.clear();
        w->Gonder->click();
        // The request is checked right after the click with no wait, because this form's send has
        // finished by the time click returns.
        QCOMPARE(f.server.requestsFor("MailGonserCari").size(), 1);
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("İsteğiniz Gönderildi!")});
        QCOMPARE(f.dialogs.last().msgKind, MsgKind::Information);
        QVERIFY(w->isVisible());
    }

    // The 16 arguments in their order, every box as typed.
    void requestArguments()
    {
        FakeSetup f;
        f.answerDetails();
        f.server.script("MailGonserCari", {Answer::reply(WireValue::int32(1))});
        auto w = Tkullanicikayit::Ac(nullptr, f.main, f.user);
        w->show();
        // Surrounding blanks stay in every box's argument, just as typed.
        w->firmaadi->setText(QStringLiteral(" ÖZ OTO "));
        w->yetkili->setText(QStringLiteral("Ali Öz "));
        w->kullaniciadi->setText(QStringLiteral("YENIAD"));
        w->sifre->setText(QStringLiteral(" yeni şifre "));
        w->mail->setText(QStringLiteral("yeni@oz.test"));
        w->kargoambar->setText(QStringLiteral("Aras Bornova"));
        // The emptied fax box is sent as an empty ninth argument.
        w->fax->clear();
        w->Gonder->click();
        const QList<FakeServer::Request> sent = f.server.requestsFor("MailGonserCari");
        QCOMPARE(sent.size(), 1);
        const TMobilCariBilgisi c = registeredDetails();
        // Sixteen texts: the machine ID, the fixed form title as subject, then the boxes in order,
        // ending with the cargo depot.
        const QStringList expected{kMachine, "Şifre Değiştirme İsteği", " ÖZ OTO ", c.ADRES1, c.ADRES2, c.ILCE,
                                   c.SEHIR, c.TEL1, "", c.VERGIDAIRESI, c.VERGINO, "Ali Öz ", "YENIAD",
                                   " yeni şifre ", "yeni@oz.test", "Aras Bornova"};
        QCOMPARE(texts(sent.at(0)), expected);
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("İsteğiniz Gönderildi!")});
        QVERIFY(!w->con->Connected());
    }

    // A refused request is reported with the server's message, a dead
    // server after the retrying open's messages; neither claims success.
    void requestFailures()
    {
        FakeSetup f;
        f.answerDetails();
        f.server.script("MailGonserCari", {Answer::serverError("Şifre boş olamaz.")});
        auto w = Tkullanicikayit::Ac(nullptr, f.main, f.user);
        fillRequest(*w);
        w->Gonder->click();
        QCOMPARE(f.dialogs.count(), 1);
        QVERIFY(f.dialogs.last().text.contains(QStringLiteral("Şifre boş olamaz.")));
        QCOMPARE(f.dialogs.last().msgKind, MsgKind::Error);
        QVERIFY(!w->con->Connected());

        f.dialogs.clear();
        // The form sends over its own connection, so pointing that connection at a dead port makes
        // the second send fail, while main is left unchanged.
        w->con->setPort(FakeServer::unusedPort());
        w->Gonder->click();
        const QList<DialogCall> calls = f.dialogs.calls();
        // Twelve dialogs: eleven plain attempt messages and the connection message; no success
        // message follows.
        QCOMPARE(calls.size(), 12);
        QCOMPARE(calls.last().text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        QVERIFY(!f.dialogs.texts().contains(QStringLiteral("İsteğiniz Gönderildi!")));
    }

    // Both forms against the real server: the details come from the
    // workstation's registration, both requests land in the outbox and the
    // server delivers them to an SMTP server.
    void realServerOutbox()
    {
        // The temporary directory holds the server's database and the SMTP sink's mail, and both
        // go away with it.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString database = dir.filePath(QStringLiteral("mail.db"));
        test::SmtpSink sink(dir.filePath(QStringLiteral("maildir")));
        QString error;
        QVERIFY2(sink.start(&error), qPrintable(error));
        test::AppServerProcess server;
        server.setDatabase(database);
        // Registers the mail machine with the server and points its delivery at the sink on this
        // host with a retry maximum of 1.
        QVERIFY2(server.start({QStringLiteral("--register-machine"), kMachine + QStringLiteral(":0"),
                               QStringLiteral("--smtp"), QStringLiteral("127.0.0.1:%1").arg(sink.port()),
                               QStringLiteral("--smtp-retry-max"), QStringLiteral("1")},
                              &error),
                 qPrintable(error));
        FixedWorkstation workstation;
        workstation.setDiskSerial(kMachine);
        ScriptedDialogHost dialogs;
        ServiceConnection main;
        server.configure(main, kMachine);
        TSonucBilgisi user;
        {
            // Fetches the real record over a separate logged-in connection that closes at the end
            // of the block, so main starts without an open connection.
            auto c = test::loggedIn(server, kMachine);
            TServerMethods1Client client(*c);
            user = *client.BuyukGetir(kMachine);
        }

        auto mail = Tmailform::Ac(nullptr, main, user);
        mail->show();
        // The leading blank survives into the outbox, which is why the listing shows two spaces
        // after "Konu:".
        mail->baslik->setText(QStringLiteral(" Fren balatası "));
        mail->konu->setPlainText(QStringLiteral("Merhaba\nSipariş hakkında"));
        mail->Gonder->click();
        QVERIFY(waitForSend(*mail));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Mail Gönderildi !")});

        dialogs.clear();
        auto request = Tkullanicikayit::Ac(nullptr, main, user);
        // Opening without any dialog means the details call succeeded, which the filled address
        // boxes confirm.
        QCOMPARE(dialogs.count(), 0);
        QVERIFY(!request->adres1->text().isEmpty());
        QVERIFY(!request->sehir->text().isEmpty());
        QCOMPARE(request->firmaadi->text(), user.CariAdi);
        request->yetkili->setText(QStringLiteral("Ali Öz"));
        request->kullaniciadi->setText(QStringLiteral("YENIAD"));
        request->sifre->setText(QStringLiteral("YENISIFRE"));
        request->mail->setText(QStringLiteral("yeni@oz.test"));
        request->Gonder->click();
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("İsteğiniz Gönderildi!")});

        const QString listed = outbox(database);
        QVERIFY2(listed.contains(QStringLiteral("MailGonserCariNormal")), qPrintable(listed));
        QVERIFY2(listed.contains(QStringLiteral("Konu:  Fren balatası ")), qPrintable(listed));
        QVERIFY2(listed.contains(QStringLiteral("Mesaj: Merhaba,\"Sipariş hakkında\"")), qPrintable(listed));
        // The trailing blank keeps this check from matching "MailGonserCariNormal".
        QVERIFY(listed.contains(QStringLiteral("MailGonserCari ")));
        QVERIFY(listed.contains(QStringLiteral("Kullanıcı Adı: YENIAD")));
        QVERIFY(listed.contains(QStringLiteral("machine=") + kMachine));
        QVERIFY(listed.contains(user.CariAdi));

        // Delivered: the sink's own parser reads both mails back.
        QJsonObject mailed, requested;
        // Delivery happens after the send returns, so the loop polls the sink until it has one
        // mail matching each subject, for up to 30 seconds.
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const QJsonValue &v : sink.messages()) {
                    const QJsonObject m = v.toObject();
                    const QString subject = m.value(QStringLiteral("subject")).toString();
                    if (subject.contains(QStringLiteral("Fren balatası")))
                        mailed = m;
                    else if (subject.contains(QStringLiteral("Şifre Değiştirme İsteği")))
                        requested = m;
                }
                return !mailed.isEmpty() && !requested.isEmpty();
            },
            30000));
        const QString body = mailed.value(QStringLiteral("body")).toString();
        QVERIFY2(body.contains(QStringLiteral("Mesaj: Merhaba,\"Sipariş hakkında\"")), qPrintable(body));
        QVERIFY2(body.contains(user.CariAdi), qPrintable(body));
        QVERIFY(requested.value(QStringLiteral("body")).toString().contains(QStringLiteral("Kullanıcı Adı: YENIAD")));
    }
};

QTEST_MAIN(MailFormsTest)
#include "test_forms_mail.moc"
