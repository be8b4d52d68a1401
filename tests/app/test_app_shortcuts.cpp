// The keys of the main window and of the windows with "Excel Kaydet", on the
// real windows against the fake server: each key and what it does, pressed
// where the user's focus would be, and the tooltips that name the keys.

#include "app/basketpage.h"
#include "app/searchbar.h"
#include "app/stocklistpage.h"
#include "app/tform1.h"

#include "fakeserver.h"
#include "fixedworkstation.h"
#include "memtables.h"
#include "named.h"
#include "recordingshell.h"
#include "scripteddialoghost.h"

#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "controls/webview/embeddedbrowser.h"
#include "forms/orderdetail/tayrinti_siparis.h"
#include "forms/orderhistory/ttumsiparisler.h"
#include "forms/statementdocs/tayrinti_fatura.h"
#include "forms/statementdocs/tayrinti_tahsilat.h"
#include "forms/stockdetail/tstokayarinti.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolTip>
#include <QtTest>

using namespace ravel;
using test::named;
using Answer = test::FakeServer::Answer;

namespace {

std::shared_ptr<MemTable> stocks()
{
    return test::memTable({{"STOK_STOKNO", FieldType::Integer}, {"BARKOD", FieldType::String},
                           {"ADI", FieldType::String}, {"K", FieldType::Integer}, {"DURUM", FieldType::Integer},
                           {"FIYAT", FieldType::Float}, {"NETFIYAT", FieldType::Float}, {"KDV", FieldType::Float}},
                          {{7, "ARM.00.09070", "FREN DİSKİ", 0, 1, 100.0, 80.0, 20.0},
                           {8, "778 510 029", "BALATA", 0, 1, 50.0, 40.0, 20.0}});
}

std::shared_ptr<MemTable> basketLine()
{
    return test::memTable({{"SEC", FieldType::Integer}, {"SIRANO", FieldType::Integer},
                           {"STOKNO", FieldType::Integer}, {"BARKOD", FieldType::String},
                           {"STOKADI", FieldType::String}, {"MIKTAR", FieldType::Float},
                           {"TUTAR", FieldType::Float}},
                          {{1, 41, 9, "ARM.0", "FREN DİSKİ", 2.0, 200.0}});
}

// The real main window pointed at the fake server, acting for account 53,
// and active on the screen: keys reach it through the widget that has the
// focus. The shell records what would open a browser.
struct Window {
    FixedWorkstation ws;
    ScriptedDialogHost dialogs;
    RecordingShell shell;
    test::FakeServer server;
    std::unique_ptr<TForm1> form;

    explicit Window(int kind = TSonucBilgisi{}.MusteriTipi)
    {
        ClientOptions options;
        options.service = {QStringLiteral("127.0.0.1"), server.port(), {}};
        form = std::make_unique<TForm1>(options);
        form->sbilgi.CARINO = 53;
        form->sbilgi.MusteriTipi = kind;
        form->bagc.setConnectTimeoutMs(300);
        form->ApplyUserKind(kind);
        EmbeddedBrowser::setSwitchedOff(true);
        server.script("CariDurumVer", {Answer::reply(WireValue::string(QStringLiteral("250,00")))});
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    // The loads the keys started finish against this server, not against a
    // closed port in the next test while holding the pool's workers.
    ~Window()
    {
        if (!QTest::qWaitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 20000))
            qWarning("loads still running after 20 s");
        EmbeddedBrowser::setSwitchedOff(false);
    }

