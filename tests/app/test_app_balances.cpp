// "Bakiye Siparişler" on the real widgets: the "Bakiyeler" tab and the
// stock list's "Sipariş Bakiyeleriniz" against the real ravel-appserver
// (load, footer, change and delete of a balance), the argument tables of
// the three change calls and the server's and the connection's faults
// against the fake server, the opener rules per customer type and the
// figures of the two small dialogs.

#include "app/balancespage.h"
#include "app/tform1.h"

#include "demosession.h"
#include "named.h"

#include "fakeserver.h"
#include "fixedworkstation.h"
#include "scripteddialoghost.h"
#include "turkishlocale.h"

#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "controls/namedmenu.h"
#include "forms/balances/tbakiyedegistir.h"
#include "forms/balances/tbakiyesiparisler.h"
#include "forms/balances/tfiyatdegistir.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"
#include "service/transferrecords.h"
#include "utils/formats.h"

#include <QAction>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <cmath>

using namespace ravel;
using test::FakeServer;
using test::named;
using Answer = FakeServer::Answer;

namespace {

// Reads the shown text of the label child with the given object name, so every figure check
// compares against the widget's own formatted string.
QString text(const QObject *w, const char *label)
{
    return named<QLabel>(w, label)->text();
}

// Looks for a balance line by its STOKHAR_NO rather than by row position, because a reload can put
// the lines in a different order.
int rowOf(const MemTable &t, int siparisSirano)
{
    // Scans rows in order, so if a number occurs twice the first matching row wins.
    for (int r = 0; r < t.recordCount(); ++r)
        if (t.value(r, "STOKHAR_NO").toInt() == siparisSirano)
            return r;
    // -1 means no line has that number; the delete test relies on this to show the line is gone
    // from both the widget and the server.
    return -1;
}

// Rounds to two decimals with std::round, which rounds halves away from zero: 2000.456 becomes
// 200045.6, then 200046, then 2000.46.
double cents(double v)
{
    return std::round(v * 100) / 100;
}

// One balance line as the server sends it: MIKTAR 10, KALAN 4.
std::shared_ptr<MemTable> oneLine()
{
    // The fields are added in three groups (integers, strings, floats), and appendRow takes its
    // values in that same order.
    auto t = std::make_shared<MemTable>();
    for (const char *f : {"IDNO", "STOK_STOKNO", "SIRANO", "STOKHAR_NO", "DURUM"})
        t->addField(QString::fromLatin1(f), FieldType::Integer);
    for (const char *f : {"VERILISTARIHI", "BARKOD", "ACIKLAMA", "FINISHKOD", "MARKA", "MODEL", "ELDEKI"})
        t->addField(QString::fromLatin1(f), FieldType::String);
    for (const char *f : {"MIKTAR", "KALAN", "TESLIMEDILEN", "BIRIMFIYAT", "INDIRIMORANI1", "TUTAR", "INDIRIMTUTAR"})
        t->addField(QString::fromLatin1(f), FieldType::Float);
    // By that order the line is IDNO 44, STOK_STOKNO 77, SIRANO 5, STOKHAR_NO 901, DURUM 1, MIKTAR
    // 10, KALAN 4, TESLIMEDILEN 6, BIRIMFIYAT 200, INDIRIMORANI1 10, TUTAR 2000, INDIRIMTUTAR 200.
    // argumentTables expects exactly these numbers.
    t->appendRow({44, 77, 5, 901, 1, "01.02.2024", "ARM.1", "FREN DİSKİ", "F-1", "ARMADA", "DOBLO", "Var",
                  10.0, 4.0, 6.0, 200.0, 10.0, 2000.0, 200.0});
    // The table is opened only after its fields and its row are in place.
    t->open();
    return t;
}

// Builds the answer to SiparisAytintisiDip: a marshalled footer record with the given status and a
// fixed message.
WireValue footerOf(const QString &durumu)
{
    TSiparisDipAyrinti dip;
    dip.Durumu = durumu;
    dip.SizinMesaj = QStringLiteral("acil");
    return WireValue::obj(Marshal(dip));
}

// The window on a connection to the fake server, loaded with oneLine().
struct FakeFixture {
    // Each fixture brings its own workstation and dialog host, so no scripted answer leaks from
    // one test into the next.
    FixedWorkstation ws;
    ScriptedDialogHost dialogs;
    FakeServer server;
    ServiceConnection bagim;
    TSonucBilgisi bilgi;
    std::unique_ptr<Tbakiyesiparisler> window;

