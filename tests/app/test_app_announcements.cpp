// The "Duyurular" tab on the real main window. The targets and the rows
// made from the records as tables of cases; against the real ravel-appserver
// on a prepared database the announcements in their order with pictures of
// four formats decoded and painted, and where a double click on each target
// leads; against the fake server the look, each showing's load, and failed
// loads that keep the rows.

#include "app/announcementspage.h"
#include "app/promotedlistpage.h"
#include "app/stocklistpage.h"
#include "app/tform1.h"

#include "filledpicture.h"
#include "demosession.h"
#include "fakemainwindow.h"
#include "named.h"
#include "prepareddatabase.h"

#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "controls/grid/gridheader.h"
#include "controls/grid/memtablemodel.h"
#include "forms/openingads/adtarget.h"
#include "service/transferrecords.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace ravel;
using test::FakeServer;
using test::named;
using Answer = FakeServer::Answer;

namespace {

// The failed loads below expect exactly one error dialog with this text, the same text the dialog
// reporter shows when it gives up.
const QString kConnectionFailed = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");

QByteArray encoded(const QColor &colour, const char *format)
{
    return test::FilledPicture({60, 40}, colour, format);
}

// Qt writes no GIF: one pixel of colour 0 of a two-colour table, by hand.
QByteArray gifOf(const QColor &c)
{
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    gif += char(c.red());
    gif += char(c.green());
    gif += char(c.blue());
    gif += QByteArray("\x00\x00\x00"
                      "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                      "\x02\x02\x44\x01\x00\x3b",
                      21);
    return gif;
}

// One announcement as the test stores it in the database and expects it back on the tab.
struct Announcement {
    QString baslik;
    QString arama;
    QByteArray picture;   // empty: NULL in the database
    QColor colour;        // of the picture
};

QList<Announcement> preparedAnnouncements()
{
    // The six rows span the target forms the targets cases tell apart, with pictures in PNG, GIF,
    // BMP and JPEG and one row without a picture.
    const QColor red(200, 30, 30), blue(0x20, 0x80, 0xc0), green(30, 160, 60), yellow(230, 210, 40),
        violet(150, 40, 170);
    return {
        {QStringLiteral("Kampanyalar"), QStringLiteral("#KAMPANYA#"), encoded(red, "PNG"), red},
        {QStringLiteral("Yeni ürünler"), QStringLiteral("#YENİ#"), gifOf(blue), blue},
        {QStringLiteral("Boşluklu işaret"), QStringLiteral(" #YENİ#"), encoded(green, "BMP"), green},
        {QStringLiteral("Küçük harf"), QStringLiteral("#yeni#"), encoded(yellow, "JPEG"), yellow},
        {QStringLiteral("Boş hedef"), QStringLiteral("   "), encoded(violet, "PNG"), violet},
        {QStringLiteral("Resimsiz"), QStringLiteral("FREN BALATASI"), QByteArray(), QColor()},
    };
}

QStringList announcementStatements(const QList<Announcement> &rows)
{
    // Clearing the table first leaves only these rows, so the grid can be compared one to one with
    // the list.
    QStringList sql{QStringLiteral("DELETE FROM announcements")};
    for (int i = 0; i < rows.size(); ++i) {
        const Announcement &a = rows.at(i);
        // The picture goes in as a hexadecimal blob literal or NULL. Titles and targets are
        // spliced in as they are, so they must hold no quote.
        const QString picture =
            a.picture.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("X'%1'").arg(QString::fromLatin1(a.picture.toHex()));
        // sira counts from 1 in list order, and the comparisons later expect the rows back in that
        // order.
        sql << QStringLiteral("INSERT INTO announcements(sira, baslik, arama, opening, picture) VALUES (%1, '%2', '%3', 0, %4)")
                   .arg(i + 1)
                   .arg(a.baslik, a.arama, picture);
    }
    return sql;
}

TAcilisEkran screen(const QString &resim, const QString &baslik, const QString &arama)
{
    TAcilisEkran e;
    e.Resim = resim;
    e.Baslik = baslik;
    e.Arama = arama;
    return e;
}

// Wraps the records as the reply the fake server sends for one scripted call.
Answer screens(const QList<TAcilisEkran> &list)
{
    TAcilisEkranlariki all;
    all.Ekranlar = list;
    return Answer::reply(WireValue::obj(Marshal(all)));
}

// A tolerance of 16 per channel allows for JPEG loss and scaling: (200,30,30) and (210,25,40)
// count as near.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 16 && qAbs(a.green() - b.green()) <= 16 && qAbs(a.blue() - b.blue()) <= 16;
}