    BadgeTabWidget *tabs() const { return named<BadgeTabWidget>(form.get(), "sayfalar"); }
    QLineEdit *box() const { return named<QLineEdit>(form.get(), "araedit"); }
    DataGrid *grid(const char *name) const { return named<DataGrid>(form.get(), name); }
    QWidget *page(const char *name) const { return named(form.get(), name); }
    // The widget called name, a grid's table when it is a grid.
    QWidget *focusTarget(const char *name) const
    {
        QWidget *w = named(form.get(), name);
        auto *g = qobject_cast<DataGrid *>(w);
        return g ? g->view() : w;
    }
    void focus(const char *name) const
    {
        QWidget *w = focusTarget(name);
        w->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w);
    }
    void press(QKeyCombination key) const
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
    // Shows a tab and waits until its load is on screen (signal: its page's
    // "loaded" signal, empty for a tab that loads before it shows).
    void show(const char *name, const QByteArray &signal = {}) const
    {
        QWidget *p = page(name);
        if (tabs()->currentWidget() == p)
            return;
        std::unique_ptr<QSignalSpy> loaded;
        if (!signal.isEmpty())
            loaded = std::make_unique<QSignalSpy>(p, signal.constData());
        tabs()->setCurrentWidget(p);
        if (loaded)
            QVERIFY(loaded->wait(10000));
    }
    qsizetype calls(const char *method) const { return server.requestsFor(QString::fromLatin1(method)).size(); }
};

const QByteArray kLoaded = SIGNAL(loaded());

template <class Dialog> std::unique_ptr<QDialog> makeDialog(QWidget *owner)
{
    return std::make_unique<Dialog>(owner);
}

// The windows of their own with an "Excel Kaydet" button.
const std::pair<const char *, std::unique_ptr<QDialog> (*)(QWidget *)> kExportWindows[] = {
    {"Sipariş Hareketleri", makeDialog<Ttumsiparisler>},
    {"Sipariş Ayrıntısı", makeDialog<Tayrinti_siparis>},
    {"Tahsilat Ayrıntısı", makeDialog<Tayrinti_tahsilat>},
    {"Fatura Ayrıntısı", makeDialog<Tayrinti_fatura>},
};

} // namespace

