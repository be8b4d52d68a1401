// A grid's layout taken and put back by column key: order, shown columns,
// sort and grouping; what stays out of reach of a saved layout; the default
// the header menu returns to; files that are not layouts.

#include "gridfixture.h"
#include "menuaction.h"

#include "controls/grid/gridheader.h"
#include "controls/grid/gridlayout.h"
#include "controls/grid/memtablemodel.h"

#include <QJsonDocument>
#include <QMenu>
#include <QtTest>

using namespace ravel;
using gridtest::Fixture;

using ravel::test::menuAction;

namespace {

// A fixture whose grid offers grouping, with a few rows.
struct GroupingFixture : Fixture {
    GroupingFixture()
    {
        GridOptions o = grid->options();
        o.groupByBox = true;
        grid->setOptions(o);
        addRow(1, "B-2", "Balata", "Bosch", 3, 10.5);
        addRow(2, "A-1", "Amortisör", "Sachs", 1, 99.0);
        addRow(1, "C-3", "Conta", "Bosch", 7, 4.25);
        grid->setTable(&table);
    }
};

QStringList shownFields(const DataGrid &grid)
{
    QStringList out;
    for (int c : grid.visibleColumnsInOrder())
        out << grid.columns().at(c).field;
    return out;
}

// A user's changes: MARKA first, BARKOD hidden, OEM1 shown, sorted by FIYAT
// descending, grouped by MARKA.
void changeAsAUserWould(DataGrid &grid)
{
    GridHeader *h = grid.header();
    h->moveSection(h->visualIndex(grid.findColumn("MARKA")), 0);
    grid.setColumnShown(grid.findColumn("BARKOD"), false);
    grid.setColumnShown(grid.findColumn("OEM1"), true);
    grid.sortBy(grid.findColumn("FIYAT"), Qt::DescendingOrder);
    grid.groupBy(grid.findColumn("MARKA"));
}

} // namespace

class GridLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // What one grid shows is what another grid of the same columns shows
    // after the layout went through its saved form.
    void roundTrip()
    {
        GroupingFixture left;
        changeAsAUserWould(*left.grid);
        const QByteArray saved = QJsonDocument(CaptureGridLayout(*left.grid).toJson()).toJson();

        GroupingFixture next;
        const auto layout = GridLayout::fromJson(QJsonDocument::fromJson(saved).object());
        QVERIFY(layout);
        ApplyGridLayout(*next.grid, *layout);
        QCOMPARE(shownFields(*next.grid),
                 (QStringList{"MARKA", "DURUM", "ADI", "MIKTAR", "FIYAT", "TARIH", "OEM1"}));
        QCOMPARE(next.grid->model()->sortColumn(), next.col("FIYAT"));
        QCOMPARE(next.grid->model()->sortOrder(), Qt::DescendingOrder);
        QCOMPARE(next.grid->groupColumns(), QList<int>{next.col("MARKA")});
        QCOMPARE(CaptureGridLayout(*next.grid), CaptureGridLayout(*left.grid));
    }

    // A column the user cannot reach keeps what the window gave it, however
    // the saved layout has it: withdrawn here, or never offered.
    void outOfReachColumnsKeepTheirState_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("withdraw");
        QTest::newRow("withdrawn") << "OEM1" << true;
        QTest::newRow("never offered") << "STOK_STOKNO" << false;
    }
    void outOfReachColumnsKeepTheirState()
    {
        QFETCH(QString, field);
        QFETCH(bool, withdraw);
        GroupingFixture left;
        GridLayout saved = CaptureGridLayout(*left.grid);
        for (GridLayout::Column &c : saved.columns)
            if (c.key == field)
                c.shown = true;
        saved.sortKey = field;
        saved.groupKeys = {field};

        GroupingFixture next;
        const int c = next.col(field);
        if (withdraw) {
            next.grid->setColumnShown(c, false);
            next.grid->setColumnOffered(c, false);
        }
        ApplyGridLayout(*next.grid, saved);
        QVERIFY(!next.grid->isColumnShown(c));
        QCOMPARE(next.grid->model()->sortColumn(), -1);
        QVERIFY(next.grid->groupColumns().isEmpty());
    }

    // A column moved across a fixed one comes back on the same side of it;
    // keys of columns gone are passed over; a column the layout does not
    // know keeps its place.
    void fixedAndChangedColumns()
    {
        const auto withFixedBarkod = [](Fixture &f) {
            QList<GridColumn> columns = f.grid->columns();
            columns[f.col("BARKOD")].fixed = true;
            f.grid->setColumns(columns);
        };
        Fixture left;
        withFixedBarkod(left);
        GridHeader *h = left.grid->header();
        h->moveSection(h->visualIndex(left.col("MARKA")), 0);    // pushes Kod along
        h->moveSection(h->visualIndex(left.col("BARKOD")), 5);   // refused: fixed
        left.grid->setColumnShown(left.col("OEM1"), true);
        GridLayout saved = CaptureGridLayout(*left.grid);
        saved.columns.prepend({"GONE", true});
        saved.columns.removeIf([](const GridLayout::Column &c) { return c.key == "TARIH"; });

        Fixture next;
        withFixedBarkod(next);
        ApplyGridLayout(*next.grid, saved);
        QCOMPARE(shownFields(*next.grid),
                 (QStringList{"MARKA", "DURUM", "BARKOD", "ADI", "MIKTAR", "FIYAT", "TARIH", "OEM1"}));
    }

    // A field used twice gives two keys, so each column keeps its own state.
    void repeatedFields()
    {
        Fixture f;
        f.grid->setColumns({{"DPKOD", "Kod", true, true, 1}, {"ADI", "Ad", true, true, 1},
                            {"DPKOD", "Oem No", false, true, 1}, {"", "Fiyat Bilgisi", true, true, 1}});
        QCOMPARE(GridColumnKeys(*f.grid), (QStringList{"DPKOD", "ADI", "DPKOD#2", "=Fiyat Bilgisi"}));
        GridLayout saved;
        saved.columns = {{"DPKOD#2", true}, {"DPKOD", false}};
        ApplyGridLayout(*f.grid, saved);
        QCOMPARE(f.grid->visibleColumnsInOrder(), (QList<int>{2, 1, 3}));
    }

    // "Varsayılan Düzen" in the header menu brings back the layout the grid
    // had when it was kept, whatever was put on it since.
    void defaultFromTheHeaderMenu()
    {
        GroupingFixture f;
        QMenu *plain = f.grid->showCustomizationMenu(QPoint(0, 0));
        QVERIFY(!menuAction(plain, QStringLiteral("Varsayılan Düzen")));
        plain->close();

        KeepDefaultGridLayout(*f.grid);
        const GridLayout built = CaptureGridLayout(*f.grid);
        changeAsAUserWould(*f.grid);
        KeepDefaultGridLayout(*f.grid);   // the first one kept stays
        QVERIFY(CaptureGridLayout(*f.grid) != built);

        QMenu *menu = f.grid->showCustomizationMenu(QPoint(0, 0));
        QAction *entry = menuAction(menu, QStringLiteral("Varsayılan Düzen"));
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(CaptureGridLayout(*f.grid), built);
        QCOMPARE(f.grid->model()->sortColumn(), -1);
        QVERIFY(f.grid->groupColumns().isEmpty());
    }

    void notALayout_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no columns") << QByteArray(R"({"groups":[]})");
        QTest::newRow("columns not a list") << QByteArray(R"({"columns":{"ADI":true}})");
        QTest::newRow("key not a text") << QByteArray(R"({"columns":[{"key":3,"shown":true}]})");
        QTest::newRow("shown not a truth") << QByteArray(R"({"columns":[{"key":"ADI","shown":"evet"}]})");
        QTest::newRow("group not a text") << QByteArray(R"({"columns":[],"groups":[1]})");
        QTest::newRow("sort not an object") << QByteArray(R"({"columns":[],"sort":"ADI"})");
        QTest::newRow("an array") << QByteArray(R"([1,2])");
    }
    void notALayout()
    {
        QFETCH(QByteArray, json);
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        QVERIFY(!GridLayout::fromJson(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object())));
    }
};

QTEST_MAIN(GridLayoutTest)
#include "test_controls_gridlayout.moc"