// The main window's tab with the announcements grid.
struct Tab {
    // form must stay first, because the members below are initialised from it in declaration
    // order.
    QWidget *form;
    AnnouncementsPage *page = named<AnnouncementsPage>(form, "sTabSheetduyuru");
    DataGrid *grid = named<DataGrid>(form, "cxGridduyuru");
    BadgeTabWidget *tabs = named<BadgeTabWidget>(form, "sayfalar");
    QProgressBar *busy = named<QProgressBar>(form, "gifduyuru");

    // Shows the tab (or shows it again) and waits for its load; true when
    // a load started and ended.
    bool show()
    {
        // Leaving the page first makes the next setCurrentWidget a real change, so showing it
        // again starts a fresh load.
        if (tabs->currentWidget() == page)
            tabs->setCurrentIndex(0);
        QSignalSpy loaded(page, &AnnouncementsPage::loaded);
        tabs->setCurrentWidget(page);
        // Checked right after the switch, before any event runs: the load must already have
        // disabled the grid, shown the animation and be in progress.
        const bool started = !grid->isEnabled() && busy->isVisible() && page->loading();
        // Exactly one loaded signal within 20 seconds must arrive, with the grid enabled and the
        // animation hidden afterwards.
        return started && loaded.wait(20000) && loaded.size() == 1 && grid->isEnabled() && !busy->isVisible();
    }
    QStringList column(const char *field) const
    {
        QStringList out;
        // Reads the page's own table rather than the view, so the hidden columns can be read too.
        for (int r = 0; r < page->duyurular().recordCount(); ++r)
            out << page->duyurular().value(r, QString::fromLatin1(field)).toString();
        return out;
    }
    QModelIndex cell(int row) const { return grid->view()->model()->index(row, grid->findColumn("duyuru")); }
    void doubleClick(int row)
    {
        QTableView *view = grid->view();
        view->scrollTo(cell(row));
        const QPoint at = view->visualRect(cell(row)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    // The colour painted at the middle of the row's picture cell.
    QColor paintedMiddle(int row) const
    {
        QTableView *view = grid->view();
        view->scrollTo(cell(row));
        const QImage shot = view->viewport()->grab().toImage();
        // visualRect is in logical pixels; scaling by the device pixel ratio addresses the grabbed
        // image's physical pixels.
        const QPoint middle = view->visualRect(cell(row)).center() * shot.devicePixelRatio();
        return shot.pixelColor(middle);
    }
};

} // namespace

class AnnouncementsTest : public QObject {
    Q_OBJECT

private slots:
    void targets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("kind");
        // The kinds go into the table as ints so that the data column stays a plain type.
        const int none = int(AdTarget::None), campaign = int(AdTarget::CampaignTab),
                  newItems = int(AdTarget::NewItemsTab), search = int(AdTarget::Search);
        QTest::newRow("campaign marker") << "#KAMPANYA#" << true << campaign;
        QTest::newRow("new-items marker") << "#YENİ#" << true << newItems;
        // Any marker not written exactly, with blanks, lower case or a dotless I, falls back to an
        // ordinary search.
        QTest::newRow("blank before the marker") << " #YENİ#" << true << search;
        QTest::newRow("blank after the marker") << "#KAMPANYA# " << true << search;
        QTest::newRow("marker in lower case") << "#yeni#" << true << search;
        QTest::newRow("marker with a dotless I") << "#YENI#" << true << search;
        QTest::newRow("campaign marker in lower case") << "#kampanya#" << true << search;
        // Whitespace alone makes a target inactive, with no kind.
        QTest::newRow("blanks only") << "   " << false << none;
        QTest::newRow("tab and line break only") << "\t\r\n" << false << none;
        QTest::newRow("empty") << "" << false << none;
        QTest::newRow("search text") << "FREN BALATASI" << true << search;
        QTest::newRow("search text with blanks around") << "  balata " << true << search;
    }
    void targets()
    {
        QFETCH(QString, target);
        QFETCH(bool, active);
        QFETCH(int, kind);
        QCOMPARE(IsActiveTarget(target), active);
        QCOMPARE(int(TargetOf(target)), kind);
    }

