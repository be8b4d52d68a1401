// Grouping by dragging, on real widgets: header sections dropped on the
// group-by box, chips dragged out of it or clicked away, and the header's
// sideways moves and clicks that must keep working beside the drag up.

#include "gridfixture.h"

#include "controls/grid/gridheader.h"
#include "controls/grid/groupbybox.h"
#include "controls/grid/groupdrag.h"
#include "controls/grid/memtablemodel.h"

#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace ravel;
using gridtest::Fixture;

namespace {

// The stock grid with or without the group-by box; the state column is a
// fixed one, as in the stock lists.
void prepare(Fixture &f, bool groupByBox)
{
    // Two of the three rows share the brand BORAN, so grouping by MARKA gives a first group of two
    // rows, which droppedColumnsGroupAtTheirLevel reads back as "(2)".
    f.addRow(1, "B1", "Fren Balatası", "BORAN", 9, 1234.5);
    f.addRow(0, "B2", "Şanzıman Yağı", "VARDA", 100, 10.25);
    f.addRow(3, "B3", "Filtre", "BORAN", 10, 0.255);
    // DURUM is made fixed through setColumns before the table is set; refusedDrops and
    // headerGestures rely on it being a column that can neither be dropped on the box nor dragged
    // up.
    QList<GridColumn> columns = f.grid->columns();
    columns[f.col("DURUM")].fixed = true;
    f.grid->setColumns(columns);
    // The group-by box is switched by copying the options, changing one flag and setting them
    // back, so the other options keep their values.
    GridOptions o = f.grid->options();
    o.groupByBox = groupByBox;
    f.grid->setOptions(o);
    f.grid->setTable(&f.table);
    // Showing the grid here lets every test that calls prepare wait for the window with
    // qWaitForWindowExposed before it sends events to the header or the box.
    f.grid->show();
    f.grid->applyProportionalWidths();
}

// The chips the box shows, left to right, without their ✕.
QStringList chipTitles(GroupByBox *box)
{
    QCoreApplication::processEvents();   // chips show and take their places
    // Only buttons visible within the box count, so a chip the box has hidden is not reported;
    // sorting by x then gives left to right, the order the tests compare with groupColumns.
    QList<QToolButton *> chips;
    for (QToolButton *chip : box->findChildren<QToolButton *>())
        if (chip->isVisibleTo(box))
            chips << chip;
    std::sort(chips.begin(), chips.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
    QStringList out;
    for (QToolButton *chip : chips)
        out << chip->text().remove(QStringLiteral("✕")).trimmed();
    return out;
}

// Returns the first visible chip whose text starts with the title, or nullptr when none does; the
// match is by prefix, so the ✕ after the caption does not stop it.
QToolButton *chip(GroupByBox *box, const QString &title)
{
    QCoreApplication::processEvents();
    for (QToolButton *c : box->findChildren<QToolButton *>())
        if (c->isVisibleTo(box) && c->text().startsWith(title))
            return c;
    return nullptr;
}

// A drag entering the box at `pos` and dropped there: whether the box took
// the enter and the drop.
std::pair<bool, bool> dropOn(GroupByBox *box, const QMimeData *data, QPoint pos)
{
    // Pending events are handled first so the chips stand where they are drawn; the drop position
    // is judged against them, as the drop just left of the Miktar chip shows.
    QCoreApplication::processEvents();
    // The enter comes before the drop, as in a real drag; both are sent straight to the box, so no
    // drag loop runs.
    QDragEnterEvent enter(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    QDropEvent drop(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &drop);
    // A drop counts only when it is accepted with a move action; any other action leaves the
    // second value false.
    return {enter.isAccepted(), drop.isAccepted() && drop.dropAction() == Qt::MoveAction};
}

std::pair<bool, bool> dropColumn(DataGrid &grid, int column, QPoint pos)
{
    // The data is encoded with the box as its source; the unique_ptr owns it because no QDrag
    // takes it over here.
    const std::unique_ptr<QMimeData> data(groupdrag::encode(grid.groupByBox(), column));
    return dropOn(grid.groupByBox(), data.get(), pos);
}

// Two pixels inside each end, at half height, so the point lies on the box but outside any chip at
// that end.
QPoint leftEnd(QWidget *box) { return QPoint(2, box->height() / 2); }
QPoint rightEnd(QWidget *box) { return QPoint(box->width() - 2, box->height() / 2); }

void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The global position is mapped from the widget, so handlers reading either position get
    // matching values.
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A left-button press at `from`, moves through `path` and the release at its end.
void dragMouse(QWidget *w, QPoint from, const QList<QPoint> &path)
{
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (const QPoint &p : path)
        sendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    // The release falls at the last point of the path, or at the press point when the path is
    // empty, which makes an empty path a plain click.
    sendMouse(w, QEvent::MouseButtonRelease, path.isEmpty() ? from : path.last(), Qt::LeftButton, Qt::NoButton);
}

} // namespace

class TestGroupDrag : public QObject {
    Q_OBJECT

private slots:
    void droppedColumnsGroupAtTheirLevel()
    {
        Fixture f;
        prepare(f, true);
        QVERIFY(QTest::qWaitForWindowExposed(f.grid.get()));
        GroupByBox *box = f.grid->groupByBox();
        QVERIFY(box->isVisible());
        auto *hint = box->findChild<QLabel *>();
        QCOMPARE(hint->text(), QString("Gruplamak için bir sütun başlığını buraya sürükleyin"));
        QVERIFY(hint->isVisibleTo(box));

        const int marka = f.col("MARKA"), tarih = f.col("TARIH"), miktar = f.col("MIKTAR");
        // The first drop groups by MARKA and hides the hint label, since the box now holds a chip.
        QCOMPARE(dropColumn(*f.grid, marka, leftEnd(box)), std::make_pair(true, true));
        QCOMPARE(f.grid->groupColumns(), QList<int>({marka}));
        // Row 0 is now the group row of BORAN, which holds two of the three rows.
        QCOMPARE(f.grid->model()->index(0, 0).data(MemTableModel::GroupTextRole).toString(), QString("Marka : BORAN (2)"));
        QCOMPARE(chipTitles(box), QStringList({"Marka"}));
        QVERIFY(!hint->isVisibleTo(box));

        // Left of the chip goes outside it, at the right end inside the rest.
        QCOMPARE(dropColumn(*f.grid, tarih, leftEnd(box)), std::make_pair(true, true));
        QCOMPARE(dropColumn(*f.grid, miktar, rightEnd(box)), std::make_pair(true, true));
        QCOMPARE(f.grid->groupColumns(), QList<int>({tarih, marka, miktar}));
        QCOMPARE(chipTitles(box), QStringList({"Tarih", "Marka", "Miktar"}));

        // A grouped column dropped again (a chip dragged along the box) moves.
        const QToolButton *last = chip(box, "Miktar");
        // Tarih is dropped two pixels left of the Miktar chip, so it leaves the first place and
        // comes in between Marka and Miktar.
        QCOMPARE(dropColumn(*f.grid, tarih, QPoint(last->geometry().left() - 2, box->height() / 2)),
                 std::make_pair(true, true));
        QCOMPARE(f.grid->groupColumns(), QList<int>({marka, tarih, miktar}));
        // Miktar dropped at the left end goes before Marka, from the last place to the first.
        QCOMPARE(dropColumn(*f.grid, miktar, leftEnd(box)), std::make_pair(true, true));
        QCOMPARE(f.grid->groupColumns(), QList<int>({miktar, marka, tarih}));
        QCOMPARE(chipTitles(box), QStringList({"Miktar", "Marka", "Tarih"}));

        // The header menu entry still groups and ungroups.
        QHeaderView *h = f.grid->header();
        // The menu opens over a point 8 pixels into the BARKOD section; the grouping entry then
        // applies to that column and adds it as the last level.
        const QPoint onKod(h->sectionViewportPosition(f.col("BARKOD")) + 8, h->height() / 2);
        QMenu *menu = f.grid->showCustomizationMenu(h->viewport()->mapToGlobal(onKod));
        QAction *group = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == "Bu Sütuna Göre Grupla")
                group = a;
        QVERIFY(group);
        group->trigger();
        menu->close();
        QCOMPARE(f.grid->groupColumns(), QList<int>({miktar, marka, tarih, f.col("BARKOD")}));
    }

    void refusedDrops_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("groupByBox");
        // Each row names a payload the drop must refuse: a fixed column, data made for another
        // grid's box, a column number one past the last, plain text, or a valid column on a grid
        // shown without the box.
        QTest::newRow("fixed column") << "fixed" << true;
        QTest::newRow("column of another grid") << "other grid" << true;
        QTest::newRow("column number out of range") << "out of range" << true;
        QTest::newRow("plain text") << "text" << true;
        QTest::newRow("grid without the box") << "column" << false;
    }

