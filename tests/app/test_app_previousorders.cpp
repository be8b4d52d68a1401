// The "Önceki Siparişler" tab on the real main window: against the real
// ravel-appserver the demo dealer's orders, their detail with lines, totals
// and the representative's note; against the fake server a failed reload
// that keeps the rows, and what the pop-up menu's entries ask for.

#include "app/previousorderspage.h"
#include "app/tform1.h"

#include "demosession.h"
#include "fakemainwindow.h"
#include "memtables.h"
#include "named.h"

#include "turkishlocale.h"

#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "controls/grid/memtablemodel.h"
#include "controls/namedmenu.h"
#include "forms/balances/tbakiyesiparisler.h"
#include "forms/orderdetail/tayrinti_siparis.h"
#include "forms/orderhistory/ttumsiparisler.h"
#include "service/servermethods1client.h"
#include "utils/formats.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QtTest>

using namespace ravel;
using test::FakeServer;
using test::named;
using Answer = FakeServer::Answer;

namespace {

// The error text expected when a reload of the tab fails.
const QString kLoadFailed = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");

// Shows the tab and waits for its load; the load's outcome.
bool showTab(TForm1 &form, PreviousOrdersPage *page)
{
    // The spy is made before the tab is shown, because showing the tab starts the load.
    QSignalSpy loaded(page, &PreviousOrdersPage::loaded);
    named<BadgeTabWidget>(&form, "sayfalar")->setCurrentWidget(page);
    // Returns false on a 20-second timeout, and also when the load reports failure in its first
    // argument.
    return loaded.wait(20000) && loaded.first().first().toBool();
}

// Order numbers in row order, so comparing two lists checks the order as well as the members.
QList<int> idnos(const MemTable &t)
{
    QList<int> out;
    for (int r = 0; r < t.recordCount(); ++r)
        out << t.value(r, "IDNO").toInt();
    return out;
}

// Builds one row for each number n: account 53, IDNO n, TUTAR 100×n and the note "not". For
// example, n=8 gives 800.0.
std::shared_ptr<MemTable> orderRows(const QList<int> &numbers)
{
    QList<MemTable::Row> rows;
    for (int n : numbers)
        rows.append({53, n, 100.0 * n, "not"});
    return test::memTable({{"CARINO", FieldType::Integer}, {"IDNO", FieldType::Integer},
                           {"TUTAR", FieldType::Float}, {"VERENINNOTU", FieldType::String}},
                          rows);
}

// The main window on the fake server with the tab's grid and its entries.
struct FakeFixture : test::FakeMainWindow {
    // Initialised after the FakeMainWindow base, so form already exists when these lookups run.
    PreviousOrdersPage *page = named<PreviousOrdersPage>(form.get(), "sonceki");
    DataGrid *grid = named<DataGrid>(form.get(), "ONCEKILER");

    FakeFixture() : FakeMainWindow(0) {}
    // Looks up an entry of the tab's pop-up menu by its object name.
    QAction *entry(const char *name) const { return MenuAction(named<QMenu>(form.get(), "poponceki"), name); }
};

} // namespace

class PreviousOrdersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::RequireTurkishLocale(); }

    // The demo dealer's orders as the server lists them; a double click on
    // an order with a representative's note opens its detail.
    void ordersAndDetailOnTheRealServer()
    {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        test::DemoSession demo;
        QString error;
        QVERIFY2(demo.start(0, &error, {"--stocks", "2000"}), qPrintable(error));
        TForm1 form(demo.options());
        demo.signIn(form);
        // A connection of its own gives the expected data independently of the form.
        const auto own = test::loggedIn(demo.server, demo.machine);
        ServiceConnection &con = *own;

        auto *page = named<PreviousOrdersPage>(&form, "sonceki");
        auto *grid = named<DataGrid>(&form, "ONCEKILER");
        QVERIFY(showTab(form, page));
        TServerMethods1Client client(con);
        const MemTable *expected = client.OncekiSiparisler(form.sbilgi.CARINO);
        QVERIFY(expected && expected->recordCount() > 0);
        // Same orders in the same order as the server lists them.
        QCOMPARE(idnos(page->ONCEKILER()), idnos(*expected));
        QCOMPARE(grid->rowCount(), expected->recordCount());
        QVERIFY(grid->isEnabled());
        // The progress bar is hidden again once the load is over.
        QVERIFY(named<QProgressBar>(&form, "gifoncekiler")->isHidden());

        // Columns: shown, hidden but offered, hidden and never offered.
        QStringList shown, offered;
        // A column that is neither shown nor offered ends up in neither list. Those columns show
        // up only as absences in the two comparisons.
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (grid->isColumnShown(c))
                shown << grid->columns()[c].field;
            else if (grid->isColumnOffered(c))
                offered << grid->columns()[c].field;
        }
        QCOMPARE(shown, (QStringList{"IDNO", "TARIH", "KARGO", "TESLIM", "VEREN", "VERGI", "NETTUTAR", "TUTAR",
                                     "DURUM", "KARGOADI", "VERENINNOTU", "ALANNOTU"}));
        QCOMPARE(offered, (QStringList{"CARIKOD", "CARIADI"}));
        QCOMPARE(grid->columnWidth(grid->findColumn("VERENINNOTU")), 200);
        QCOMPARE(grid->columnWidth(grid->findColumn("ALANNOTU")), 200);
        // The TUTAR cell is formatted with the same pattern that FormatFloat uses here.
        QCOMPARE(grid->model()->index(0, grid->findColumn("TUTAR")).data().toString(),
                 FormatFloat("#,###,##0.00", expected->value(0, "TUTAR").toDouble()));

        // An order whose footer carries a representative's note.
        int row = -1;
        QString note;
        // Stops at the first order whose footer has a non-blank representative's note. A fresh
        // client is used for each order.
        for (int r = 0; r < expected->recordCount() && row < 0; ++r) {
            TServerMethods1Client footerClient(con);
            const TSiparisDipAyrinti *dip = footerClient.SiparisAytintisiDip(0, expected->value(r, "IDNO").toInt());
            if (dip && !dip->SaticiNotu.trimmed().isEmpty()) {
                row = r;
                note = dip->SaticiNotu;
            }
        }
        QVERIFY2(row >= 0, "the demo dealer has an order with a representative's note");
        const int idno = expected->value(row, "IDNO").toInt();
        TServerMethods1Client linesClient(con);
        const MemTable *lines = linesClient.SiparisAyrintisi2(form.sbilgi.CARINO, idno);
        QVERIFY(lines && lines->recordCount() > 0);

        QString title, toplam, genel;
        int lineRows = -1;
        QStringList noteLines;
        // The hook only reads the detail window and returns 0, without interacting with it.
        dialogs.setModalHook([&](QObject *o) {
            if (auto *w = qobject_cast<Tayrinti_siparis *>(o)) {
                title = w->windowTitle();
                lineRows = named<DataGrid>(w, "cxGridDBTableView1")->rowCount();
                toplam = named<QLabel>(w, "lbltoplam")->text();
                genel = named<QLabel>(w, "lblgeneltoplam")->text();
                noteLines = named<QPlainTextEdit>(w, "memonot")->toPlainText().split('\n');
            }
            return 0;
        });
        // The row is focused first, so that the click lands on its visible rectangle.
        grid->setFocusedRow(row);
        QTableView *view = grid->view();
        const QPoint at = view->visualRect(view->currentIndex()).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        // On failure, the message prints every dialog text, joined with bars.
        QVERIFY2(dialogs.count() == 1, qPrintable(dialogs.texts().join(" | ")));
        QCOMPARE(title, QStringLiteral("Sipariş Ayrıntısı"));
        QCOMPARE(lineRows, lines->recordCount());
        // The detail's running sum of the line amounts is the order's amount.
        QCOMPARE(toplam, FormatFloat("#,###,##0.00", expected->value(row, "TUTAR").toDouble()));
        QVERIFY(!genel.isEmpty() && genel != QStringLiteral("00,00"));
        QVERIFY(noteLines.size() >= 3);
        // The note closes the memo as its last three lines: a separator line, the label and the
        // note itself.
        QCOMPARE(noteLines.mid(noteLines.size() - 3),
                 (QStringList{"----------------------", "Satıcı Notu:", note}));
        // The form's connection is closed again once the detail is shown.
        QVERIFY(!form.bagc.Connected());
    }

    // The page's names are the main window's only ones of their kind.
    void menuEntries()
    {
        FakeFixture f;
        const QList<std::pair<const char *, const char *>> names{
            {"sonceki", "ravel::PreviousOrdersPage"}, {"ONCEKILER", "ravel::DataGrid"},
            {"gifoncekiler", "QProgressBar"}, {"poponceki", "QMenu"}, {"SiparisiIncele1", "QAction"},
            {"SiparisBakiyeleriniz2", "QAction"}, {"TumSiparisler1", "QAction"}};
        // Each name must match exactly one object, and that object must inherit the listed class.
        for (const auto &[name, kind] : names) {
            const QList<QObject *> found = f.form->findChildren<QObject *>(QString::fromLatin1(name));
            QVERIFY2(found.size() == 1 && found.first()->inherits(kind), name);
        }
        const QMenu *menu = named<QMenu>(f.form.get(), "poponceki");
        QStringList entries;
        for (const QAction *a : menu->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(entries, (QStringList{"Siparişi İncele", "-", "Sipariş Bakiyeleriniz", "-", "Tüm Siparişler"}));
    }

    // Every showing reloads; a failed reload keeps the rows it had and
    // says so, and the next showing loads again.
    void failedReloadKeepsTheRows()
    {
        FakeFixture f;
        // The answers are used in order: the first showing loads, the second fails, and the third
        // loads three rows.
        f.server.script("OncekiSiparisler", {Answer::reply(WireValue::reader(orderRows({7, 8}))),
                                             Answer::serverError("Veritabanı meşgul."),
                                             Answer::reply(WireValue::reader(orderRows({7, 8, 9})))});
        QVERIFY(showTab(*f.form, f.page));
        QCOMPARE(idnos(f.page->ONCEKILER()), (QList<int>{7, 8}));
        // Row 1 is IDNO 8, so TUTAR is 8×100, shown as "800,00".
        QCOMPARE(f.grid->model()->index(1, f.grid->findColumn("TUTAR")).data().toString(), QStringLiteral("800,00"));

        auto *tabs = named<BadgeTabWidget>(f.form.get(), "sayfalar");
        // Switching to the first tab first makes the next showing of the page a new one, which
        // reloads.
        tabs->setCurrentIndex(0);
        // Cleared so that the count below covers only the failed reload.
        f.dialogs.clear();
        QVERIFY(!showTab(*f.form, f.page));
        QCOMPARE(idnos(f.page->ONCEKILER()), (QList<int>{7, 8}));
        // The two rows from before stay, and the grid and progress bar are back to their idle
        // state.
        QCOMPARE(f.grid->rowCount(), 2);
        QVERIFY(f.grid->isEnabled());
        QVERIFY(named<QProgressBar>(f.form.get(), "gifoncekiler")->isHidden());
        QCOMPARE(f.dialogs.count(), 1);
        QCOMPARE(f.dialogs.last().text, kLoadFailed);
        QCOMPARE(f.dialogs.last().msgKind, MsgKind::Error);

        tabs->setCurrentIndex(0);
        QVERIFY(showTab(*f.form, f.page));
        QCOMPARE(idnos(f.page->ONCEKILER()), (QList<int>{7, 8, 9}));
        // Every request, failed or not, carried account 53 as its first parameter.
        for (const auto &r : f.server.requestsFor("OncekiSiparisler"))
            QCOMPARE(r.params[0].scalar.toInt(), 53);
    }

    // "Siparişi İncele" without a focused row opens nothing.
    void inspectWithoutRowDoesNothing()
    {
        FakeFixture f;
        f.server.script("OncekiSiparisler", {Answer::reply(WireValue::reader(orderRows({})))});
        QVERIFY(showTab(*f.form, f.page));
        // The list is empty, so no row is focused when the entry runs.
        f.entry("SiparisiIncele1")->trigger();
        QCOMPARE(f.dialogs.count(), 0);
        // No detail was asked of the server either.
        QVERIFY(f.server.requestsFor("SiparisAyrintisi2").isEmpty());
    }

    // "Tüm Siparişler" lists every stock's lines (stock number 0);
    // "Sipariş Bakiyeleriniz" opens the balances window modally.
    void otherEntriesOpenTheirWindows()
    {
        FakeFixture f;
        f.server.script("TumSiparislerVer", {Answer::reply(WireValue::reader(orderRows({})))});
        f.server.script("BakiyelerVer2", {Answer::reply(WireValue::reader(orderRows({})))});
        QStringList opened;
        f.dialogs.setModalHook([&](QObject *o) {
            // The balances stand on a window of their own.
            const QObject *w = o->findChild<Tbakiyesiparisler *>();
            opened << QString::fromLatin1((w ? w : o)->metaObject()->className());
            return 0;
        });
        f.entry("TumSiparisler1")->trigger();
        const auto history = f.server.requestsFor("TumSiparislerVer");
        QCOMPARE(history.size(), 1);
        QCOMPARE(history[0].params[0].scalar.toInt(), 53);
        // The second parameter 0 asks for the lines of every stock.
        QCOMPARE(history[0].params[1].scalar.toInt(), 0);
        f.entry("SiparisBakiyeleriniz2")->trigger();
        QCOMPARE(f.server.requestsFor("BakiyelerVer2").size(), 1);
        // The two windows opened in the order their entries were triggered.
        QCOMPARE(opened, (QStringList{Ttumsiparisler::staticMetaObject.className(),
                                      Tbakiyesiparisler::staticMetaObject.className()}));
    }
};

QTEST_MAIN(PreviousOrdersTest)
#include "test_app_previousorders.moc"