    // The order matters: the connection is pointed at the fake server, the answers are scripted,
    // and only then is the window built and loaded.
    explicit FakeFixture(int musteriTipi = 0)
    {
        // Points bagim at the fake server.
        server.configure(bagim);
        // Keeps any failed connect attempt short.
        bagim.setConnectTimeoutMs(300);
        bilgi.CARINO = 53;
        bilgi.MusteriTipi = musteriTipi;
        // Both scripts must be in place before BakiyeAlalim, because the load asks for the lines
        // and then for the footer of the first line's order.
        server.script("BakiyelerVer2", {Answer::reply(WireValue::reader(oneLine()))});
        server.script("SiparisAytintisiDip", {Answer::reply(footerOf(QStringLiteral("Onaylandı")))});
        window = std::make_unique<Tbakiyesiparisler>(bagim, bilgi);
        // Sets up the columns and entries for the given customer type, as the modal opener does.
        SetUpBalances(*window, musteriTipi, BalancesOpener::Modal);
        window->resize(1300, 700);
        window->show();
        // Runs the first load, so BakiyelerVer2 already has one request before any test step
        // starts.
        window->BakiyeAlalim();
    }
    // Finds a popbakiye entry by its object name.
    QAction *entry(const char *name) const { return MenuAction(named<QMenu>(window.get(), "popbakiye"), name); }
    // The arguments of the one call of a method, by position after k.
    QList<QVariant> argsOf(const char *method) const
    {
        // Returns an empty list unless the method was called exactly once, so a missing or
        // repeated call makes the comparison fail.
        const auto calls = server.requestsFor(QString::fromLatin1(method));
        if (calls.size() != 1)
            return {};
        QList<QVariant> out;
        // Starts at 1 to skip parameter 0; argumentTables reads that parameter separately as the
        // marshalled user record.
        for (qsizetype i = 1; i < calls.first().params.size(); ++i)
            out << calls.first().params.at(i).scalar;
        return out;
    }
};

// What one column and one entry are after an opener's set-up.
struct Visibility {
    bool shown, offered;
};
// The column is found by its field name, and that index is passed to both queries.
Visibility columnOf(const Tbakiyesiparisler &w, const char *field)
{
    const int c = w.grid()->findColumn(QString::fromLatin1(field));
    return {w.grid()->isColumnShown(c), w.grid()->isColumnOffered(c)};
}

} // namespace

// The class declares member fields followed by test slots. The tests that use the real server
// share its state: the change and delete tests alter the demo account's lines.
class BalancesTest : public QObject {
    Q_OBJECT

private:
    // The members that follow are references into m_demo. They are valid only because m_demo is
    // declared, and therefore built, before them.
    test::DemoSession m_demo;
    const test::AppServerProcess &m_server = m_demo.server;
    const TSonucBilgisi &m_me = m_demo.user;

    // Reads the account's lines over a fresh, separately logged-in connection, so expected values
    // never come from the widgets under test.
    MemTable serverBalances()
    {
        auto c = test::loggedIn(m_server, m_demo.machine);
        c->Open();
        TServerMethods1Client client(*c);
        MemTable t;
        t.copyFromReader(*client.BakiyelerVer2(m_me.CARINO));
        return t;
    }

    // The main window signed in as the demo user, its service at port.
    std::unique_ptr<TForm1> mainWindow(quint16 port)
    {
        // The port parameter lets a test use the real server or a port where nothing listens.
        auto form = std::make_unique<TForm1>(test::clientOptionsFor(port));
        m_demo.signIn(*form);
        // A short timeout keeps the unreachable-server test from waiting long on each attempt.
        form->bagc.setConnectTimeoutMs(300);
        return form;
    }

