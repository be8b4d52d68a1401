// The data grid on real widgets: customization rules, footer summaries,
// widths, header filters, type-ahead, sorting, grouping, refills and
// picture cells.

#include "gridfixture.h"
#include "filledpicture.h"
#include "menuaction.h"

#include "controls/grid/filterpopup.h"
#include "controls/grid/gridfooter.h"
#include "controls/grid/gridheader.h"
#include "controls/grid/gridwidths.h"
#include "controls/grid/memtablemodel.h"
#include "utils/formats.h"

#include <QBuffer>
#include <QCollator>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>
#include <numeric>

using namespace ravel;
using gridtest::Fixture;

using ravel::test::menuAction;

namespace {

// Collects the menu's action texts in menu order, skipping separators, so a comparison checks both
// which columns are offered and their order.
QStringList menuTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            out << a->text();
    return out;
}

// The column's cell texts in display order.
QStringList shownColumn(const DataGrid &grid, int column)
{
    // Walks the grid's display rows and maps each one to its table row before reading the cell, so
    // the result follows the current sort and filter rather than the table's order.
    QStringList out;
    for (int i = 0; i < grid.rowCount(); ++i)
        out << grid.model()->cellText(grid.model()->dataTableRow(i), column);
    return out;
}

// The table rows in display order.
QList<int> shownRows(const DataGrid &grid)
{
    // Same walk as shownColumn but returns the table row numbers, which lets sort tests check tie
    // order even when texts compare equal.
    QList<int> out;
    for (int i = 0; i < grid.rowCount(); ++i)
        out << grid.model()->dataTableRow(i);
    return out;
}

void fillStock(Fixture &f)
{
    f.addRow(1, "B1", "Fren Balatası", "BORAN", 9, 1234.5);
    f.addRow(0, "B2", "Şanzıman Yağı", "VARDA", 100, 10.25);
    f.addRow(3, "B3", "Filtre", "BORAN", 10, 0.255);
    f.addRow(1, "B4", "İç Lamba", "MARTEK", 1, 2);
}

QByteArray squarePng(QColor colour)
{
    // A 40 by 40 square filled with one colour and encoded as PNG bytes, used as blob data for
    // picture cells.
    return test::FilledPicture({40, 40}, colour, "PNG");
}

// A grid of pictures (RESIMVER) and names, rows 80 pixels high.
struct PictureGrid {
    // Declared before the grid, so the grid is destroyed first and never outlives the table whose
    // address it is given.
    MemTable table;
    DataGrid grid;

    PictureGrid()
    {
        table.setFields({{"RESIMVER", FieldType::Blob, {}}, {"ADI", FieldType::String, {}}});
        table.open();
        GridOptions o;
        // Row height sets the picture cell's height; the tests' scaling checks depend on it.
        o.rowHeight = 80;
        grid.setOptions(o);
        grid.setColumns({{"RESIMVER", "Resim", true, true, 1, CellKind::Picture}, {"ADI", "Açıklama", true, true, 1}});
        grid.resize(400, 400);
        // A 150-pixel column is wider than the row is high, so the picture's size is limited by
        // height until a test narrows the column.
        grid.view()->setColumnWidth(0, 150);
    }
    // The colour painted at the cell's centre, shifted by dy.
    QColor at(int row, int dy = 0)
    {
        // visualRect is in viewport coordinates, which are the same coordinates as the grabbed
        // viewport image, so the cell centre can be used directly as a pixel position.
        const QRect cell = grid.view()->visualRect(grid.model()->index(row, 0));
        return grid.view()->viewport()->grab().toImage().pixelColor(cell.center() + QPoint(0, dy));
    }
};

} // namespace