    void refusedDrops()
    {
        QFETCH(QString, payload);
        QFETCH(bool, groupByBox);
        Fixture f;
        prepare(f, groupByBox);
        QVERIFY(QTest::qWaitForWindowExposed(f.grid.get()));
        GroupByBox *box = f.grid->groupByBox();
        QCOMPARE(box->isVisible(), groupByBox);
        // The second grid supplies the "other grid" payload; its grouping is checked too, so the
        // refused drop must not reach it either.
        Fixture other;
        prepare(other, true);

        std::unique_ptr<QMimeData> data;
        if (payload == "fixed")
            data.reset(groupdrag::encode(box, f.col("DURUM")));
        else if (payload == "other grid")
            data.reset(groupdrag::encode(other.grid->groupByBox(), f.col("MARKA")));
        else if (payload == "out of range")
            data.reset(groupdrag::encode(box, f.grid->columnCount()));
        else if (payload == "column")
            data.reset(groupdrag::encode(box, f.col("MARKA")));
        else {
            // Plain text holding a column number, without the group-drag format, must not be read
            // as a column.
            data = std::make_unique<QMimeData>();
            data->setText(QString::number(f.col("MARKA")));
        }
        // Both the enter and the drop are refused, so the box takes nothing and shows no chip.
        QCOMPARE(dropOn(box, data.get(), leftEnd(box)), std::make_pair(false, false));
        QCOMPARE(f.grid->groupColumns(), QList<int>());
        QCOMPARE(other.grid->groupColumns(), QList<int>());
        QCOMPARE(chipTitles(box), QStringList());

        // Nor does any other way group what the drop may not.
        f.grid->groupBy(groupByBox ? f.col("DURUM") : f.col("MARKA"));
        // groupBy on the fixed DURUM, or on MARKA where there is no box, also leaves the grouping
        // empty.
        QCOMPARE(f.grid->groupColumns(), QList<int>());
    }

