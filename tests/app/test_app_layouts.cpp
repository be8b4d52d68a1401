// Remembered grid layouts on the real main window: what a user leaves at
// the end comes back at the user's next login, after the user kind's
// columns and never past them; "Varsayılan Düzen" returns to the kind's
// layout; other users and unreadable files start from the default; a grid
// of a window opened later is remembered too.

#include "app/rememberedlayouts.h"
#include "app/tform1.h"

#include "named.h"

#include "fixedworkstation.h"
#include "menuaction.h"
#include "recordingshell.h"
#include "scripteddialoghost.h"

#include "controls/grid/datagrid.h"
#include "controls/grid/gridheader.h"
#include "controls/grid/gridlayout.h"
#include "controls/grid/memtablemodel.h"
#include "utils/folders.h"
#include "utils/gui/messagedialog.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace ravel;
using test::named;

using ravel::test::menuAction;

namespace {

constexpr const char *kStockGrid = "cxGrid1DBTableView1";
constexpr const char *kBasketGrid = "cxGridDBTableView1";
constexpr const char *kNewItemsGrid = "cxGridDBTableView5";

// A main window as the login leaves it for a user of a kind.
std::unique_ptr<TForm1> signIn(const QString &user, int kind)
{
    auto form = std::make_unique<TForm1>(ClientOptions{});
    form->bagc.setAuthentication(QStringLiteral("MAKINE-1"), user, QStringLiteral("sifre"));
    form->sbilgi.MusteriTipi = kind;
    form->ApplyUserKind(kind);
    form->resize(1400, 900);
    form->show();
    return form;
}

// The program's end: "Çıkış" answered with yes.
void leave(TForm1 &form, ScriptedDialogHost &dialogs)
{
    dialogs.pushAnswer(mrYes);
    form.close();
}

DataGrid *grid(const TForm1 &form, const char *name = kStockGrid)
{
    return named<DataGrid>(&form, name);
}

// A user's changes on a grid: Açıklama first, Marka hidden, Oem1 shown,
// sorted by Açıklama descending.
void rearrange(DataGrid &g)
{
    GridHeader *h = g.header();
    h->moveSection(h->visualIndex(g.findColumn("ADI")), 0);
    g.setColumnShown(g.findColumn("MARKA"), false);
    g.setColumnShown(g.findColumn("OEM1"), true);
    g.sortBy(g.findColumn("ADI"), Qt::DescendingOrder);
}

} // namespace

class LayoutsTest : public QObject {
    Q_OBJECT

private slots:
    // What a user leaves comes back at that user's next login, and only
    // there; the grids the user did not touch keep their windows' layout.
    void leftLayoutComesBackForThatUser()
    {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        GridLayout left;
        GridLayout basketBuilt;
        {
            auto form = signIn("ali", 3);
            rearrange(*grid(*form));
            left = CaptureGridLayout(*grid(*form));
            basketBuilt = CaptureGridLayout(*grid(*form, kBasketGrid));
            leave(*form, dialogs);
            QCOMPARE(shell.terminations(), QList<int>{0});
        }
        QVERIFY(QFile::exists(RememberedLayouts::fileFor("ali")));
        {
            auto form = signIn("ali", 3);
            QCOMPARE(CaptureGridLayout(*grid(*form)), left);
            QCOMPARE(grid(*form)->model()->sortColumn(), grid(*form)->findColumn("ADI"));
            QCOMPARE(CaptureGridLayout(*grid(*form, kBasketGrid)), basketBuilt);
        }
        {
            auto form = signIn("veli", 3);
            QCOMPARE(CaptureGridLayout(*grid(*form)), *DefaultGridLayout(*grid(*form)));
            QVERIFY(CaptureGridLayout(*grid(*form)) != left);
        }
    }

    // A user name is a file name inside the layouts folder, whatever it holds.
    void userNamesStayInTheFolder()
    {
        FixedWorkstation ws;
        const QString folder = DataFolder() + QStringLiteral("/layouts/");
        for (const QString &user : {QStringLiteral("../../etc/x"), QStringLiteral("ŞÜKRÜ ÇAĞ"), QStringLiteral("..")}) {
            const QString file = RememberedLayouts::fileFor(user);
            QVERIFY2(file.startsWith(folder) && !file.mid(folder.size()).contains(QLatin1Char('/')), qPrintable(file));
        }
        QVERIFY(RememberedLayouts::fileFor("ali") != RememberedLayouts::fileFor("Ali"));
    }