    // A picture that cannot be read gives an empty cell; title and target stay.
    void rowsFromRecords_data()
    {
        QTest::addColumn<QString>("resim");
        QTest::addColumn<QByteArray>("picture");
        QTest::newRow("hexadecimal digits") << "89504e47" << QByteArray("\x89PNG");
        // A lone last digit makes a byte of its own: "ffd8f" gives the three bytes ff, d8 and 0f.
        QTest::newRow("odd last digit") << "ffd8f" << QByteArray("\xff\xd8\x0f");
        QTest::newRow("empty") << "" << QByteArray();
        // Text that is not hexadecimal gives a null cell, as an empty one does.
        QTest::newRow("not hexadecimal") << "GIF89a" << QByteArray();
    }
    void rowsFromRecords()
    {
        QFETCH(QString, resim);
        QFETCH(QByteArray, picture);
        MemTable table;
        table.addField("eski", FieldType::Integer);
        // The existing field and row must be replaced, not kept: afterwards there are two records
        // and three fields.
        table.appendRow({1});
        TAcilisEkranlariki all;
        all.Ekranlar = {screen("41", "önce", "#KAMPANYA#"), screen(resim, "Başlık", " #YENİ#")};
        DuyuruSatirlari(all, table);
        QCOMPARE(table.recordCount(), 2);
        QCOMPARE(table.fieldCount(), 3);
        // The picture text "41" is read as hex and gives the single byte "A".
        QCOMPARE(table.value(0, "duyuru").toByteArray(), QByteArray("A"));
        QCOMPARE(table.value(1, "duyuru").toByteArray(), picture);
        // An empty picture is stored as a null value, not as an empty array.
        QCOMPARE(table.value(1, "duyuru").isNull(), picture.isEmpty());
        QCOMPARE(table.value(1, "baslik").toString(), QStringLiteral("Başlık"));
        QCOMPARE(table.value(1, "arama").toString(), QStringLiteral(" #YENİ#"));
    }