    // Changing the current page is what shows or hides the balances page, which loads its window
    // or drops it.
    static void showTab(TForm1 &form, const char *page)
    {
        auto *tabs = named<BadgeTabWidget>(&form, "sayfalar");
        tabs->setCurrentWidget(named(&form, page));
    }

private slots:
    void initTestCase()
    {
        // The expected texts use comma decimals and dot grouping, such as "0,00" and "1.234,50",
        // so the Turkish locale is required.
        test::RequireTurkishLocale();
        FixedWorkstation ws;
        QString error;
        QVERIFY2(m_demo.start(0, &error), qPrintable(error));
        // Later tests change one line and delete another on this shared account, so it must start
        // with several lines.
        QVERIFY2(serverBalances().recordCount() >= 3, "the demo account has open balances");
    }

    // The tab loads on every showing, with the totals of the lines and the
    // footer of the first line's order, and drops the window on hiding.
    void tabShowsTheAccountsBalances()
    {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        auto form = mainWindow(m_server.port());
        auto *page = named<BalancesPage>(form.get(), "sTabbakiyeler");
        // No window exists until the tab is first shown.
        QVERIFY(!page->benimbakiyesiparisler());
        showTab(*form, "sTabbakiyeler");
        Tbakiyesiparisler *w = page->benimbakiyesiparisler();
        QVERIFY(w);
        QCOMPARE(dialogs.count(), 0);
        QVERIFY(w->isVisible());
        QVERIFY(w->grid()->isVisible());
        // When embedded in the tab, the close button stays hidden.
        QVERIFY(!named<QPushButton>(w, "bakiyekapat")->isVisible());
        // The embedded window brings no second widget of a main-window name.
        for (const char *name : {"cxGrid1DBTableView1", "lbltoplam", "lblvergi", "ExcelKaydet"})
            QVERIFY2(form->findChildren<QObject *>(QString::fromLatin1(name)).size() == 1, name);

        const MemTable expected = serverBalances();
        QCOMPARE(w->bakiyesepet().recordCount(), expected.recordCount());
        double tutar = 0, indirim = 0;
        for (int r = 0; r < expected.recordCount(); ++r) {
            tutar += expected.value(r, "TUTAR").toDouble();
            indirim += expected.value(r, "INDIRIMTUTAR").toDouble();
        }
        // The net is taken from the two totals after each is rounded to cents, and VAT at 20% is
        // rounded again: 2000 and 200 give 1800, then 2160.
        const double net = cents(tutar) - cents(indirim);
        QCOMPARE(text(w, "bakiyetoplam"), FormatFloat("#,###,##0.00", tutar));
        QCOMPARE(text(w, "bakiyeindirim"), FormatFloat("#,###,##0.00", indirim));
        QCOMPARE(text(w, "bakiyeara"), FormatFloat("#,###,##0.00", net));
        // The grand total's pattern has two required integer digits, so zero shows as "00,00" and
        // five as "05,00".
        QCOMPARE(text(w, "bakiyegenel"), FormatFloat("#,###,##00.00", cents(net * 1.2)));
        // The footer of the date column counts the lines.
        QCOMPARE(w->grid()->footerText(w->grid()->findColumn("VERILISTARIHI")),
                 QString::number(expected.recordCount()));

        // The footer follows the focused line's order.
        auto c = test::loggedIn(m_server, m_demo.machine);
        c->Open();
        TServerMethods1Client client(*c);
        const int last = w->bakiyesepet().recordCount() - 1;
        const TSiparisDipAyrinti dip =
            *client.SiparisAytintisiDip(0, w->bakiyesepet().value(last, "IDNO").toInt());
        w->grid()->setFocusedRow(last);
        QCOMPARE(text(w, "lbldurum"), dip.Durumu);
        QCOMPARE(named<QPlainTextEdit>(w, "sizinmesaj")->toPlainText(), dip.SizinMesaj);
        // After loading, the main connection is not left open.
        QVERIFY(!form->bagc.Connected());

        // Switching away drops the window, and showing the tab again builds a new one.
        showTab(*form, "sstoklistesi");
        QVERIFY(!page->benimbakiyesiparisler());
        showTab(*form, "sTabbakiyeler");
        QVERIFY(page->benimbakiyesiparisler());
        QCOMPARE(dialogs.count(), 0);
    }

