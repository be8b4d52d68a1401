// The main window: the user-kind effects, the exit question, and the whole
// start (login window, header, start-up badges) against the real
// ravel-appserver on an in-memory database.

#include "appserverprocess.h"
#include "app/startupsteps.h"
#include "app/tform1.h"
#include "app/userkind.h"

#include "forms/login/tgirisform.h"

#include "named.h"

#include "fixedworkstation.h"
#include "recordingshell.h"
#include "scripteddialoghost.h"

#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "utils/machineid.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

using namespace ravel;
using test::named;
using test::tabCaption;

namespace {

bool shownAndOffered(const DataGrid *grid, const QString &field, bool *offered)
{
    const int c = grid->findColumn(field);
    *offered = grid->isColumnOffered(c);
    return grid->isColumnShown(c);
}

// The controls a user must reach on the stock list and on the basket tab:
// each is shown whole inside the window (the basket's after scrolling to
// it, should the window be smaller than its minimum) and none overlaps
// another.
void checkControlsReachable(TForm1 &form, bool otherCustomerButton)
{
    // QVERIFY inside this helper only returns from the helper and records the failure; callers use
    // it as their last step, so nothing runs on after a failed check.
    auto *area = form.findChild<QScrollArea *>("kaydirma");
    QVERIFY(area);
    struct Page { QWidget *page; QStringList names; };
    // BaskaCariSec is added only when the caller asks for it, because userKind shows that button
    // only for kinds 1 and 2; minimumSize passes true for kind 1.
    QStringList header{"genelmenu", "araedit", "SpeedButton2", "SpeedButton1", "comdepartman"};
    if (otherCustomerButton)
        header << "BaskaCariSec";
    // The basket page repeats the header controls because they stay on screen whatever tab is
    // current, and adds the four basket buttons: 9 names for a dealer, 10 with BaskaCariSec.
    const Page pages[] = {
        {named(&form, "sstoklistesi"), header},
        {named(&form, "ssepet"), header + QStringList{"HepsiniSec", "SecimleriKaldir", "Gonder", "ExcelKaydet"}},
    };
    auto *sayfalar = named<BadgeTabWidget>(&form, "sayfalar");
    for (const Page &p : pages) {
        {
            // Only the layout matters here, not the basket's load.
            const QSignalBlocker quiet(sayfalar);
            sayfalar->setCurrentWidget(p.page);
        }
        // Gives the newly shown page time to lay out before any geometry is read.
        QTest::qWait(20);
        QList<QRect> placed;
        for (const QString &name : p.names) {
            auto *w = form.findChild<QWidget *>(name);
            QVERIFY2(w && w->isVisibleTo(&form), qPrintable(name));
            // Zero margins ask the scroll area to bring exactly the widget into view; qWait(0)
            // lets the scroll take effect before the widget is mapped.
            area->ensureWidgetVisible(w, 0, 0);
            QTest::qWait(0);
            const QRect r(w->mapTo(&form, QPoint(0, 0)), w->size());
            // The rectangle is in window coordinates, so this fails for a control that is laid out
            // beyond the window edge.
            QVERIFY2(form.rect().contains(r), qPrintable(name + " outside the window"));
            // A control partly hidden by the viewport or by another widget has a visible region
            // smaller than its own rect.
            QVERIFY2(w->visibleRegion().boundingRect() == w->rect(), qPrintable(name + " cut off"));
            // Positions are kept in the scrolled content widget's coordinates, which do not move
            // when the area scrolls, so rectangles measured at different scroll offsets can be
            // compared.
            placed << QRect(w->mapTo(area->widget(), QPoint(0, 0)), w->size());
        }
        // Every pair is checked once: 10 controls give 45 pairs, and the message names both
        // controls.
        for (int i = 0; i < placed.size(); ++i)
            for (int j = i + 1; j < placed.size(); ++j)
                QVERIFY2(!placed[i].intersects(placed[j]), qPrintable(p.names[i] + " over " + p.names[j]));
        // Scrolls back to the top so the next page starts from the same position.
        area->ensureVisible(0, 0);
    }
}

} // namespace