    void look()
    {
        test::FakeMainWindow f;
        Tab tab{f.form.get()};
        DataGrid *g = tab.grid;
        QVERIFY(g->header()->isHidden());
        QVERIFY(!g->options().headerVisible);
        QCOMPARE(g->options().indicatorWidth, 0);
        QVERIFY(!g->options().groupByBox);
        QVERIFY(!g->options().focusRectangle);
        QVERIFY(!g->options().sorting);
        QVERIFY(!g->options().filterButtons);
        QVERIFY(!g->options().customization);
        QCOMPARE(g->options().rowHeight, 405);
        QCOMPARE(g->view()->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
        QCOMPARE(g->view()->editTriggers(), QAbstractItemView::NoEditTriggers);
        const int duyuru = g->findColumn("duyuru");
        // Only the picture column is shown; title and target travel hidden in the same rows.
        QCOMPARE(g->visibleColumnsInOrder(), QList<int>{duyuru});
        QCOMPARE(g->columnWidth(duyuru), 605);
        QVERIFY(g->columns().at(duyuru).fixed);
        QCOMPARE(g->columns().at(duyuru).kind, CellKind::Picture);
        for (const char *hidden : {"baslik", "arama"}) {
            const int c = g->findColumn(hidden);
            QVERIFY(c >= 0);
            QVERIFY(!g->isColumnShown(c));
            // Hidden columns are neither shown nor offered to the user for display.
            QVERIFY(!g->isColumnOffered(c));
        }
        QVERIFY(!tab.busy->isVisible());
        // Beside the brand box, as the other tabs' animations.
        QCOMPARE(tab.busy->parentWidget(), named(f.form.get(), "araedit")->parentWidget());
    }

    void eachShowingLoadsAgain()
    {
        test::FakeMainWindow f;
        Tab tab{f.form.get()};
        // Two answers, one per showing: the first load must give two rows and the second must
        // replace them with one.
        f.server.script("AcilisEkranlarVer2",
                        {screens({screen(QString::fromLatin1(encoded(Qt::red, "PNG").toHex()), "Bir", "#KAMPANYA#"),
                                  screen("", "İki", "BALATA")}),
                         screens({screen("", "Üç", "#YENİ#")})});
        QVERIFY(tab.show());
        QCOMPARE(tab.column("baslik"), (QStringList{"Bir", "İki"}));
        QCOMPARE(tab.column("arama"), (QStringList{"#KAMPANYA#", "BALATA"}));
        QCOMPARE(tab.grid->rowCount(), 2);
        QVERIFY(tab.show());
        // Two requests for two showings prove that nothing is cached between showings.
        QCOMPARE(f.server.requestsFor("AcilisEkranlarVer2").size(), 2);
        QCOMPARE(tab.column("baslik"), QStringList{"Üç"});
        QCOMPARE(tab.grid->rowCount(), 1);
        QVERIFY(f.dialogs.calls().isEmpty());
    }

    // A connection that does not open and a call that fails: the rows stay,
    // and one error dialog comes once the animation has gone.
    void failedLoadKeepsTheRows_data()
    {
        QTest::addColumn<bool>("refuseConnections");
        QTest::newRow("connection refused") << true;
        QTest::newRow("call fails") << false;
    }
    void failedLoadKeepsTheRows()
    {
        QFETCH(bool, refuseConnections);
        test::FakeMainWindow f;
        Tab tab{f.form.get()};
        // The first answer fills the rows. The second is a server error that the failing load
        // meets when the connection does open.
        f.server.script("AcilisEkranlarVer2", {screens({screen("", "Bir", "#KAMPANYA#"), screen("", "İki", "BALATA")}),
                                               Answer::serverError("veritabanı meşgul")});
        QVERIFY(tab.show());
        // Rejecting the greeting makes the second load fail at the connection instead of at the
        // call.
        if (refuseConnections)
            f.server.rejectHello(QStringLiteral("bakımda"));
        bool busyShownAtMessage = true, gridEnabledAtMessage = false;
        // The hook records the state at the moment the message appears, to prove the animation was
        // gone and the grid enabled before it.
        f.dialogs.setMessageHook([&](const DialogCall &) {
            busyShownAtMessage = tab.busy->isVisible();
            gridEnabledAtMessage = tab.grid->isEnabled();
            return int(mrOk);
        });
        QVERIFY(tab.show());
        QList<DialogCall> errors;
        for (const DialogCall &c : f.dialogs.calls())
            if (c.kind == DialogCall::Message)
                errors << c;
        // Only Message calls count, and just one must come however the load failed.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().text, kConnectionFailed);
        QCOMPARE(errors.first().msgKind, MsgKind::Error);
        // The dialog must be raised on the test's own thread, not on a worker.
        QCOMPARE(errors.first().thread, QThread::currentThread());
        QVERIFY(!busyShownAtMessage);
        QVERIFY(gridEnabledAtMessage);
        QCOMPARE(tab.column("baslik"), (QStringList{"Bir", "İki"}));
        QCOMPARE(tab.grid->rowCount(), 2);

        // The kept rows still lead where they did.
        f.server.rejectHello(QString());
        tab.doubleClick(0);
        // Row 0 carries the campaign marker, so a double click on it makes the campaign tab
        // current.
        QCOMPARE(tab.tabs->currentWidget(), named(f.form.get(), "skampanyali"));
        // The campaign tab's own load ends before the fake server goes.
        auto *campaign = named<PromotedListPage>(f.form.get(), "skampanyali");
        QTRY_VERIFY_WITH_TIMEOUT(!campaign->loading(), 20000);
    }

    void preparedAnnouncementsOnTheRealServer()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("demo.sqlite"));
        const QList<Announcement> prepared = preparedAnnouncements();
        for (const Announcement &a : prepared)
            if (!a.picture.isEmpty())
                QVERIFY2(QImage::fromData(a.picture).pixelColor(0, 0).isValid(), qPrintable(a.baslik));
        QString error;
        QVERIFY2(test::PrepareDemoDatabase(file, announcementStatements(prepared), &error), qPrintable(error));

        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        test::DemoSession demo;
        // The database must be set before start, which launches the server on it.
        demo.server.setDatabase(file);
        QVERIFY2(demo.start(0, &error), qPrintable(error));
        TForm1 form(demo.options());
        demo.signIn(form);
        Tab tab{&form};
        QVERIFY(tab.show());
        QVERIFY(dialogs.calls().isEmpty());