    // "Bakiye Değiştir" to 3: the question with "Evet" preselected, the
    // dialog with the line's figures, the reloaded list and the server
    // both showing 3, then "Bakiye Değiştirildi !".
    void changeBalanceToThree()
    {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        auto form = mainWindow(m_server.port());
        showTab(*form, "sTabbakiyeler");
        Tbakiyesiparisler *w = named<BalancesPage>(form.get(), "sTabbakiyeler")->benimbakiyesiparisler();
        // Picks the first line whose balance is not already 3, so the change can be seen. The
        // check below fails if every line is 3.
        int row = 0;
        while (row < w->bakiyesepet().recordCount() && w->bakiyesepet().value(row, "KALAN").toDouble() == 3)
            ++row;
        QVERIFY(row < w->bakiyesepet().recordCount());
        const int line = w->bakiyesepet().value(row, "STOKHAR_NO").toInt();
        // ShortNumberText is the form the dialog's lbleski label uses for the old balance.
        const QString oldBalance = ShortNumberText(w->bakiyesepet().value(row, "KALAN").toDouble());
        w->grid()->setFocusedRow(row);

        QString shownOld;
        // Answers the confirmation question with Yes.
        dialogs.pushAnswer(mrYes);
        // The hook intercepts every modal dialog. It returns 0 for any dialog it does not handle;
        // for the quantity dialog it types 3 and presses Return, then reports the dialog's own
        // result.
        dialogs.setModalHook([&](QObject *o) {
            auto *d = qobject_cast<Tbakiyedegistir *>(o);
            if (!d)
                return 0;
            d->show();
            shownOld = named<QLabel>(d, "lbleski")->text();
            QSpinBox *adet = named<QSpinBox>(d, "adet");
            // Selecting first makes the typed 3 replace the old value instead of being appended to
            // it.
            adet->selectAll();
            QTest::keyClicks(adet, "3");
            QTest::keyClick(adet, Qt::Key_Return);
            return d->result();
        });
        MenuAction(named<QMenu>(w, "popbakiye"), "BakiyeDegistir1")->trigger();

        const auto calls = dialogs.calls();
        // Three calls in order: the question, the quantity dialog, and the information message.
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls[0].text, QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"));
        QCOMPARE(calls[0].focused, MsgButton::Yes);
        QCOMPARE(calls[1].kind, DialogCall::Modal);
        QCOMPARE(calls[2].text, QStringLiteral("Bakiye Değiştirildi !"));
        QCOMPARE(calls[2].msgKind, MsgKind::Information);
        QCOMPARE(shownOld, oldBalance);
        // The line is looked up by its number again, because the reload may reorder the lines.
        QCOMPARE(w->bakiyesepet().value(rowOf(w->bakiyesepet(), line), "KALAN").toDouble(), 3.0);
        const MemTable after = serverBalances();
        QCOMPARE(after.value(rowOf(after, line), "KALAN").toDouble(), 3.0);
    }