    void chipClickedOrDraggedOutUngroups()
    {
        Fixture f;
        prepare(f, true);
        QVERIFY(QTest::qWaitForWindowExposed(f.grid.get()));
        GroupByBox *box = f.grid->groupByBox();
        const int marka = f.col("MARKA"), tarih = f.col("TARIH");
        // setGroupColumns builds the two chips directly, without any drop.
        f.grid->setGroupColumns({marka, tarih});
        QCOMPARE(chipTitles(box), QStringList({"Marka", "Tarih"}));

        // A click on the chip (its ✕) removes that level only.
        QTest::mouseClick(chip(box, "Tarih"), Qt::LeftButton);
        QCOMPARE(f.grid->groupColumns(), QList<int>({marka}));
        QCOMPARE(chipTitles(box), QStringList({"Marka"}));

        // Dragged out and dropped where nothing takes it: the grouping goes.
        // (The offscreen platform ends every drag at once, untaken.)
        QToolButton *c = chip(box, "Marka");
        const QPoint mid = c->rect().center();
        // A move of 4 pixels down and then 30 starts a drag of the chip; it is dropped nowhere,
        // which ungroups it and brings the hint back.
        dragMouse(c, mid, {mid + QPoint(0, 4), mid + QPoint(0, 30)});
        QCOMPARE(f.grid->groupColumns(), QList<int>());
        QCOMPARE(chipTitles(box), QStringList());
        QVERIFY(box->findChild<QLabel *>()->isVisibleTo(box));

        // A press and release without a drag is a click, however short the move.
        f.grid->setGroupColumns({marka});
        c = chip(box, "Marka");
        // A move of one pixel each way stays a click, so the chip is removed just as a click on
        // its ✕ removes it.
        dragMouse(c, mid, {mid + QPoint(1, 1)});
        QCOMPARE(f.grid->groupColumns(), QList<int>());
    }