        // The rows in the server's order, the pictures' bytes as stored and
        // painted in their colours; the row without a picture keeps its target.
        QStringList titles, targets;
        for (const Announcement &a : prepared) {
            titles << a.baslik;
            targets << a.arama;
        }
        QCOMPARE(tab.column("baslik"), titles);
        QCOMPARE(tab.column("arama"), targets);
        QCOMPARE(tab.grid->rowCount(), int(prepared.size()));
        for (int r = 0; r < prepared.size(); ++r) {
            // Row r of the view showing record r means nothing reordered the rows.
            QCOMPARE(tab.grid->model()->dataTableRow(r), r);
            const QVariant picture = tab.page->duyurular().value(r, "duyuru");
            QCOMPARE(picture.toByteArray(), prepared.at(r).picture);
            if (prepared.at(r).picture.isEmpty()) {
                QVERIFY(picture.isNull());
                continue;
            }
            const QColor painted = tab.paintedMiddle(r);
            QVERIFY2(near(painted, prepared.at(r).colour),
                     qPrintable(prepared.at(r).baslik + QStringLiteral(": ") + painted.name()));
        }

        // Where a double click leads. Each return to the tab loads it again.
        auto *araedit = named<QLineEdit>(&form, "araedit");
        auto *stockList = named<StockListPage>(&form, "sstoklistesi");
        struct Case {
            int row;
            const char *page;   // the tab that becomes current
            bool searches;
        };
        // The blank-led marker, the lower-case marker and the plain text each search the stock
        // list. The blanks-only target keeps the announcements tab current.
        const Case cases[] = {
            {0, "skampanyali", false}, {1, "syeniler", false},     {2, "sstoklistesi", true},
            {3, "sstoklistesi", true}, {4, "sTabSheetduyuru", false}, {5, "sstoklistesi", true},
        };
        for (const Case &c : cases) {
            // Each case shows the tab again, since the previous double click left it. The record
            // count confirms the reload.
            QVERIFY(tab.show());
            QCOMPARE(tab.page->duyurular().recordCount(), int(prepared.size()));
            // A known text in the search box shows whether a double click replaced it.
            araedit->setText(QStringLiteral("önceki"));
            // The spies are made before the click, so signals sent during the click are caught.
            QSignalSpy searching(stockList, &StockListPage::searchingChanged);
            QSignalSpy searched(stockList, &StockListPage::searchFinished);
            tab.doubleClick(c.row);
            const QString what = prepared.at(c.row).arama;
            QVERIFY2(tab.tabs->currentWidget() == named(&form, c.page), qPrintable(what));
            if (c.searches) {
                // The target goes into the search box exactly as stored, a leading blank included,
                // and is still there after the search.
                QCOMPARE(araedit->text(), what);
                QVERIFY(searched.wait(20000));
                // The first argument of searchFinished must be true.
                QVERIFY(searched.first().first().toBool());
                QCOMPARE(araedit->text(), what);
            } else {
                // Targets that only switch tabs must start no search at all.
                QVERIFY2(searching.isEmpty(), qPrintable(what));
                QCOMPARE(araedit->text(), QStringLiteral("önceki"));
            }
        }
        // Any unexpected dialog fails the test with every text shown, joined by "|".
        QVERIFY2(dialogs.calls().isEmpty(), qPrintable(dialogs.texts().join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(AnnouncementsTest)
#include "test_app_announcements.moc"