    // "Bakiyeyi Sil" asks with "Hayır" preselected; "Hayır" keeps the line,
    // "Evet" deletes it and reloads without a message.
    void deleteAsksFirst()
    {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        auto form = mainWindow(m_server.port());
        showTab(*form, "sTabbakiyeler");
        Tbakiyesiparisler *w = named<BalancesPage>(form.get(), "sTabbakiyeler")->benimbakiyesiparisler();
        const int before = w->bakiyesepet().recordCount();
        // Uses the last line, whose STOKHAR_NO is kept to check afterwards that it is gone.
        const int line = w->bakiyesepet().value(before - 1, "STOKHAR_NO").toInt();
        w->grid()->setFocusedRow(before - 1);
        QAction *sil = MenuAction(named<QMenu>(w, "popbakiye"), "BakiyeyiSil1");

        // The first answer is No, so nothing may change on the server.
        dialogs.pushAnswer(mrNo);
        sil->trigger();
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().text, QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"));
        QCOMPARE(dialogs.last().focused, MsgButton::No);
        QCOMPARE(dialogs.last().buttons, (QList<MsgButton>{MsgButton::Yes, MsgButton::No}));
        QCOMPARE(serverBalances().recordCount(), before);

        dialogs.pushAnswer(mrYes);
        sil->trigger();
        // Only one more dialog, the question, means no message follows the delete.
        QCOMPARE(dialogs.count(), 2);
        QCOMPARE(w->bakiyesepet().recordCount(), before - 1);
        QCOMPARE(rowOf(w->bakiyesepet(), line), -1);
        QCOMPARE(rowOf(serverBalances(), line), -1);
    }

    // The three change calls send the focused line's values as their
    // tables say; the footer asks with 0 and the line's IDNO.
    void argumentTables()
    {
        // Customer type 2 is used because only that type shows the price entry, as
        // openerRulesPerCustomerType checks.
        FakeFixture f(2);
        f.server.script("BakiyeDuzenle", {Answer::reply(WireValue::int32(1))});
        f.server.script("BakiyeDegistir", {Answer::reply(WireValue::int32(1))});
        f.server.script("BakiyeFiyatDegistir", {Answer::reply(WireValue::int32(1))});
        // The load sends the account number, 53, first.
        QCOMPARE(f.server.requestsFor("BakiyelerVer2").first().params.first().scalar.toInt(), 53);
        const auto dip = f.server.requestsFor("SiparisAytintisiDip");
        QVERIFY(!dip.isEmpty());
        QCOMPARE(dip.first().params[0].scalar.toInt(), 0);
        // The footer is asked with 0 and the first line's IDNO, 44.
        QCOMPARE(dip.first().params[1].scalar.toInt(), 44);
        QCOMPARE(text(f.window.get(), "lbldurum"), QStringLiteral("Onaylandı"));

        f.dialogs.setDefaultAnswer(mrYes);
        f.entry("BakiyeyiSil1")->trigger();
        // The delete goes out as BakiyeDuzenle with STOK_STOKNO 77, SIRANO 5, STOKHAR_NO 901,
        // MIKTAR 10, KALAN 4 and BARKOD.
        QCOMPARE(f.argsOf("BakiyeDuzenle"), (QList<QVariant>{77, 5, 901, 10.0, 4.0, "ARM.1"}));

        f.dialogs.setModalHook([](QObject *o) {
            if (auto *d = qobject_cast<Tbakiyedegistir *>(o)) {
                named<QSpinBox>(d, "adet")->setValue(3);
                return int(QDialog::Accepted);
            }
            if (auto *d = qobject_cast<Tfiyatdegistir *>(o)) {
                // The dialog opens with the line's price and rate.
                if (d->fiyat() != 200.0 || d->iskonto() != 10.0)
                    return int(QDialog::Rejected);
                d->setValues(150, 5);
                return int(QDialog::Accepted);
            }
            return 0;
        });
        f.entry("BakiyeDegistir1")->trigger();
        // The typed quantity 3 appears twice, after the three line numbers.
        QCOMPARE(f.argsOf("BakiyeDegistir"), (QList<QVariant>{77, 5, 901, 3.0, 3.0, "ARM.1"}));

        // Clears the record of dialog calls left by the earlier steps.
        f.dialogs.clear();
        f.entry("FiyatDegistir1")->trigger();
        // The new price 150 and rate 5 from the price dialog come last.
        QCOMPARE(f.argsOf("BakiyeFiyatDegistir"), (QList<QVariant>{0, 5, 901, 10.0, 10.0, "ARM.1", 150.0, 5.0}));
        QCOMPARE(f.dialogs.texts().last(), QStringLiteral("Fiyat Değiştirildi !"));
        // The user record travels as a copy with the account.
        const auto k = Unmarshal<TSonucBilgisi>(f.server.requestsFor("BakiyeFiyatDegistir").first().params[0].object);
        QCOMPARE(k.CARINO, 53);
        // Four loads: the first one and one reload after each of the three successful changes.
        QCOMPARE(f.server.requestsFor("BakiyelerVer2").size(), 4);
    }