class TestDataGrid : public QObject {
    Q_OBJECT

private slots:
    void customizationListsOnlyOfferedColumns()
    {
        // The customization menu must list every offered column, including hidden ones, with check
        // marks for the shown ones. Toggling an entry shows or hides its column, while offering or
        // withdrawing a column changes only the menu.
        Fixture f;
        fillStock(f);
        f.grid->setTable(&f.table);
        f.grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.grid.get()));

        // A right click on the header opens the list.
        QHeaderView *h = f.grid->header();
        // A mouse-kind context menu event at (10, 10) in the header viewport, with the matching
        // global position, triggers the same path a real right click would.
        QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(10, 10), h->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(h->viewport(), &ev);
        // The menu is found by its object name, so renaming it in the grid would break this
        // lookup.
        auto *menu = f.grid->findChild<QMenu *>("columnCustomization");
        QVERIFY(menu);
        // OEM1 is listed although it is hidden, and STOK_STOKNO is missing because it is never
        // offered.
        QCOMPARE(menuTexts(menu), QStringList({"Durum", "Kod", "Açıklama", "Marka", "Miktar", "Fiyat", "Tarih", "Oem1", "Yok Alan"}));
        QVERIFY(!menuAction(menu, "Oem1")->isChecked());
        QVERIFY(menuAction(menu, "Kod")->isChecked());

        // Checking a hidden column shows it; unchecking hides it.
        menuAction(menu, "Oem1")->trigger();
        // Triggering a checkable action toggles it, so Oem1 goes from hidden to shown and Kod goes
        // from shown to hidden.
        QVERIFY(f.grid->isColumnShown(f.col("OEM1")));
        menuAction(menu, "Kod")->trigger();
        QVERIFY(!f.grid->isColumnShown(f.col("BARKOD")));
        menu->close();

        // Code withdraws and offers columns (the user-kind rules).
        f.grid->setColumnOffered(f.col("OEM1"), false);
        f.grid->setColumnOffered(f.col("STOK_STOKNO"), true);
        // Rebuilding the menu through code picks up the changed offered flags, which shows the
        // list is built from the current rules each time it opens.
        menu = f.grid->showCustomizationMenu(QPoint(0, 0));
        QVERIFY(!menuTexts(menu).contains("Oem1"));
        QVERIFY(menuTexts(menu).contains("STOK_STOKNO"));
        QVERIFY(f.grid->isColumnShown(f.col("OEM1")));   // withdrawing does not hide
        menu->close();
    }

    void footerSummariesSitUnderTheirColumns()
    {
        Fixture f;
        fillStock(f);
        // The OEM1 summary is requested while its column is hidden, so the footer must skip it
        // until the column is shown.
        f.grid->setSummaries({{"BARKOD", SummaryKind::Count}, {"FIYAT", SummaryKind::Sum}, {"OEM1", SummaryKind::Count}});
        f.grid->setTable(&f.table);
        f.grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.grid.get()));
        // Sections get real widths here; the footer cells are then checked against those widths.
        f.grid->applyProportionalWidths();

        QCOMPARE(f.grid->footerText(f.col("BARKOD")), QString("4"));
        // The sum is 1234.5 + 10.25 + 0.255 + 2 = 1247.005, shown with the column's format as
        // "1,247.01".
        QCOMPARE(f.grid->footerText(f.col("FIYAT")), FormatFloat("#,###,##0.00", 1234.5 + 10.25 + 0.255 + 2));
        QCOMPARE(f.grid->footerText(f.col("FIYAT")), QString("1,247.01"));
        QCOMPARE(f.grid->footerText(f.col("OEM1")), QString());   // its column is hidden

        // Each cell lies exactly under its header section.
        const QList<GridFooter::Cell> cells = f.grid->footer()->cells();
        // Three summaries are defined, but OEM1's column is hidden, so only the BARKOD and FIYAT
        // cells are laid out.
        QCOMPARE(cells.size(), 2);
        for (const GridFooter::Cell &c : cells) {
            // The header section's left edge is mapped into grid coordinates, and so is the footer
            // cell's left edge, so the two can be compared despite the different parent widgets.
            const QPoint headerLeft = f.grid->header()->viewport()->mapTo(f.grid.get(),
                                          QPoint(f.grid->header()->sectionViewportPosition(c.column), 0));
            QCOMPARE(f.grid->footer()->mapTo(f.grid.get(), c.rect.topLeft()).x(), headerLeft.x());
            QCOMPARE(c.rect.width(), f.grid->columnWidth(c.column));
        }

        f.grid->setColumnShown(f.col("FIYAT"), false);
        QCOMPARE(f.grid->footerText(f.col("FIYAT")), QString());
        f.grid->setColumnShown(f.col("OEM1"), true);
        // Once the column is shown, its count covers all four rows.
        QCOMPARE(f.grid->footerText(f.col("OEM1")), QString("4"));

        // A filter narrows the summaries to the rows shown.
        f.grid->setColumnShown(f.col("FIYAT"), true);
        f.grid->setFilter(f.col("MARKA"), {"BORAN"});
        QCOMPARE(f.grid->footerText(f.col("BARKOD")), QString("2"));
        // The BORAN filter keeps rows 0 and 2: 1234.5 + 0.255 = 1234.755, which displays as
        // "1,234.76", with a count of 2.
        QCOMPARE(f.grid->footerText(f.col("FIYAT")), QString("1,234.76"));
    }

    void proportionalWidths_data()
    {
        QTest::addColumn<QVector<int>>("weights");
        QTest::addColumn<int>("width");
        QTest::addColumn<QVector<int>>("expected");
        // The data rows agree with a unit of (width − 30) / weight sum, truncated: (636 − 30) / 6
        // = 101. Each column then gets its weight times 101.
        QTest::newRow("1,2,3 in 636") << QVector<int>{1, 2, 3} << 636 << QVector<int>{101, 202, 303};
        // (641 − 30) / 6 = 101.83, truncated to 101, so the extra pixels are not spread out.
        QTest::newRow("unit truncated") << QVector<int>{1, 2, 3} << 641 << QVector<int>{101, 202, 303};
        // (230 − 30) / 2 = 100, so the weight-2 column gets 200 and the weight-0 column stays at
        // 0.
        QTest::newRow("zero weights keep zero") << QVector<int>{0, 2} << 230 << QVector<int>{0, 200};
        // An empty result tells the caller to fall back to best fit instead of dividing by a zero
        // sum.
        QTest::newRow("sum 0: best fit") << QVector<int>{0, 0} << 636 << QVector<int>{};
        // Widths below 30 leave nothing to share out, so the column gets 0.
        QTest::newRow("narrower than 30") << QVector<int>{1} << 20 << QVector<int>{0};
    }

    void proportionalWidths()
    {
        QFETCH(QVector<int>, weights);
        QFETCH(int, width);
        QFETCH(QVector<int>, expected);
        QCOMPARE(ProportionalWidths(weights, width), expected);
    }

    void gridAppliesWeightsToVisibleColumns()
    {
        Fixture f;
        fillStock(f);
        f.grid->setTable(&f.table);
        // Everything is hidden first, so only the three chosen columns share the width and the
        // 636-pixel case above applies.
        for (int c = 0; c < f.grid->columnCount(); ++c)
            f.grid->setColumnShown(c, false);
        // Durum (1), Kod (2), Açıklama (3): weights 1, 2, 3.
        for (const char *field : {"DURUM", "BARKOD", "ADI"})
            f.grid->setColumnShown(f.col(field), true);
        // 636 is the width from the first proportionalWidths row, so the expected widths are 101,
        // 202 and 303 again.
        f.grid->resize(636, 300);
        f.grid->applyProportionalWidths();
        QCOMPARE(f.grid->columnWidth(f.col("DURUM")), 101);
        QCOMPARE(f.grid->columnWidth(f.col("BARKOD")), 202);
        QCOMPARE(f.grid->columnWidth(f.col("ADI")), 303);

        // Weights summing to 0 fall back to best fit: wide enough for the text.
        for (const char *field : {"DURUM", "BARKOD", "ADI"})
            f.grid->setColumnWeight(f.col(field), 0);
        // Shrinking ADI to 5 pixels first makes sure that passing the check below comes from best
        // fit and not from an old width.
        f.grid->setColumnWidth(f.col("ADI"), 5);
        f.grid->applyProportionalWidths();
        QVERIFY(f.grid->columnWidth(f.col("ADI")) > QFontMetrics(f.grid->font()).horizontalAdvance("Şanzıman Yağı"));

        // The wide-screen check changes between 1152 and 1153 pixels.
        QVERIFY(!IsWideScreen(1152));
        QVERIFY(IsWideScreen(1153));
    }

    // Fitting to content covers every row, not a sample: one wide value in
    // the last of 300 rows widens its column to exactly what the cell
    // painter needs (the view's own per-cell measure over all rows), for
    // texts, kerned texts, lines, numbers of either sign and integers.
    void bestFitCoversTheWidestContentOfAllRows_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("last");
        QTest::newRow("long text") << "ADI" << QVariant("ÇOK UZUN BİR AÇIKLAMA: ŞANZIMAN YAĞI 75W-90 1 LİTRE");
        QTest::newRow("kerned text") << "ADI" << QVariant("AVAVAVAVAV To Wa Ty LT AVAVAVAV");
        QTest::newRow("wide letters") << "KOD" << QVariant("WWWWWWWWWW");
        QTest::newRow("lines") << "NOT" << QVariant("kısa\nçok daha uzun ikinci satır\nson");
        QTest::newRow("large number") << "FIYAT" << QVariant(98765432.1);
        QTest::newRow("negative number") << "FIYAT" << QVariant(-4321.5);
        QTest::newRow("integer") << "ADET" << QVariant(-123456789);
    }

    void bestFitCoversTheWidestContentOfAllRows()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, last);
        MemTable table;
        table.setFields({{"ADI", FieldType::String, {}}, {"KOD", FieldType::String, {}},
                         {"NOT", FieldType::String, {}}, {"FIYAT", FieldType::Float, "#,###,##0.00"},
                         {"ADET", FieldType::Integer, {}}, {"RESIMVER", FieldType::Blob, {}}});
        table.open();
        // 299 ordinary rows come first, so the one wide value sits in the last row, at index 299,
        // and any sampling of early rows would miss it.
        for (int r = 0; r < 299; ++r)
            table.appendRow({QString("Filtre %1 iiii").arg(r), QString("K%1").arg(r % 7), "a\nb", 1.5 * r - 200,
                             r % 50, QByteArray()});
        // The last row starts blank and then gets the tested value in a single field, so only that
        // column's width is driven by it.
        table.appendRow({"", "", "", QVariant(), QVariant(), QByteArray()});
        table.setValue(299, table.fieldIndex(field), last);

        DataGrid grid;
        GridOptions o;
        o.rowHeight = 80;
        grid.setOptions(o);
        grid.setColumns({{"ADI", "A"}, {"KOD", "K"}, {"NOT", "N", true, true, 1, CellKind::WrappedText},
                         {"FIYAT", "F", true, true, 1, CellKind::Number}, {"ADET", "D", true, true, 1, CellKind::Number},
                         {"RESIMVER", "R", true, true, 1, CellKind::Picture}});
        grid.setTable(&table);
        grid.bestFit();
        const QFontMetrics metrics(grid.view()->font());
        for (int c = 0; c < grid.columnCount(); ++c)
            QCOMPARE(grid.columnWidth(c), qMax(grid.view()->contentWidth(c),
                                               QFontMetrics(grid.header()->font()).horizontalAdvance(grid.columns()[c].headerText()) + 14
                                                   + (grid.header()->filterButtonRect(c).isNull() ? 0 : 22)));
        int lastWidth = 0;
        for (const QString &line : grid.model()->displayText(299, grid.findColumn(field)).split('\n'))
            lastWidth = qMax(lastWidth, metrics.horizontalAdvance(line));
        // The cell painter needs at least the widest line's advance plus 10; split on newlines
        // covers the multi-line case.
        QVERIFY(grid.columnWidth(grid.findColumn(field)) >= lastWidth + 10);
        // The picture column's width comes from the row height, 80 * 4 / 3, which is 106 in
        // integer arithmetic.
        QCOMPARE(grid.columnWidth(grid.findColumn("RESIMVER")), 80 * 4 / 3);

        // A filter that leaves the row out leaves its width out too.
        const int column = grid.findColumn(field);
        const int wide = grid.columnWidth(column);
        // Filtering on table row 0's text in that column hides row 299, so best fit must measure
        // only the rows still shown and return a narrower width.
        grid.setFilter(column, {grid.model()->cellText(0, column)});
        grid.bestFit();
        QVERIFY(grid.columnWidth(column) < wide);
    }

    void cellsShowFormatsIconsAndAbsentFields()
    {
        Fixture f;
        fillStock(f);
        f.grid->setTable(&f.table);
        MemTableModel *m = f.grid->model();
        // FIYAT uses the "#,###,##0.00" format, so 1234.5 displays as "1,234.50" and 0.255 rounds
        // to "0.26".
        QCOMPARE(m->index(0, f.col("FIYAT")).data().toString(), QString("1,234.50"));
        QCOMPARE(m->index(2, f.col("FIYAT")).data().toString(), QString("0.26"));
        QCOMPARE(m->index(0, f.col("MIKTAR")).data().toString(), QString("9"));
        QCOMPARE(m->index(0, f.col("TARIH")).data().toString(), QString("01.01.2024"));
        // The state column puts its description in CellTextRole and an icon in DecorationRole,
        // while DisplayRole stays empty so the view draws only the icon.
        QCOMPARE(m->index(0, f.col("DURUM")).data(MemTableModel::CellTextRole).toString(), QString("Var"));
        QVERIFY(!m->index(0, f.col("DURUM")).data(Qt::DecorationRole).value<QPixmap>().isNull());
        QCOMPARE(m->index(0, f.col("DURUM")).data().toString(), QString());
        // A column whose field is not in the table still resolves to an index and shows empty
        // text.
        const int absent = f.grid->findColumn("YOKALAN");
        QCOMPARE(m->index(0, absent).data().toString(), QString());
        // A column without a caption uses its field name as the header text.
        QCOMPARE(m->headerData(f.col("STOK_STOKNO"), Qt::Horizontal).toString(), QString("STOK_STOKNO"));
    }

    void headerFilterListsValuesAndFilters()
    {
        Fixture f;
        fillStock(f);
        f.grid->setTable(&f.table);
        f.grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.grid.get()));
        f.grid->applyProportionalWidths();

        // A click on the button of "Marka" opens its value list.
        const int marka = f.col("MARKA");
        const QRect button = f.grid->header()->filterButtonRect(marka);
        QVERIFY(!button.isNull());
        // The click goes to the filter button's centre, not the caption, so it opens the popup and
        // must not change the sort.
        QTest::mouseClick(f.grid->header()->viewport(), Qt::LeftButton, {}, button.center());
        FilterPopup *popup = f.grid->filterPopup();
        QVERIFY(popup);
        QListWidget *list = popup->list();
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        // The list starts with the "(Tümü)" entry, followed by the column's distinct values in
        // ascending order with duplicates merged.
        QCOMPARE(items, QStringList({"(Tümü)", "BORAN", "MARTEK", "VARDA"}));
        QCOMPARE(f.grid->model()->sortColumn(), -1);   // the button does not sort

        // Item 1 is the first brand in the list; selecting it leaves the two rows that carry it.
        const QRect bosch = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, bosch.center());
        QCOMPARE(shownColumn(*f.grid, f.col("BARKOD")), QStringList({"B1", "B3"}));
        QVERIFY(f.grid->isFiltered());
        // Picking a second value adds to the selection instead of replacing it, so three rows
        // remain.
        const QRect valeo = list->visualItemRect(list->item(3));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, valeo.center());
        QCOMPARE(shownColumn(*f.grid, f.col("BARKOD")), QStringList({"B1", "B2", "B3"}));
        // Item 0, "(Tümü)", drops the column's filter and shows all four rows again.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QVERIFY(!f.grid->isFiltered());
        QCOMPARE(f.grid->rowCount(), 4);

        // The state column filters on the descriptions; code clears filters.
        f.grid->showFilterPopup(f.col("DURUM"));
        // DURUM values 0, 1 and 3 give three descriptions, plus "(Tümü)".
        QCOMPARE(f.grid->filterPopup()->list()->count(), 4);   // (Tümü), Var, Yok, Yolda
        f.grid->filterPopup()->close();
        // Filtering by code uses the description "Var", which matches state 1, so rows B1 and B4
        // remain.
        f.grid->setFilter(f.col("DURUM"), {"Var"});
        QCOMPARE(shownColumn(*f.grid, f.col("BARKOD")), QStringList({"B1", "B4"}));
        f.grid->clearFilter();
        QCOMPARE(f.grid->rowCount(), 4);
    }

    void typeAheadSearchesTheFocusedColumn()
    {
        Fixture f;
        fillStock(f);
        f.grid->setTable(&f.table);
        f.grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.grid.get()));
        QTableView *view = f.grid->view();
        view->setFocus();
        view->setCurrentIndex(f.grid->model()->index(0, f.col("ADI")));

        // Both "Fren" and "Filtre" start with F; the second letter rules out Fren, so the typed
        // prefix is matched as a whole and not letter by letter.
        QTest::keyClicks(view, "fi");
        QCOMPARE(f.grid->focusedRow(), 2);            // "Filtre", not "Fren"
        // Waiting past the keyboard input interval clears the typed prefix, so the next keys start
        // a new search.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        for (const QString &ch : {QString("ş"), QString("A")})
            QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, ch, Qt::NoModifier);
        QCOMPARE(f.grid->focusedRow(), 1);            // "Şanzıman Yağı"
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        // A lowercase "i" must match the dotted capital "İ" in "İç Lamba", as Turkish case rules
        // require.
        QTest::keyClicks(view, "i");
        QCOMPARE(f.grid->focusedRow(), 3);            // "İç Lamba": dotted capital I
        QCOMPARE(f.grid->focusedColumn(), f.col("ADI"));
    }

    void sortingByHeaderAndSwitchedOff()
    {
        Fixture f;
        fillStock(f);
        f.grid->setTable(&f.table);
        f.grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.grid.get()));
        f.grid->applyProportionalWidths();
        QHeaderView *h = f.grid->header();
        const int miktar = f.col("MIKTAR");
        // The point 8 pixels inside the section's left edge hits the caption, away from any filter
        // button, so the click sorts.
        const QPoint caption(h->sectionViewportPosition(miktar) + 8, h->height() / 2);

        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, caption);
        // Sorted as text, "10" and "100" would come before "9"; this order shows MIKTAR is
        // compared as numbers.
        QCOMPARE(shownColumn(*f.grid, miktar), QStringList({"1", "9", "10", "100"}));   // numbers, not text
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, caption);
        QCOMPARE(shownColumn(*f.grid, miktar), QStringList({"100", "10", "9", "1"}));

        // Double click reports the table row, whatever the order.
        QSignalSpy dbl(f.grid.get(), &DataGrid::rowDoubleClicked);
        // Under the descending sort, display row 0 holds MIKTAR 100, which is table row 1.
        const QRect first = f.grid->view()->visualRect(f.grid->model()->index(0, miktar));
        // A single click first makes the row current, then the double click reports it once.
        QTest::mouseClick(f.grid->view()->viewport(), Qt::LeftButton, {}, first.center());
        QTest::mouseDClick(f.grid->view()->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(dbl.first().first().toInt(), 1);   // MIKTAR 100 is table row 1

        f.grid->setSortingEnabled(false);
        // Turning sorting off puts the rows back in table order: 9, 100, 10, 1.
        QCOMPARE(shownColumn(*f.grid, miktar), QStringList({"9", "100", "10", "1"}));   // table order again
        // With sorting off, a click on the caption must neither reorder the rows nor set a sort
        // column.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, caption);
        QCOMPARE(shownColumn(*f.grid, miktar), QStringList({"9", "100", "10", "1"}));
        QCOMPARE(f.grid->model()->sortColumn(), -1);
    }

    // Texts sort in Turkish order with case ignored (dotless ı before i,
    // Ç after C); rows whose texts compare equal keep the table's order
    // both ways; empty texts come first.
    void textsSortInTurkishOrderAndTiesKeepTheirOrder()
    {
        Fixture f;
        // "CAM" at row 2 and "Cam" at row 8 compare equal with case ignored, so their order checks
        // stability. The empty text at row 4 tests the empties-first rule.
        const QStringList names = {"Zincir", "İç Lamba", "CAM", "ılık", "", "Işık", "Çamurluk", "dingil", "Cam"};
        for (int i = 0; i < names.size(); ++i)
            f.addRow(0, QStringLiteral("B%1").arg(i), names[i], "BORAN", i, i);
        f.grid->setTable(&f.table);
        f.grid->model()->setSort(f.col("ADI"), Qt::AscendingOrder);
        QCOMPARE(shownColumn(*f.grid, f.col("ADI")),
                 QStringList({"", "CAM", "Cam", "Çamurluk", "dingil", "ılık", "Işık", "İç Lamba", "Zincir"}));
        // Display positions 1 and 2 hold the tied "CAM" and "Cam" rows; B2 before B8 is table
        // order.
        QCOMPARE(shownColumn(*f.grid, f.col("BARKOD")).mid(1, 2), QStringList({"B2", "B8"}));
        f.grid->model()->setSort(f.col("ADI"), Qt::DescendingOrder);
        // Descending reverses the comparison but not the tie: "CAM" still comes before "Cam", and
        // the empty text moves to the end.
        QCOMPARE(shownColumn(*f.grid, f.col("ADI")),
                 QStringList({"Zincir", "İç Lamba", "Işık", "ılık", "dingil", "Çamurluk", "CAM", "Cam", ""}));
    }

    // The same texts sort alike whether the column keeps them as UTF-8 or
    // as QVariants (which a typed null turns it into): nulls, then empty
    // texts, then Turkish order with case ignored, ties in table order.
    void textsSortAlikeFromBytesAndFromVariants_data()
    {
        QTest::addColumn<bool>("variants");
        QTest::newRow("utf-8 cells") << false;
        QTest::newRow("variant cells") << true;
    }
    void textsSortAlikeFromBytesAndFromVariants()
    {
        QFETCH(bool, variants);
        // The two "-" entries, at rows 8 and 12, are replaced with nulls below; the other entries
        // pair up as case variants of the same text.
        const QStringList names = {"zeytin", "ışık", "Çay", "İnce", "", "Işık", "inci", "çay", "-", "Zeytin", "ılık", "ince", "-"};
        Fixture f;
        for (int i = 0; i < names.size(); ++i)
            f.addRow(0, QStringLiteral("B%1").arg(i), names[i], "BORAN", i, i);
        const int adi = f.table.fieldIndex("ADI");
        for (int i = 0; i < names.size(); ++i)
            if (names[i] == "-")
                f.table.setValue(i, adi, variants ? QVariant(QMetaType::fromType<QString>()) : QVariant());
        // Checks that the storage mode under test really is in effect, so both data rows cover
        // different code paths.
        QCOMPARE(f.table.column(adi).typed(), !variants);
        f.grid->setTable(&f.table);
        f.grid->model()->setSort(f.col("ADI"), Qt::AscendingOrder);
        // Ascending: nulls 8 and 12, the empty text 4, then Çay/çay (2, 7), ılık (10), ışık/Işık
        // (1, 5), İnce/ince (3, 11), inci (6) and zeytin/Zeytin (0, 9). Ties stay in table order.
        QCOMPARE(shownRows(*f.grid), QList<int>({8, 12, 4, 2, 7, 10, 1, 5, 3, 11, 6, 0, 9}));
        f.grid->model()->setSort(f.col("ADI"), Qt::DescendingOrder);
        // Descending reverses the groups but keeps each tie in table order, for example 0 before
        // 9, and puts the empty text and then the nulls last.
        QCOMPARE(shownRows(*f.grid), QList<int>({0, 9, 6, 3, 11, 1, 5, 10, 2, 7, 4, 8, 12}));
    }

    // Thousands of texts, repeated in other cases and out of order, sort
    // as a stable sort under the Turkish collator puts them, both ways.
    void manyTextsSortAsTheCollatorOrdersThem()
    {
        const QStringList stems = {"ışık", "Işık", "inci", "İnce", "çay", "Çay", "şal", "Şal", "ğ", "öz", "Öz", "u", "ü"};
        Fixture f;
        QStringList names;
        for (int i = 0; i < 5000; ++i) {
            // n is the stem index times 13 plus a suffix: name = stems[n % 13] followed by n / 13.
            // Mapping 5000 rows into 2600 values repeats most names.
            const int n = (i * 7919) % 2600;   // every name about twice
            QString name = stems[n % stems.size()] + QString::number(n / stems.size());
            // Every third row is uppercased, so the same name appears in different cases and only
            // case-insensitive ties keep the rows together.
            if (i % 3 == 0)
                name = name.toUpper();
            names << name;
            f.addRow(0, QStringLiteral("B%1").arg(i), name, "BORAN", i, i);
        }
        const int adi = f.table.fieldIndex("ADI");
        // Every 97th row is set to null; the comparator below uses the same test, a % 97 == 0.
        for (int i = 0; i < names.size(); i += 97)
            f.table.setValue(i, adi, QVariant());
        // An invalid QVariant leaves the column typed, so this test runs the UTF-8 path at scale.
        QVERIFY(f.table.column(adi).typed());

        QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const auto expected = [&](bool descending) {
            QList<int> rows(names.size());
            std::iota(rows.begin(), rows.end(), 0);
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
                const bool nullA = a % 97 == 0, nullB = b % 97 == 0;
                // When either side is null, c = nullB − nullA, so a null sorts before a non-null
                // (−1) and two nulls tie (0); otherwise the collator decides.
                const int c = nullA || nullB ? int(nullB) - int(nullA) : collator.compare(names[a], names[b]);
                // For descending order the same c is used with its sign flipped, which moves nulls
                // to the end and keeps ties stable through stable_sort.
                return descending ? c > 0 : c < 0;
            });
            return rows;
        };
        f.grid->setTable(&f.table);
        f.grid->model()->setSort(f.col("ADI"), Qt::AscendingOrder);
        QCOMPARE(shownRows(*f.grid), expected(false));
        f.grid->model()->setSort(f.col("ADI"), Qt::DescendingOrder);
        QCOMPARE(shownRows(*f.grid), expected(true));
    }

    // Numbers sort by value, negative ones and fractions included, with
    // -0 equal to 0; nulls come first, ties keep the table's order.
    void numbersSortByValueWithNullsFirst()
    {
        // 0 and -0.0 at rows 2 and 3 must tie, as must the two 2.5 values at rows 0 and 6. Row 8's
        // 7 is replaced by a null below.
        const QList<double> prices = {2.5, -1, 0, -0.0, 1e9, -3.25, 2.5, -1e-3, 7};
        Fixture f;
        for (int i = 0; i < prices.size(); ++i)
            f.addRow(0, QStringLiteral("B%1").arg(i), "Filtre", "BORAN", -i, prices[i]);
        f.table.setValue(8, f.table.fieldIndex("FIYAT"), QVariant());
        f.grid->setTable(&f.table);
        f.grid->model()->setSort(f.col("FIYAT"), Qt::AscendingOrder);
        // Null row 8 comes first, then -3.25, -1 and -0.001, then the tied zeros in table order
        // (2, 3), the tied 2.5 values (0, 6) and 1e9.
        QCOMPARE(shownRows(*f.grid), QList<int>({8, 5, 1, 7, 2, 3, 0, 6, 4}));
        f.grid->model()->setSort(f.col("FIYAT"), Qt::DescendingOrder);
        QCOMPARE(shownRows(*f.grid), QList<int>({4, 0, 6, 2, 3, 7, 1, 5, 8}));
        f.grid->model()->setSort(f.col("MIKTAR"), Qt::AscendingOrder);
        // MIKTAR was set to −i, so ascending order is the reverse of table order.
        QCOMPARE(shownRows(*f.grid), QList<int>({8, 7, 6, 5, 4, 3, 2, 1, 0}));
    }

    void groupingShowsGroupsCountsAndFooters()
    {
        Fixture f;
        fillStock(f);
        f.grid->setSummaries({{"FIYAT", SummaryKind::Sum}, {"BARKOD", SummaryKind::Count}});
        f.grid->setTable(&f.table);
        MemTableModel *m = f.grid->model();
        const int marka = f.col("MARKA");
        f.grid->setGroupColumns({marka});
        // Collapsed, each of the three brands shows a group row and a footer row, 6 model rows in
        // all.
        f.grid->collapseAll();

        // Collapsed: a group row and its footer per brand, in ascending order.
        QCOMPARE(m->rowCount(), 6);
        QCOMPARE(m->index(0, 0).data(MemTableModel::GroupTextRole).toString(), QString("Marka : BORAN (2)"));
        QCOMPARE(m->index(2, 0).data(MemTableModel::GroupTextRole).toString(), QString("Marka : MARTEK (1)"));
        QCOMPARE(m->rowKind(1), MemTableModel::RowKind::GroupFooter);
        // The BORAN footer sums rows 0 and 2: 1234.5 + 0.255 = 1234.755, which displays as
        // "1,234.76".
        QCOMPARE(m->index(1, f.col("FIYAT")).data().toString(), QString("1,234.76"));
        QCOMPARE(m->index(1, f.col("BARKOD")).data().toString(), QString("2"));
        // The grid's row count counts data rows only, so grouping leaves it at 4 while the model
        // holds 6.
        QCOMPARE(f.grid->rowCount(), 4);

        // A click on a group row opens it; expand all and collapse all.
        f.grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.grid.get()));
        // Clicking a cell in the group row expands that group: its two data rows and footer add 2
        // model rows, 6 + 2 = 8.
        QTest::mouseClick(f.grid->view()->viewport(), Qt::LeftButton, {},
                          f.grid->view()->visualRect(m->index(0, f.col("BARKOD"))).center());
        QCOMPARE(m->rowCount(), 8);
        // Inside the open group the data rows map to table rows 0 and 2, the two BORAN rows.
        QCOMPARE(m->tableRowAt(1), 0);
        QCOMPARE(m->tableRowAt(2), 2);
        f.grid->expandAll();
        // All open: 3 group rows + 4 data rows + 3 footers = 10.
        QCOMPARE(m->rowCount(), 10);
        f.grid->collapseAll();
        QCOMPARE(m->rowCount(), 6);

        // Two levels: brand, then state.
        f.grid->setGroupColumns({marka, f.col("DURUM")});
        f.grid->expandAll();
        // Within BORAN, the states are 1 and 3, so the first subgroup is state 1 with one row. Its
        // text shows the raw value, not the description.
        QCOMPARE(m->index(1, 0).data(MemTableModel::GroupTextRole).toString(), QString("Durum : 1 (1)"));
        QCOMPARE(m->index(1, 0).data(MemTableModel::LevelRole).toInt(), 1);
    }

    void refillInsideAnUpdateResetsOnce()
    {
        Fixture f;
        fillStock(f);
        f.grid->setTable(&f.table);
        // A current row is set first so that the refill visibly clears it and emits the focus
        // change.
        f.grid->view()->setCurrentIndex(f.grid->model()->index(1, 1));
        QSignalSpy resets(f.grid->model(), &QAbstractItemModel::modelReset);
        QSignalSpy focus(f.grid.get(), &DataGrid::focusedRowChanged);

        // Between beginUpdate and endUpdate the detach, filter clear and refill must not reset the
        // model; endUpdate then resets it exactly once.
        f.grid->beginUpdate();
        f.grid->setTable(nullptr);
        f.grid->clearFilter();
        f.table.clearRows();
        for (int i = 0; i < 50; ++i)
            f.addRow(i % 7, QString("N%1").arg(i), "Yeni", "NEVTEK", i, i * 1.5);
        f.grid->setTable(&f.table);
        QCOMPARE(resets.count(), 0);
        f.grid->endUpdate();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(f.grid->rowCount(), 50);
        // After the refill no row is focused, and the change is signalled once, not once for each
        // step.
        QCOMPARE(f.grid->focusedRow(), -1);
        QCOMPARE(focus.count(), 1);

        // Detached, the grid has no rows and reads nothing.
        f.grid->setTable(nullptr);
        QCOMPARE(f.grid->model()->rowCount(), 0);
        // With no table attached, focused reads return an invalid QVariant instead of touching the
        // table.
        QCOMPARE(f.grid->focusedValue("BARKOD"), QVariant());
        f.grid->setTable(&f.table);
        f.grid->setFocusedRow(7);
        // Row 7 was added with the text "N7", and with no sort or filter display row 7 is table
        // row 7.
        QCOMPARE(f.grid->focusedValue("BARKOD").toString(), QString("N7"));
    }

    // A picture cell shows the decoded image scaled to the cell, nothing for
    // bytes that do not decode or are absent; a narrower column scales it
    // again, and a refill shows the new rows' pictures, not the old ones.
    void pictureCellsDecodeScaleAndForget()
    {
        PictureGrid g;
        g.table.appendRow({squarePng(Qt::red), "Kırmızı"});
        // Bytes that do not decode as an image and an empty byte array must both leave only the
        // row background.
        g.table.appendRow({QByteArray("no picture"), "Bozuk"});
        g.table.appendRow({QByteArray(), "Boş"});
        g.grid.setTable(&g.table);
        g.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g.grid));

        QCOMPARE(g.at(0), QColor(Qt::red));
        QCOMPARE(g.at(0, -30), QColor(Qt::red));   // 76 pixels high in a 150-pixel cell
        // rowBackground gives the row's background colour, with false for an unselected row, so an
        // empty picture cell shows exactly that colour.
        QCOMPARE(g.at(1), GridDelegate::rowBackground(1, false));
        QCOMPARE(g.at(2), GridDelegate::rowBackground(2, false));

        // At 40 pixels the column is narrower than the row is high, so width now limits the scaled
        // square.
        g.grid.view()->setColumnWidth(0, 40);      // 36 pixels wide: 36 high
        QCOMPARE(g.at(0), QColor(Qt::red));
        // 30 pixels above the centre now lies outside the smaller image, which shows the picture
        // was scaled again and not reused at its old size.
        QVERIFY(g.at(0, -30) != QColor(Qt::red));

        // The refill replaces rows 0 and 1 with new pictures, so the checks below fail if pictures
        // were kept for each row position.
        g.grid.beginUpdate();
        g.grid.setTable(nullptr);
        g.table.clearRows();
        g.table.appendRow({squarePng(Qt::blue), "Mavi"});
        g.table.appendRow({squarePng(Qt::green), "Yeşil"});
        g.grid.setTable(&g.table);
        g.grid.endUpdate();
        QCOMPARE(g.at(0), QColor(Qt::blue));
        QCOMPARE(g.at(1), QColor(Qt::green));
    }

    // Pictures decode for the rows on screen (and a screen ahead), once per
    // distinct picture whatever rows carry it, so a long list costs a
    // screenful of decoded pictures, not a row's worth each.
    void picturesDecodeOncePerContentOnScreen_data()
    {
        QTest::addColumn<int>("distinct");   // 0: every row its own picture
        QTest::addColumn<int>("atMost");
        QTest::newRow("two pictures in 300 rows, each row its own copy") << 2 << 2;
        QTest::newRow("300 different pictures") << 0 << 12;
    }
    void picturesDecodeOncePerContentOnScreen()
    {
        QFETCH(int, distinct);
        QFETCH(int, atMost);
        const auto colourOfRow = [distinct](int r) {
            // With distinct > 0, rows cycle through that many colours; with 0, each row uses its
            // own index, so all 300 pictures differ.
            const int kind = distinct > 0 ? r % distinct : r;
            return QColor::fromHsv(kind * 7 % 360, 200, 150 + kind % 100).rgb();
        };
        PictureGrid g;
        for (int r = 0; r < 300; ++r) {
            const QByteArray bytes = squarePng(colourOfRow(r));
            // Each row gets its own copy of the bytes, so a cache that matched by buffer identity
            // instead of content would count every row separately.
            g.table.appendRow({QByteArray(bytes.constData(), bytes.size()), QString::number(r)});
        }
        g.grid.setTable(&g.table);
        g.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
        auto *delegate = qobject_cast<GridDelegate *>(g.grid.view()->itemDelegate());
        QVERIFY(delegate);
        QCOMPARE(g.at(1).rgb(), colourOfRow(1));
        const int held = delegate->cachedPictureCount();
        // At least the smaller of the distinct count and 4 pictures must be decoded to paint the
        // screen. At most atMost may be held: 2 when only two contents exist, 12 for the visible
        // rows plus the next screen.
        QVERIFY2(held >= qMin(distinct > 0 ? distinct : 300, 4) && held <= atMost, qPrintable(QString::number(held)));

        // A refill keeps what is decoded: the same bytes are the same key.
        MemTable copy = g.table;
        g.grid.setTable(&copy);
        QCOMPARE(delegate->cachedPictureCount(), held);
        QCOMPARE(g.at(1).rgb(), colourOfRow(1));
    }
};

QTEST_MAIN(TestDataGrid)
#include "test_controls_datagrid.moc"