    void headerGestures_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QPoint>("move");     // from the section's centre
        QTest::addColumn<bool>("groupByBox");
        QTest::addColumn<bool>("draggedUp");
        QTest::addColumn<bool>("reordered");
        QTest::addColumn<bool>("sorted");
        // Each row gives the move from the section centre and what must follow: a drag-up signal,
        // a change of visual index, or a sort on that column; rows with a fixed column or without
        // the box never drag up.
        QTest::newRow("up to the box") << "MARKA" << QPoint(0, -30) << true << true << false << false;
        QTest::newRow("up, slanting") << "MARKA" << QPoint(-12, -14) << true << true << false << false;
        QTest::newRow("sideways still moves") << "MARKA" << QPoint(300, 0) << true << false << true << false;
        QTest::newRow("sideways, slanting up") << "MARKA" << QPoint(300, -8) << true << false << true << false;
        QTest::newRow("click still sorts") << "MIKTAR" << QPoint(0, 0) << true << false << false << true;
        QTest::newRow("fixed column stays") << "DURUM" << QPoint(0, -30) << true << false << false << false;
        QTest::newRow("no box: no drag up") << "MARKA" << QPoint(0, -30) << false << false << false << false;
        QTest::newRow("no box: moves") << "MARKA" << QPoint(300, 0) << false << false << true << false;
    }

    void headerGestures()
    {
        QFETCH(QString, field);
        QFETCH(QPoint, move);
        QFETCH(bool, groupByBox);
        QFETCH(bool, draggedUp);
        QFETCH(bool, reordered);
        QFETCH(bool, sorted);
        Fixture f;
        prepare(f, groupByBox);
        QVERIFY(QTest::qWaitForWindowExposed(f.grid.get()));
        auto *h = f.grid->header();
        const int column = f.col(field);
        const int visual = h->visualIndex(column);
        // The spy counts sectionDraggedUp, whose first argument is the logical column dragged.
        QSignalSpy up(h, &GridHeader::sectionDraggedUp);

        // The centre of the section in viewport coordinates, at half the header height.
        const QPoint centre(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
        QList<QPoint> path;
        if (!move.isNull())
            path = {centre + move / 2, centre + move};   // the first step already tells the direction
        // Events go to the header's viewport, where a QHeaderView receives its mouse events.
        dragMouse(h->viewport(), centre, path);

        QCOMPARE(up.count(), draggedUp ? 1 : 0);
        if (draggedUp)
            QCOMPARE(up.first().first().toInt(), column);
        // The column counts as reordered when its visual index is no longer the one it had before
        // the gesture.
        QCOMPARE(h->visualIndex(column) != visual, reordered);
        QCOMPARE(f.grid->model()->sortColumn(), sorted ? column : -1);
        QCOMPARE(f.grid->groupColumns(), QList<int>());   // nothing took the drag
    }
};

QTEST_MAIN(TestGroupDrag)
#include "test_controls_groupdrag.moc"