    // A cancelled question or dialog sends nothing.
    void cancelSendsNothing()
    {
        FakeFixture f(2);
        // No declines both questions, so neither dialog opens.
        f.dialogs.setDefaultAnswer(mrNo);
        f.entry("BakiyeyiSil1")->trigger();
        f.entry("BakiyeDegistir1")->trigger();
        f.dialogs.setDefaultAnswer(mrYes);
        // With Yes and a rejected dialog, each flow reaches its dialog and is cancelled there.
        f.dialogs.setDefaultModalResult(QDialog::Rejected);
        f.entry("BakiyeDegistir1")->trigger();
        f.entry("FiyatDegistir1")->trigger();
        for (const char *m : {"BakiyeDuzenle", "BakiyeDegistir", "BakiyeFiyatDegistir"})
            QVERIFY2(f.server.requestsFor(m).isEmpty(), m);
        // Only the fixture's first load; a cancel never reloads.
        QCOMPARE(f.server.requestsFor("BakiyelerVer2").size(), 1);
    }

    // A server error shows the error dialog with its message; the list stays
    // as it was and the window goes on working.
    void serverErrorLeavesTheList()
    {
        FakeFixture f;
        // The error answer carries a text that must reach the error dialog.
        f.server.script("BakiyeDegistir", {Answer::serverError(QStringLiteral("Sipariş satırı bulunamadı: 901"))});
        f.server.script("BakiyeDuzenle", {Answer::reply(WireValue::int32(1))});
        f.dialogs.setDefaultAnswer(mrYes);
        // Both the question and the dialog go through, so the failure comes from the server alone.
        f.dialogs.setDefaultModalResult(QDialog::Accepted);
        f.entry("BakiyeDegistir1")->trigger();
        QCOMPARE(f.dialogs.last().msgKind, MsgKind::Error);
        QVERIFY(f.dialogs.last().text.contains(QStringLiteral("Sipariş satırı bulunamadı: 901")));
        QVERIFY(!f.dialogs.texts().contains(QStringLiteral("Bakiye Değiştirildi !")));
        // The list keeps its single line with the old balance of 4.
        QCOMPARE(f.window->bakiyesepet().recordCount(), 1);
        QCOMPARE(f.window->bakiyesepet().value(0, "KALAN").toDouble(), 4.0);
        QCOMPARE(f.server.requestsFor("BakiyelerVer2").size(), 1);
        // The connection is closed after the failed call.
        QVERIFY(!f.bagim.Connected());

        // Yes is still the default answer, so this delete goes through and causes a second load.
        f.entry("BakiyeyiSil1")->trigger();
        QCOMPARE(f.server.requestsFor("BakiyeDuzenle").size(), 1);
        QCOMPARE(f.server.requestsFor("BakiyelerVer2").size(), 2);
    }