    // A column the next login's user kind withdraws stays withdrawn, however
    // the layout left had it (shown and sorted by).
    void withdrawnColumnsStayWithdrawn_data()
    {
        QTest::addColumn<int>("leftAs");
        QTest::addColumn<int>("loginAs");
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<QString>("field");
        QTest::newRow("stock left by a representative") << 1 << 3 << kStockGrid << "KALAN";
        QTest::newRow("new items' campaign price for kind 4") << 3 << 4 << kNewItemsGrid << "KAMPFIYAT";
        QTest::newRow("basket state for kind 3") << 1 << 3 << kBasketGrid << "DURUM";
    }
    void withdrawnColumnsStayWithdrawn()
    {
        QFETCH(int, leftAs);
        QFETCH(int, loginAs);
        QFETCH(QString, gridName);
        QFETCH(QString, field);
        const QByteArray name = gridName.toLatin1();
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        {
            auto form = signIn("ali", leftAs);
            DataGrid *g = grid(*form, name.constData());
            const int c = g->findColumn(field);
            QVERIFY(g->isColumnShown(c));
            g->sortBy(c, Qt::AscendingOrder);
            leave(*form, dialogs);
        }
        auto form = signIn("ali", loginAs);
        DataGrid *g = grid(*form, name.constData());
        const int c = g->findColumn(field);
        QVERIFY(!g->isColumnShown(c));
        QVERIFY(!g->isColumnOffered(c));
        QVERIFY(g->model()->sortColumn() != c);
    }

    // "Varsayılan Düzen" returns the restored grid to the layout the user
    // kind gave it, representatives' columns included.
    void defaultLayoutFromTheHeaderMenu()
    {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        GridLayout built;
        {
            auto form = signIn("ali", 1);
            built = CaptureGridLayout(*grid(*form));
            rearrange(*grid(*form));
            grid(*form)->setColumnShown(grid(*form)->findColumn("KALAN"), false);
            leave(*form, dialogs);
        }
        auto form = signIn("ali", 1);
        DataGrid *g = grid(*form);
        QVERIFY(!g->isColumnShown(g->findColumn("KALAN")));
        QMenu *menu = g->showCustomizationMenu(g->header()->mapToGlobal(QPoint(10, 10)));
        QAction *entry = menuAction(menu, QStringLiteral("Varsayılan Düzen"));
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(CaptureGridLayout(*g), built);
        QVERIFY(g->isColumnShown(g->findColumn("KALAN")));
        menu->close();
    }

    // A file the program cannot read as its layouts counts as none: the
    // login shows the default, and the file is set aside, not lost.
    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("cut off") << QByteArray("{\"format\":\"ravel-grid-layouts\",\"grids\":{\"Fo");
        QTest::newRow("binary") << QByteArray("\x00\xff\x10garbage", 10);
        QTest::newRow("another program's") << QByteArray(R"({"window":{"width":800}})");
        QTest::newRow("a list") << QByteArray(R"([{"format":"ravel-grid-layouts"}])");
        QTest::newRow("grids not a map") << QByteArray(R"({"format":"ravel-grid-layouts","grids":[]})");
    }
    void unreadableFiles()
    {
        QFETCH(QByteArray, content);
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        const QString file = RememberedLayouts::fileFor("ali");
        QVERIFY(EnsureFolder(QFileInfo(file).path()));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        auto form = signIn("ali", 3);
        QCOMPARE(CaptureGridLayout(*grid(*form)), *DefaultGridLayout(*grid(*form)));
        rearrange(*grid(*form));
        leave(*form, dialogs);

        QFile aside(file + QStringLiteral(".unreadable"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), content);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(written.readAll()).object();
        QVERIFY(root.value("grids").toObject().contains(QStringLiteral("Form1/") + kStockGrid));
    }

    // A grid of a window opened after login is adopted when first shown:
    // the layout it leaves when hidden comes back in the next run.
    void gridOfALaterWindow()
    {
        FixedWorkstation ws;
        const QList<GridColumn> columns{{"TARIH", "Tarih", true, true, 1}, {"EVRAK", "Evrak", true, true, 1},
                                        {"TUTAR", "Tutar", true, true, 1}, {"NOT", "Not", false, true, 1}};
        const auto window = [&columns] {
            auto w = std::make_unique<QWidget>();
            w->setObjectName(QStringLiteral("Tsiparisler"));
            auto *g = new DataGrid(w.get());
            g->setObjectName(QStringLiteral("liste"));
            g->setColumns(columns);
            (new QVBoxLayout(w.get()))->addWidget(g);
            return w;
        };
        {
            RememberedLayouts layouts;
            layouts.open("ali");
            auto w = window();
            w->show();
            DataGrid *g = named<DataGrid>(w.get(), "liste");
            QVERIFY(HasDefaultGridLayout(*g));
            g->setColumnShown(3, true);
            g->header()->moveSection(2, 0);
            w->hide();
            w.reset();
            QVERIFY(layouts.save());
        }
        RememberedLayouts layouts;
        layouts.open("ali");
        auto w = window();
        w->show();
        QCOMPARE(named<DataGrid>(w.get(), "liste")->visibleColumnsInOrder(), (QList<int>{2, 0, 1, 3}));
    }
};

QTEST_MAIN(LayoutsTest)
#include "test_app_layouts.moc"