// Checks the main window without a server, from its tabs and names to size, user kind and exit;
// only wholeStartAgainstTheServer starts ravel-appserver.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The accessible tab list must match the visible tabs in count, order, role and name; empty
    // ClientOptions must also give the machine fields and port 9090.
    void tabsInOrder()
    {
        FixedWorkstation ws;
        TForm1 form(ClientOptions{});
        QCOMPARE(form.windowTitle(), QStringLiteral("Ravel Otomotiv B2B Programı"));
        const QStringList captions{"Stok Listesi", "Sepet", "Önceki Siparişler", "Cari Ekstre",
                                   "Yeni Stoklar", "Kampanyalı Stoklar", "Duyurular", "Bakiyeler",
                                   "Sanal Pos"};
        auto *sayfalar = named<BadgeTabWidget>(&form, "sayfalar");
        QCOMPARE(sayfalar->count(), captions.size());
        // Accessibility tools find the same tabs on the main window.
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(sayfalar->tabBar());
        QVERIFY(list);
        QCOMPARE(list->childCount(), captions.size());
        for (int i = 0; i < captions.size(); ++i) {
            QCOMPARE(sayfalar->tabText(i), captions[i]);
            QCOMPARE(list->child(i)->role(), QAccessible::PageTab);
            QCOMPARE(list->child(i)->text(QAccessible::Name), captions[i]);
        }
        QCOMPARE(form.sbilgi.BilgiSayarAdi, QStringLiteral("BAYI-PC"));
        // The form's machine ID must equal what MachineId() returns under the FixedWorkstation of
        // this run.
        QCOMPARE(form.sbilgi.BILGISAYARID, MachineId());
        QCOMPARE(form.bagc.port(), quint16(9090));
    }

    // Every widget, menu and action the window's users and tests know by
    // name is there once, of its kind.
    void objectNames()
    {
        FixedWorkstation ws;
        TForm1 form(ClientOptions{});
        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        // kind holds a class name for QObject::inherits, which compares meta-object names, so
        // project classes need their ravel:: namespace.
        struct Named {
            const char *name;
            const char *kind;
        };
        const Named names[] = {
            // Frame, header and general menu.
            {"icerik", "QWidget"}, {"kaydirma", "QScrollArea"}, {"baslik", "QWidget"},
            {"legend", "ravel::StockLegend"},
            {"kullanicilbl", "QLabel"}, {"cariadilbl", "QLabel"}, {"saticilbl", "QLabel"},
            {"BaskaCariSec", "QPushButton"}, {"genelmenu", "QToolButton"}, {"genelpopup", "QMenu"},
            {"MailGonder1", "QAction"}, {"SifreDegistirme1", "QAction"}, {"WebAdres1", "QAction"},
            {"Cikis1", "QAction"}, {"Raporlar1", "QAction"},
            // Search bar.
            {"aramacubugu", "ravel::SearchBar"}, {"araedit", "QLineEdit"}, {"SpeedButton2", "QPushButton"},
            {"SpeedButton1", "QPushButton"}, {"comdepartman", "QComboBox"}, {"aramaanimasyon", "QProgressBar"},
            // Tabs and their pages.
            {"sayfalar", "ravel::BadgeTabWidget"},
            {"sstoklistesi", "ravel::StockListPage"}, {"ssepet", "ravel::BasketPage"}, {"sonceki", "QWidget"},
            {"sccariekstre", "QWidget"}, {"syeniler", "QWidget"}, {"skampanyali", "QWidget"},
            {"sTabSheetduyuru", "QWidget"}, {"sTabbakiyeler", "QWidget"}, {"ss", "QWidget"},
            {"cxGridDBTableView5", "ravel::DataGrid"}, {"cxGridDBTableViewkampanyali", "ravel::DataGrid"},
            // "Stok Listesi".
            {"cxGrid1DBTableView1", "ravel::DataGrid"}, {"popstok", "QMenu"}, {"SepeteEkle1", "QAction"},
            {"SiparisBakiyeleriniz1", "QAction"}, {"SiparisleriGoster1", "QAction"},
            // "Sepet".
            {"cxGridDBTableView1", "ravel::DataGrid"}, {"PopupMenu1", "QMenu"}, {"SatirDegistir1", "QAction"},
            {"SatrSil1", "QAction"}, {"HepsiniSil1", "QAction"}, {"HepsiniSec", "QPushButton"},
            {"SecimleriKaldir", "QPushButton"}, {"sepetanimasyon", "QProgressBar"}, {"lbluyarbakiye", "QLabel"},
            {"mesaj", "QGroupBox"}, {"lbltoplam", "QLabel"}, {"lblindirimtoplam", "QLabel"},
            {"lblaratoplam", "QLabel"}, {"lblvergi", "QLabel"}, {"lblgeneltoplam", "QLabel"},
            {"Gonder", "QPushButton"}, {"ExcelKaydet", "QPushButton"},
        };
        for (const Named &n : names) {
            // findChildren searches the whole tree, so both a missing name and a repeated one give
            // a count other than 1.
            const QList<QObject *> found = form.findChildren<QObject *>(QString::fromLatin1(n.name));
            QVERIFY2(found.size() == 1, qPrintable(QStringLiteral("%1 found %2 times").arg(n.name).arg(found.size())));
            QVERIFY2(found.first()->inherits(n.kind),
                     qPrintable(QStringLiteral("%1 is a %2").arg(n.name, found.first()->metaObject()->className())));
        }
    }

    // At its minimum size the window has room for every control: the
    // header's and the search bar's, and the basket tab's buttons, each
    // whole inside the window and none over another. The minimum fits a
    // 1024 x 768 screen.
    void minimumSize_data()
    {
        QTest::addColumn<int>("kind");
        // Kind 3 is the dealer and kind 1 the representative, who also gets BaskaCariSec.
        QTest::newRow("dealer") << 3;
        QTest::newRow("representative, with Başka Cari Seç") << 1;
    }
    void minimumSize()
    {
        QFETCH(int, kind);
        FixedWorkstation ws;
        TForm1 form(ClientOptions{});
        form.ApplyUserKind(kind);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(20);   // the layouts settle
        const QSize minimum = form.minimumSize();
        // The window's minimum may be at most 1024 wide and 700 high; on failure the message gives
        // the actual size, for example "1100 x 650".
        QVERIFY2(minimum.width() <= 1024 && minimum.height() <= 700, qPrintable(QStringLiteral("%1 x %2")
                 .arg(minimum.width()).arg(minimum.height())));
        form.resize(minimum);
        // The resize reaches the window system asynchronously, so the size is polled until it
        // matches.
        QTRY_COMPARE(form.size(), minimum);
        checkControlsReachable(form, kind == 1);
    }

    // A window system without a window manager can make the window smaller
    // than its minimum (500 x 400): nothing overlaps then either, and
    // scrolling brings "Gönder" into the window. A small screen bounds the
    // minimum.
    void belowTheMinimum()
    {
        FixedWorkstation ws;
        TForm1 form(ClientOptions{});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(20);
        const QSize minimum = form.minimumSize();
        // Resizing the native window directly gets past QWidget::resize, which would clamp the
        // size to the minimum.
        form.windowHandle()->resize(500, 400);
        QTRY_COMPARE(form.size(), QSize(500, 400));
        checkControlsReachable(form, false);

        form.fitMinimumToScreen(QSize(640, 480));
        // boundedTo takes the smaller value in each dimension: a minimum of 1000 x 690 becomes 640
        // x 480, while one of 600 x 400 stays as it is.
        QTRY_COMPARE(form.minimumSize(), minimum.boundedTo(QSize(640, 480)));
    }

    void userKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("representativeColumns");
        QTest::addColumn<bool>("basketDurum");
        QTest::addColumn<bool>("campaign");
        QTest::addColumn<bool>("controls");
        // Kinds 1 and 2 get everything; kind 3 loses the representative columns, the basket's
        // DURUM and the controls; kind 4 loses the representative and campaign columns and the
        // controls but keeps DURUM.
        QTest::newRow("1") << 1 << true << true << true << true;
        QTest::newRow("2") << 2 << true << true << true << true;
        QTest::newRow("3") << 3 << false << false << true << false;
        QTest::newRow("4") << 4 << false << true << false << false;
    }
    void userKind()
    {
        QFETCH(int, kind);
        QFETCH(bool, representativeColumns);
        // basketDurum and controls are not fetched here; QTEST reads them from the data row by
        // column name.
        QFETCH(bool, campaign);
        FixedWorkstation ws;
        TForm1 form(ClientOptions{});
        // The form is shown before the kind is applied because isVisible is true only for widgets
        // whose window is shown.
        form.show();
        form.ApplyUserKind(kind);
        const auto grid = [&form](MainList list) {
            switch (list) {
            case MainList::StockList: return named<DataGrid>(&form, "cxGrid1DBTableView1");
            case MainList::NewItems: return named<DataGrid>(&form, "cxGridDBTableView5");
            case MainList::CampaignItems: return named<DataGrid>(&form, "cxGridDBTableViewkampanyali");
            case MainList::Basket: return named<DataGrid>(&form, "cxGridDBTableView1");
            }
            // Reached only for a MainList value the switch does not list.
            return static_cast<DataGrid *>(nullptr);
        };
        bool offered = false;
        // Each representative field must be both shown and offered on all three stock lists, 9
        // list and field pairs, plus KALAN in the basket.
        for (MainList list : {MainList::StockList, MainList::NewItems, MainList::CampaignItems})
            for (const char *field : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
                QCOMPARE(shownAndOffered(grid(list), field, &offered), representativeColumns);
                QCOMPARE(offered, representativeColumns);
            }
        QCOMPARE(shownAndOffered(grid(MainList::Basket), "KALAN", &offered), representativeColumns);
        QCOMPARE(offered, representativeColumns);
        QTEST(shownAndOffered(grid(MainList::Basket), "DURUM", &offered), "basketDurum");
        QTEST(offered, "basketDurum");
        // The campaign columns K and KAMPFIYAT are checked only on the stock list and new items;
        // the campaign tab's visibility follows the same flag.
        for (MainList list : {MainList::StockList, MainList::NewItems})
            for (const char *field : {"K", "KAMPFIYAT"}) {
                QCOMPARE(shownAndOffered(grid(list), field, &offered), campaign);
                QCOMPARE(offered, campaign);
            }
        auto *sayfalar = named<BadgeTabWidget>(&form, "sayfalar");
        QCOMPARE(sayfalar->isTabVisible(sayfalar->indexOf(named(&form, "skampanyali"))), campaign);
        QTEST(named<QPushButton>(&form, "BaskaCariSec")->isVisible(), "controls");
        QTEST(named<QAction>(&form, "Raporlar1")->isVisible(), "controls");
    }

    void exitQuestion()
    {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        // With throwing on, a termination unwinds as ProcessTerminated instead of returning, so a
        // wrongly ended process would break the test at once.
        shell.setThrowOnTerminate(true);
        TForm1 form(ClientOptions{});
        form.show();
        // The queued answer goes to the next message dialog; with No, close() must leave the
        // window visible and the process running.
        dialogs.pushAnswer(mrNo);
        form.close();
        QVERIFY(form.isVisible());
        QVERIFY(!shell.terminated());
        QCOMPARE(dialogs.last().text, QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"));
        QCOMPARE(dialogs.last().msgKind, MsgKind::Confirmation);
        QCOMPARE(dialogs.last().buttons, (QList<MsgButton>{MsgButton::Yes, MsgButton::No}));
        // Yes is both offered first and focused, so Enter confirms the exit.
        QCOMPARE(dialogs.last().focused, MsgButton::Yes);

        dialogs.pushAnswer(mrYes);
        // Cikis1 asks the same question; the Yes answer ends the process, and the expected
        // ProcessTerminated is caught here.
        try {
            named<QAction>(&form, "Cikis1")->trigger();
        } catch (const ProcessTerminated &) {
        }
        // Exactly one termination, with code 0, from the Yes answer; the No answer ended nothing.
        QCOMPARE(shell.terminations(), QList<int>{0});
    }

    void generalNumberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("turkish");
        QTest::newRow("whole") << 1250.0 << "1250" << "1250";
        // The decimal separator follows the locale, and no digit grouping is used, even for
        // 12345678.
        QTest::newRow("fraction") << 1250.75 << "1250.75" << "1250,75";
        QTest::newRow("negative") << -3.5 << "-3.5" << "-3,5";
        QTest::newRow("zero") << 0.0 << "0" << "0";
        // 0.1 + 0.2 is held as 0.30000000000000004 in binary; the text must still read 0.3.
        QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3" << "0,3";
        QTest::newRow("large") << 12345678.0 << "12345678" << "12345678";
    }
    void generalNumberText()
    {
        QFETCH(double, value);
        QTEST(GeneralNumberText(value, QLocale::c()), "c");
        QTEST(GeneralNumberText(value, QLocale(QLocale::Turkish, QLocale::Turkey)), "turkish");
    }

    void wholeStartAgainstTheServer()
    {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        shell.setThrowOnTerminate(true);
        const QString machine = MachineId();
        test::AppServerProcess server;
        QString error;
        // The machine is registered as 1, which the BaskaCariSec check after login expects as kind
        // 1.
        QVERIFY2(server.start({"--register-machine", machine + ":1"}, &error), qPrintable(error));
        const auto login = server.login(machine);

        ClientOptions options;
        options.service = {QStringLiteral("127.0.0.1"), server.port(), {}};
        TForm1 form(options);
        // The login window is driven as a user would: type, Enter, Enter.
        dialogs.setModalHook([&](QObject *w) {
            auto *girisform = qobject_cast<Tgirisform *>(w);
            if (!girisform)
                return 0;
            girisform->show();
            // Each character is sent as a text key event with Key_unknown, so the edit receives it
            // as typed text rather than as a key code.
            for (const QChar ch : login.user)
                QTest::sendKeyEvent(QTest::Click, girisform->adi, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::keyClick(girisform->adi, Qt::Key_Return);
            for (const QChar ch : login.password)
                QTest::sendKeyEvent(QTest::Click, girisform->sifre, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::keyClick(girisform->sifre, Qt::Key_Return);
            (void)QTest::qWaitFor([&] {
                return girisform->result() == QDialog::Accepted || shell.terminated()
                    || girisform->Button1->isEnabled();
            }, 20000);
            return girisform->result();
        });
        form.Giris();
        // Only modal windows may appear during login; any other dialog fails with its text.
        for (const DialogCall &call : dialogs.calls())
            QVERIFY2(call.kind == DialogCall::Modal, qPrintable(call.text));
        QCOMPARE(form.sbilgi.ADI, login.user);
        QVERIFY(named(&form, "BaskaCariSec")->isVisibleTo(&form));   // kind 1

        form.show();
        form.BaslangicYukle();
        // BaslangicYukle returns before start-up ends, so the header and badges are read only once
        // startupRunning() turns false, within 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!form.startupRunning(), 30000);
        const auto header = [&form](const char *name) { return named<QLabel>(&form, name)->text(); };
        QCOMPARE(header("kullanicilbl"), form.sbilgi.ADI);
        QCOMPARE(header("cariadilbl"), form.sbilgi.CariAdi);
        QCOMPARE(header("saticilbl"), form.sbilgi.SaticiAdi + " Telefonu: " + form.sbilgi.SaticiTelefon
                                          + " email: " + form.sbilgi.SaticiMail);
        QVERIFY(!header("kullanicilbl").isEmpty());

        // The figures, asked of the server directly.
        ServiceConnection con;
        server.configure(con);
        con.setAuthentication(machine, login.user, login.password);
        con.Open();
        TServerMethods1Client client(con);
        // -1 cannot match the form's count, and a throwing call ends the test through QFAIL with
        // the method name.
        int ads = -1;
        try {
            ads = client.AcilisReklamAdet();
        } catch (const std::exception &e) {
            QFAIL(qPrintable(QStringLiteral("AcilisReklamAdet: ") + e.what()));
        }
        QCOMPARE(form.acilisadet(), ads);
        QCOMPARE(tabCaption(&form, "sTabSheetduyuru"), QStringLiteral("%1=Duyurular").arg(ads));
        const MemTable *badges = nullptr;
        try {
            // BalonGetir gets its own copy of the form's sonuc bilgisi; only the last record of
            // its answer is used.
            badges = client.BalonGetir(std::make_unique<TSonucBilgisi>(form.sbilgi));
        } catch (const std::exception &e) {
            QFAIL(qPrintable(QStringLiteral("BalonGetir: ") + e.what()));
        }
        QVERIFY(badges && badges->recordCount() > 0);
        const int last = badges->recordCount() - 1;
        // Columns 0, 1 and 2 of the last record give the Sepet, Yeni Stoklar and Kampanyalı
        // badges, and column 4 gives the balance, formatted by GeneralNumberText with its default
        // locale.
        QCOMPARE(tabCaption(&form, "ssepet"), QStringLiteral("%1=Sepet").arg(badges->value(last, 0).toInt()));
        QCOMPARE(tabCaption(&form, "syeniler"), QStringLiteral("%1=Yeni Stoklar").arg(badges->value(last, 1).toInt()));
        QCOMPARE(tabCaption(&form, "skampanyali"), QStringLiteral("%1=Kampanyalı").arg(badges->value(last, 2).toInt()));
        QCOMPARE(tabCaption(&form, "sTabbakiyeler"),
                 GeneralNumberText(badges->value(last, 4).toDouble()) + "=Bakiyeler");
        // A termination would already have thrown; this also covers one recorded without reaching
        // a throw.
        QVERIFY(!shell.terminated());
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_app_mainwindow.moc"