    // An unreachable server: the tab shows the error dialog once, with no
    // retries, and the program goes on (other tabs, the tab again); the
    // stock list's entry shows the error and no window.
    void unreachableServer()
    {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        // Nothing listens on this port, so every connect attempt fails.
        auto form = mainWindow(FakeServer::unusedPort());
        showTab(*form, "sTabbakiyeler");
        // Exactly one dialog shows that the tab does not retry.
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().msgKind, MsgKind::Error);
        auto *page = named<BalancesPage>(form.get(), "sTabbakiyeler");
        // The window still exists, with no lines.
        QCOMPARE(page->benimbakiyesiparisler()->bakiyesepet().recordCount(), 0);
        showTab(*form, "sstoklistesi");
        MenuAction(named<QMenu>(form.get(), "popstok"), "SiparisBakiyeleriniz1")->trigger();
        QCOMPARE(dialogs.count(), 2);
        QCOMPARE(dialogs.last().msgKind, MsgKind::Error);
        // The last dialog is the error, not the modal window.
        QVERIFY(dialogs.calls().constLast().kind != DialogCall::Modal);
        QVERIFY(form->isVisible());
    }

    // The stock list's "Sipariş Bakiyeleriniz" opens the window modally on
    // the main connection, set up for the customer type, with "Kapat".
    void stockListEntryOpensModally()
    {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        auto form = mainWindow(m_server.port());
        // Type 3 hides the DURUM column, as the "type 3, modal" row of the opener table says.
        form->sbilgi.MusteriTipi = 3;
        int rows = -1;
        // Starting at true makes the checks fail if the hook never runs.
        Visibility durum{true, true};
        dialogs.setModalHook([&](QObject *o) {
            auto *d = qobject_cast<QDialog *>(o);
            auto *w = d ? d->findChild<Tbakiyesiparisler *>() : nullptr;
            if (!w)
                return 0;
            d->show();
            rows = w->bakiyesepet().recordCount();
            durum = columnOf(*w, "DURUM");
            // Clicking Kapat closes the dialog, and its result is passed back as the modal result.
            named<QPushButton>(w, "bakiyekapat")->click();
            return d->result();
        });
        MenuAction(named<QMenu>(form.get(), "popstok"), "SiparisBakiyeleriniz1")->trigger();
        QCOMPARE(rows, serverBalances().recordCount());
        QVERIFY(!durum.shown);
        QVERIFY(!durum.offered);
        // The modal window is the only dialog; no error or message follows.
        QCOMPARE(dialogs.count(), 1);
    }

    // What each opener switches per customer type.
    void openerRulesPerCustomerType_data()
    {
        // Each row gives the customer type, whether the opener is the tab, and whether each column
        // should be both shown and offered.
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("tab");
        QTest::addColumn<bool>("ilkFiyat");
        QTest::addColumn<bool>("eldeki");
        QTest::addColumn<bool>("siparisler");   // ALINANSIPARIS and VERILENSIPARIS
        QTest::addColumn<bool>("durum");
        QTest::newRow("dealer, tab") << 0 << true << false << false << false << true;
        QTest::newRow("type 1, tab") << 1 << true << false << true << true << true;
        QTest::newRow("type 1, modal") << 1 << false << false << true << false << true;
        QTest::newRow("type 2, tab") << 2 << true << true << true << true << true;
        QTest::newRow("type 2, modal") << 2 << false << true << true << false << true;
        QTest::newRow("type 3, modal") << 3 << false << false << false << false << false;
    }
    void openerRulesPerCustomerType()
    {
        QFETCH(int, tip);
        QFETCH(bool, tab);
        QFETCH(bool, ilkFiyat);
        QFETCH(bool, eldeki);
        QFETCH(bool, siparisler);
        QFETCH(bool, durum);
        // An unconnected connection is enough, since only the set-up is checked and nothing is
        // loaded.
        ServiceConnection none;
        const TSonucBilgisi bilgi;
        Tbakiyesiparisler w(none, bilgi);
        SetUpBalances(w, tip, tab ? BalancesOpener::Tab : BalancesOpener::Modal);
        auto check = [&](const char *field, bool on) {
            const Visibility v = columnOf(w, field);
            QVERIFY2(v.shown == on && v.offered == on, field);
        };
        check("ILKFIYAT", ilkFiyat);
        check("ELDEKI", eldeki);
        check("ALINANSIPARIS", siparisler);
        check("VERILENSIPARIS", siparisler);
        check("DURUM", durum);
        // The price entry shows only for customer type 2.
        QCOMPARE(MenuAction(named<QMenu>(&w, "popbakiye"), "FiyatDegistir1")->isVisible(), tip == 2);
    }

    // An empty list: zero totals in their formats, the footer untouched.
    void emptyListTotals()
    {
        FakeFixture f;
        auto empty = oneLine();
        // Rows are removed but the fields stay, so the answer still has every column.
        empty->clearRows();
        f.server.script("BakiyelerVer2", {Answer::reply(WireValue::reader(empty))});
        f.window->BakiyeAlalim();
        QCOMPARE(f.window->bakiyesepet().recordCount(), 0);
        QCOMPARE(text(f.window.get(), "bakiyetoplam"), QStringLiteral("0,00"));
        QCOMPARE(text(f.window.get(), "bakiyevergi"), QStringLiteral("0,00"));
        QCOMPARE(text(f.window.get(), "bakiyegenel"), QStringLiteral("00,00"));
        // With no line, the footer keeps the status from the fixture's first load.
        QCOMPARE(text(f.window.get(), "lbldurum"), QStringLiteral("Onaylandı"));
    }

    // "Excel Kaydet" writes the grid to the file the user names.
    void excelSavesTheGrid()
    {
        FakeFixture f;
        // The temporary directory and the file in it are removed when the test ends.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bakiyeler.xls"));
        // The queued path answers the save dialog.
        f.dialogs.pushFileName(path);
        named<QPushButton>(f.window.get(), "bakiyeexcel")->click();
        // Only checks that something was written.
        QVERIFY(QFileInfo(path).size() > 0);
    }

    // The price dialog works the figures out as the user types.
    void priceDialogFigures_data()
    {
        QTest::addColumn<QString>("fiyat");
        QTest::addColumn<QString>("oran");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("kdvli");
        // 200 with a 10% discount gives 180,00 net, and 216,00 with VAT at 20%; 1234,5 gives
        // 1.481,40.
        QTest::newRow("10 %") << "200" << "10" << "180,00" << "216,00";
        QTest::newRow("no discount") << "5" << "0" << "05,00" << "06,00";
        QTest::newRow("grouped") << "1234,5" << "0" << "1.234,50" << "1.481,40";
    }
    void priceDialogFigures()
    {
        QFETCH(QString, fiyat);
        QFETCH(QString, oran);
        Tfiyatdegistir d;
        d.show();
        // Before any typing, both labels show the caption alone.
        QCOMPARE(d.LBLNET->text(), QStringLiteral("Net Fiyat:"));
        QCOMPARE(d.LABELKDV->text(), QStringLiteral("Net Fiyat:"));
        for (auto [field, value] : {std::pair{d._fiyat, fiyat}, std::pair{d._iskonto, oran}}) {
            // Clearing first makes the typed text the whole value; each key press updates the
            // figures.
            field->findChild<QLineEdit *>()->clear();
            QTest::keyClicks(field, value);
        }
        QTEST(d.LBLNET->text(), "net");
        QTEST(d.LABELKDV->text(), "kdvli");
    }

    // The quantity dialog: Enter accepts, the value held to 1..1000, and a
    // dealer (type 0) does not see the stock in hand.
    void quantityDialog()
    {
        auto t = oneLine();
        Tbakiyedegistir d;
        // With false, the stock-in-hand label stays hidden, as it does for a dealer.
        d.showLine(*t, 0, false);
        d.show();
        QCOMPARE(named<QLabel>(&d, "lblalinan")->text(), QStringLiteral("10"));
        QCOMPARE(named<QLabel>(&d, "lbleski")->text(), QStringLiteral("4"));
        QVERIFY(named<QLabel>(&d, "lbleldeki")->isHidden());
        QCOMPARE(d.adet->value(), 1);
        QCOMPARE(d.adet->minimum(), 1);
        QCOMPARE(d.adet->maximum(), 1000);
        // Text outside 1..1000 is held to the range: 0 reads as 1, and 2500 as 1000.
        d.adet->findChild<QLineEdit *>()->setText(QStringLiteral("0"));
        QCOMPARE(d.yeniBakiye(), 1);
        d.adet->findChild<QLineEdit *>()->setText(QStringLiteral("2500"));
        QCOMPARE(d.yeniBakiye(), 1000);
        d.adet->setValue(7);
        // Return accepts the dialog, and the value set just before is kept.
        QTest::keyClick(d.adet, Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.yeniBakiye(), 7);
    }
};

// Builds the application object and runs the slots in declaration order, so initTestCase runs
// first.
QTEST_MAIN(BalancesTest)
#include "test_app_balances.moc"