class ShortcutsTest : public QObject {
    Q_OBJECT

private slots:
    // Nothing a window keeps for the user goes into the real configuration.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Ctrl+F from anywhere in the window selects the whole search text and
    // gives the box the focus; while a search runs the box stays disabled.
    void ctrlFSelectsTheSearchBox()
    {
        Window w;
        w.server.script("SepetVer2", {Answer::reply(WireValue::packet(basketLine()))});
        w.show("ssepet", kLoaded);
        w.box()->setText(QStringLiteral("FREN"));
        w.box()->deselect();
        w.focus("cxGridDBTableView1");
        w.press(Qt::CTRL | Qt::Key_F);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.box()));
        QCOMPARE(w.box()->selectedText(), QStringLiteral("FREN"));

        w.focus("cxGridDBTableView1");
        named<SearchBar>(w.form.get(), "aramacubugu")->setSearching(true);
        w.press(Qt::CTRL | Qt::Key_F);
        QVERIFY(QApplication::focusWidget() != w.box());
    }

    // The tab keys step over the visible tabs, from the search box or from a
    // grid, and wrap round at both ends as a tab widget's Ctrl+Tab does. The
    // campaign tab, hidden from a type-4 user, is stepped over.
    void tabKeys_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("focus");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");   // QKeyCombination::toCombined()
        QTest::addColumn<int>("to");
        const QByteArray box = "araedit";
        const int next = (Qt::CTRL | Qt::Key_Tab).toCombined();
        const int nextPage = (Qt::CTRL | Qt::Key_PageDown).toCombined();
        const int previous = (Qt::CTRL | Qt::SHIFT | Qt::Key_Tab).toCombined();
        const int previousBacktab = (Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab).toCombined();
        const int previousPage = (Qt::CTRL | Qt::Key_PageUp).toCombined();
        QTest::newRow("Ctrl+Tab") << 3 << box << 0 << next << 1;
        QTest::newRow("Ctrl+Tab in the stock grid") << 3 << QByteArray("cxGrid1DBTableView1") << 0 << next << 1;
        QTest::newRow("Ctrl+PgDown") << 3 << box << 2 << nextPage << 3;
        QTest::newRow("Ctrl+Shift+Tab") << 3 << box << 1 << previous << 0;
        QTest::newRow("Ctrl+Shift+Tab as the keyboard sends it") << 3 << box << 2 << previousBacktab << 1;
        QTest::newRow("Ctrl+PgUp") << 3 << box << 3 << previousPage << 2;
        QTest::newRow("Ctrl+Tab wraps to the first") << 3 << box << 8 << next << 0;
        QTest::newRow("Ctrl+PgDown wraps to the first") << 3 << box << 8 << nextPage << 0;
        QTest::newRow("Ctrl+Shift+Tab wraps to the last") << 3 << box << 0 << previous << 8;
        QTest::newRow("Ctrl+PgUp wraps to the last") << 3 << box << 0 << previousPage << 8;
        QTest::newRow("type 4: Ctrl+Tab over the hidden campaign tab") << 4 << box << 4 << next << 6;
        QTest::newRow("type 4: Ctrl+PgUp over the hidden campaign tab") << 4 << box << 6 << previousPage << 4;
    }
    void tabKeys()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, focus);
        QFETCH(int, from);
        QFETCH(int, key);
        Window w(kind);
        w.tabs()->setCurrentIndex(from);
        w.focus(focus.constData());
        w.press(QKeyCombination::fromCombined(key));
        QTEST(w.tabs()->currentIndex(), "to");
    }

    // F5 loads the current tab again, by the same call its showing makes.
    void f5ReloadsTheCurrentTab_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("signal");   // empty: loaded before it shows
        QTest::newRow("Sepet") << QByteArray("ssepet") << QByteArray("SepetVer2") << kLoaded;
        QTest::newRow("Önceki Siparişler") << QByteArray("sonceki") << QByteArray("OncekiSiparisler")
                                           << QByteArray(SIGNAL(loaded(bool)));
        QTest::newRow("Cari Ekstre") << QByteArray("sccariekstre") << QByteArray("CariEkstreVer") << kLoaded;
        QTest::newRow("Yeni Stoklar") << QByteArray("syeniler") << QByteArray("YenilerVer2Resimli") << kLoaded;
        QTest::newRow("Kampanyalı Stoklar") << QByteArray("skampanyali") << QByteArray("KampanyaliVer2Resimli")
                                            << kLoaded;
        QTest::newRow("Duyurular") << QByteArray("sTabSheetduyuru") << QByteArray("AcilisEkranlarVer2") << kLoaded;
        QTest::newRow("Bakiyeler") << QByteArray("sTabbakiyeler") << QByteArray("BakiyelerVer2") << QByteArray();
        QTest::newRow("Sanal Pos") << QByteArray("ss") << QByteArray("CariDurumVer") << QByteArray();
    }
    void f5ReloadsTheCurrentTab()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, signal);
        Window w;
        w.show(page.constData(), signal);
        QCOMPARE(w.calls(method.constData()), 1);
        w.box()->setFocus();

        std::unique_ptr<QSignalSpy> loaded;
        if (!signal.isEmpty())
            loaded = std::make_unique<QSignalSpy>(w.page(page.constData()), signal.constData());
        w.press(QKeyCombination(Qt::Key_F5));
        if (loaded)
            QVERIFY(loaded->wait(10000));
        QCOMPARE(w.calls(method.constData()), 2);
        QCOMPARE(w.tabs()->currentWidget(), w.page(page.constData()));
    }

    // On the stock list F5 runs the last search again, with its text; before
    // the first search and after "Temizle" there is nothing to load again.
    void f5OnTheStockListRepeatsTheLastSearch()
    {
        Window w;
        w.server.script("StokAraGetir", {Answer::reply(WireValue::packet(stocks()))});
        auto *list = named<StockListPage>(w.form.get(), "sstoklistesi");
        w.box()->setFocus();
        w.press(QKeyCombination(Qt::Key_F5));
        QCOMPARE(w.calls("StokAraGetir"), 0);

        QSignalSpy searched(list, &StockListPage::searchFinished);
        w.box()->setText(QStringLiteral("ARM"));
        w.press(QKeyCombination(Qt::Key_Return));
        QVERIFY(searched.wait(10000));
        w.box()->setText(QStringLiteral("typed, not searched"));
        w.focus("cxGrid1DBTableView1");
        w.press(QKeyCombination(Qt::Key_F5));
        QVERIFY(searched.wait(10000));
        const auto requests = w.server.requestsFor(QStringLiteral("StokAraGetir"));
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.last().params.at(0).scalar.toString(), QStringLiteral("ARM"));
        QCOMPARE(w.box()->text(), QStringLiteral("ARM"));

        named<QPushButton>(w.form.get(), "SpeedButton1")->click();   // "Temizle"
        w.press(QKeyCombination(Qt::Key_F5));
        QCOMPARE(w.calls("StokAraGetir"), 2);
    }

    // Enter on a row of each stock list opens the stock detail, the window
    // a double click on that row opens.
    void enterOpensTheStockDetail_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("grid");
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("Stok Listesi") << QByteArray("sstoklistesi") << QByteArray("cxGrid1DBTableView1")
                                      << QByteArray("StokAraGetir");
        QTest::newRow("Yeni Stoklar") << QByteArray("syeniler") << QByteArray("cxGridDBTableView5")
                                      << QByteArray("YenilerVer2Resimli");
        QTest::newRow("Kampanyalı Stoklar") << QByteArray("skampanyali") << QByteArray("cxGridDBTableViewkampanyali")
                                            << QByteArray("KampanyaliVer2Resimli");
    }
    void enterOpensTheStockDetail()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, grid);
        QFETCH(QByteArray, method);
        Window w;
        w.server.script(QString::fromLatin1(method), {Answer::reply(WireValue::packet(stocks()))});
        w.server.script("SepetVer2", {Answer::reply(WireValue::packet(basketLine()))});
        w.server.script("ResimVer5", {Answer::stream({}, 0)});
        if (page == "sstoklistesi") {
            QSignalSpy searched(named<StockListPage>(w.form.get(), "sstoklistesi"), &StockListPage::searchFinished);
            named<SearchBar>(w.form.get(), "aramacubugu")->searchFor(QStringLiteral("ARM"));
            QVERIFY(searched.wait(10000));
        } else {
            w.show(page.constData(), kLoaded);
        }
        DataGrid *g = w.grid(grid.constData());
        QCOMPARE(g->rowCount(), 2);

        QStringList opened;   // the window class and the code it shows, per opening
        w.dialogs.setModalHook([&](QObject *window) {
            const auto *detail = qobject_cast<Tstokayarinti *>(window);
            opened << QString::fromLatin1(window->metaObject()->className())
                          + QLatin1Char(' ') + (detail ? detail->barkod->text() : QString());
            return 0;
        });
        g->setFocusedRow(1);
        emit g->rowDoubleClicked(1);
        QCOMPARE(opened.size(), 1);
        QVERIFY2(opened.first().endsWith(QStringLiteral("778 510 029")), qPrintable(opened.first()));
        w.focus(grid.constData());
        w.press(QKeyCombination(Qt::Key_Return));
        w.press(Qt::KeypadModifier | Qt::Key_Enter);
        QCOMPARE(opened, QStringList(3, opened.first()));
        QCOMPARE(w.calls("SepetEkle2") + w.calls("SepetGuncelle2"), 0);   // each detail was cancelled
    }

    // Delete on a basket line asks the question of "Satır Sil" and deletes
    // the line only on "Evet".
    void deleteAsksLikeSatirSil_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("deletions");
        QTest::newRow("Evet") << int(mrYes) << 1;
        QTest::newRow("Hayır") << int(mrNo) << 0;
    }
    void deleteAsksLikeSatirSil()
    {
        QFETCH(int, answer);
        Window w;
        w.server.script("SepetVer2", {Answer::reply(WireValue::packet(basketLine()))});
        w.server.script("SepetSatirSil", {Answer::reply(WireValue::int32(1))});
        w.show("ssepet", kLoaded);
        w.grid("cxGridDBTableView1")->setFocusedRow(0);
        w.focus("cxGridDBTableView1");
        w.dialogs.clear();
        w.dialogs.pushAnswer(answer);
        w.press(QKeyCombination(Qt::Key_Delete));

        const DialogCall question = w.dialogs.calls().value(0);
        QCOMPARE(question.text, QStringLiteral("Satırı silmek istiyor musunuz "));
        QCOMPARE(question.buttons, (QList<MsgButton>{MsgButton::Yes, MsgButton::No}));
        QCOMPARE(question.focused, MsgButton::No);
        const auto deletions = w.server.requestsFor(QStringLiteral("SepetSatirSil"));
        QTEST(int(deletions.size()), "deletions");
        if (!deletions.isEmpty()) {
            QCOMPARE(deletions.first().params.at(1).scalar.toInt(), 41);
            QCOMPARE(w.dialogs.last().text, QStringLiteral("Satır silindi !"));
        } else {
            QCOMPARE(w.dialogs.count(), 1);
            QCOMPARE(w.grid("cxGridDBTableView1")->rowCount(), 1);
            QCOMPARE(w.calls("SepetVer2"), 1);
        }
    }

    // Ctrl+E asks for the file as "Excel Kaydet" does and writes it, from the
    // grid or from the search box, on the tab shown only; a tab without
    // "Excel Kaydet" asks nothing, though the basket's button exists.
    void ctrlEExportsTheShownTab_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("focus");
        QTest::addColumn<bool>("asks");
        QTest::newRow("basket grid") << QByteArray("ssepet") << QByteArray("cxGridDBTableView1") << true;
        QTest::newRow("search box over the basket") << QByteArray("ssepet") << QByteArray("araedit") << true;
        QTest::newRow("balances") << QByteArray("sTabbakiyeler") << QByteArray("araedit") << true;
        QTest::newRow("stock list") << QByteArray("sstoklistesi") << QByteArray("araedit") << false;
    }
    void ctrlEExportsTheShownTab()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, focus);
        QFETCH(bool, asks);
        QTemporaryDir dir;
        Window w;
        w.server.script("SepetVer2", {Answer::reply(WireValue::packet(basketLine()))});
        w.show("ssepet", kLoaded);
        w.show(page.constData());
        w.focus(focus.constData());
        w.dialogs.clear();
        w.dialogs.pushFileName(dir.filePath(QStringLiteral("sepet")));
        w.press(Qt::CTRL | Qt::Key_E);

        const QList<DialogCall> calls = w.dialogs.calls();
        QCOMPARE(calls.size(), asks ? 1 : 0);
        QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("sepet.xls"))), asks);
        if (asks) {
            QCOMPARE(calls.first().kind, DialogCall::SaveFile);
            QCOMPARE(calls.first().text, QStringLiteral("Excel Kaydet"));
            QCOMPARE(calls.first().filter, QStringLiteral("Excel (*.xls*)"));
        }
    }

    // The windows of their own with "Excel Kaydet" answer Ctrl+E the same way.
    void ctrlEInOtherWindows_data()
    {
        QTest::addColumn<int>("window");   // index in kExportWindows
        for (int i = 0; i < int(std::size(kExportWindows)); ++i)
            QTest::newRow(kExportWindows[i].first) << i;
    }
    void ctrlEInOtherWindows()
    {
        QFETCH(int, window);
        ScriptedDialogHost dialogs;
        QWidget owner;
        const std::unique_ptr<QDialog> d = kExportWindows[window].second(&owner);
        d->show();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d.get(), Qt::Key_E,
                        Qt::ControlModifier);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().kind, DialogCall::SaveFile);
        QCOMPARE(dialogs.last().text, QStringLiteral("Excel Kaydet"));
        QVERIFY(named<QPushButton>(d.get(), "ExcelKaydet")->toolTip().contains(QStringLiteral("Ctrl+E")));
    }

    // Each key is named in the tooltip of what it works on; a tooltip that
    // was there keeps its text.
    void tooltipsNameTheKeys_data()
    {
        QTest::addColumn<QByteArray>("widget");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("search box") << QByteArray("araedit") << QStringList{"Ctrl+F"};
        QTest::newRow("tab strip") << QByteArray("tabBar")
                                   << QStringList{"F5", "Ctrl+Tab", "Ctrl+Shift+Tab", "Ctrl+PgDown", "Ctrl+PgUp"};
        QTest::newRow("stock list") << QByteArray("cxGrid1DBTableView1") << QStringList{"Sepete Ekle: Enter"};
        QTest::newRow("new items") << QByteArray("cxGridDBTableView5") << QStringList{"Sepete Ekle: Enter"};
        QTest::newRow("campaign items") << QByteArray("cxGridDBTableViewkampanyali")
                                        << QStringList{"Sepete Ekle: Enter"};
        QTest::newRow("basket lines") << QByteArray("cxGridDBTableView1") << QStringList{"Satır Sil: Del"};
        QTest::newRow("Sepete Ekle") << QByteArray("SepeteEkle1") << QStringList{"Sepete Ekle", "Enter"};
        QTest::newRow("Satır Sil") << QByteArray("SatrSil1") << QStringList{"Satır Sil", "Del"};
        QTest::newRow("Excel Kaydet") << QByteArray("ExcelKaydet") << QStringList{"Ctrl+E"};
        QTest::newRow("Ara keeps its hint") << QByteArray("SpeedButton2") << QStringList{"Ara"};
    }
    void tooltipsNameTheKeys()
    {
        QFETCH(QByteArray, widget);
        QFETCH(QStringList, keys);
        Window w;
        QString tip;
        const QString name = QString::fromLatin1(widget);
        if (name == QLatin1String("tabBar")) {
            tip = w.tabs()->tabBar()->toolTip();
        } else if (auto *action = w.form->findChild<QAction *>(name)) {
            tip = action->toolTip();
        } else {
            QWidget *found = named(w.form.get(), widget.constData());
            auto *g = qobject_cast<DataGrid *>(found);
            tip = (g ? g->view() : found)->toolTip();
        }
        for (const QString &key : keys)
            QVERIFY2(tip.contains(key), qPrintable(tip));
    }

    // The hint is what the mouse over a stock row's text shows (a picture
    // cell shows what it stands for instead).
    void hoveringAStockRowShowsTheEnterHint()
    {
        Window w;
        w.server.script("StokAraGetir", {Answer::reply(WireValue::packet(stocks()))});
        QSignalSpy searched(named<StockListPage>(w.form.get(), "sstoklistesi"), &StockListPage::searchFinished);
        named<SearchBar>(w.form.get(), "aramacubugu")->searchFor(QStringLiteral("ARM"));
        QVERIFY(searched.wait(10000));
        DataGrid *g = w.grid("cxGrid1DBTableView1");
        QCOMPARE(g->rowCount(), 2);

        const QAbstractItemModel *model = g->view()->model();
        int text = 0;
        while (text < model->columnCount()
               && (g->view()->isColumnHidden(text) || model->index(0, text).data(Qt::ToolTipRole).isValid()
                   || model->index(0, text).data().toString().isEmpty()))
            ++text;
        QVERIFY(text < model->columnCount());
        QWidget *cells = g->view()->viewport();
        const QPoint at = g->view()->visualRect(model->index(0, text)).center();
        QHelpEvent hover(QEvent::ToolTip, at, cells->mapToGlobal(at));
        QApplication::sendEvent(cells, &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(QStringLiteral("Sepete Ekle: Enter")), qPrintable(QToolTip::text()));
        QToolTip::hideText();
    }
};

QTEST_MAIN(ShortcutsTest)
#include "test_app_shortcuts.moc"
