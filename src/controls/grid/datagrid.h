#pragma once
// The data grid every list of the program uses: a table view over a
// MemTable with the program's look, header filter buttons, quick column
// customization, type-ahead search, sorting that a grid may switch off,
// footer summaries, grouping with group footers and the group-by box
// (grouping by header menu or by dragging a header into the box).
//
// Columns are addressed by their position in the column table the window
// declared (fields may repeat). Rows are addressed by table row (the row
// index in the MemTable), whatever the grid's sort, filter or grouping.

#include "griddelegate.h"
#include "gridcolumn.h"
#include "gridlook.h"

#include <QPointer>
#include <QTableView>
#include <QWidget>

#include <functional>

class QMenu;

namespace ravel {

class FilterPopup;
class GridFooter;
class GridHeader;
class GroupByBox;
class MemTableModel;
class RowIndicator;

// The table view inside the grid: type-ahead in the focused column and
// group rows that open and close on a click.
class GridTableView : public QTableView {
    Q_OBJECT
public:
    GridTableView(MemTableModel *model, QWidget *parent = nullptr);
    void keyboardSearch(const QString &search) override;
    void setIncrementalSearch(bool on) { m_incremental = on; }
    int contentWidth(int column) const { return sizeHintForColumn(column); }
    // Runs before each paint with the region's bounding rectangle.
    void setBeforePaint(std::function<void(const QRect &)> hook) { m_beforePaint = std::move(hook); }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    MemTableModel *m_model;
    QString m_typed;
    qint64 m_lastKey = 0;
    bool m_incremental = true;
    std::function<void(const QRect &)> m_beforePaint;
};

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // Columns.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int findColumn(const QString &field) const;               // first column of that field, -1
    int findColumnByCaption(const QString &caption) const;    // by title(), -1
    void setColumnShown(int column, bool shown);
    bool isColumnShown(int column) const;
    void setColumnOffered(int column, bool offered);
    bool isColumnOffered(int column) const;
    void setColumnCaption(int column, const QString &caption);
    void setColumnWeight(int column, int weight);
    // Offered columns in display order: the quick customization list.
    QList<int> customizationColumns() const;
    QList<int> visibleColumnsInOrder() const;
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;

    // Widths: the proportional rule over the grid's width (best fit when
    // the visible weights sum to 0), best fit to content, and the choice
    // between them by the 1152-pixel screen rule.
    void applyProportionalWidths();
    void bestFit();
    void fitColumnsForScreen(int screenWidth);

    // Options and look.
    void setOptions(const GridOptions &options);
    const GridOptions &options() const { return m_options; }
    void setRowHeight(int height);
    void setSortingEnabled(bool on);
    bool isSortingEnabled() const { return m_options.sorting; }

    // Data.
    void setTable(const MemTable *table);     // nullptr detaches
    const MemTable *table() const;
    void beginUpdate();
    void endUpdate();
    void refresh();                           // the attached table changed
    void refreshRow(int tableRow);

    // Sorting, filtering.
    void sortBy(int column, Qt::SortOrder order);   // column -1: table order
    void setFilter(int column, const QStringList &acceptedTexts);
    void clearFilter();
    bool isFiltered() const;
    void showFilterPopup(int column);
    FilterPopup *filterPopup() const;   // the open value list, if any

    // Footer and grouping.
    void setSummaries(const QList<GridSummary> &summaries);
    QString footerText(int column) const;     // empty unless a summary sits under a shown column
    void setGroupColumns(const QList<int> &columns);
    QList<int> groupColumns() const;
    // Whether the user may group by the column: the grid offers the
    // group-by box and the column is not a fixed one.
    bool canGroupBy(int column) const;
    // Groups by the column at `level` (0 outermost, -1 innermost); a column
    // already grouped moves to that level. Ignored unless canGroupBy.
    void groupBy(int column, int level = -1);
    void ungroup(int column);
    void collapseAll();
    void expandAll();

    // Focus.
    int focusedRow() const;                   // table row, -1 when none
    void setFocusedRow(int tableRow);
    int focusedColumn() const;
    QVariant focusedValue(const QString &field) const;
    int rowCount() const;                     // data rows passing the filter

    // The price-information kind of cell: the hook paints the cell.
    void setCellPainter(int column, CellPainter painter);

    // The header's quick customization menu (also opened by a right click).
    QMenu *showCustomizationMenu(const QPoint &globalPos);

    GridTableView *view() const { return m_view; }
    GridHeader *header() const { return m_header; }
    GridFooter *footer() const { return m_footer; }
    GroupByBox *groupByBox() const { return m_groupBox; }
    MemTableModel *model() const { return m_model; }

signals:
    void focusedRowChanged(int tableRow);
    void rowDoubleClicked(int tableRow);
    void cellClicked(int tableRow, int column);
    void contextMenuRequested(const QPoint &globalPos);

private:
    void headerClicked(int logical);
    void applyOptions();
    void updateGroupBox();
    void dragColumnToGroups(int column);
    QList<GridDelegate::PictureCell> pictureCells(const QRect &region) const;

    QList<GridColumn> m_columns;
    GridOptions m_options;
    MemTableModel *m_model;
    GridTableView *m_view;
    GridHeader *m_header;
    RowIndicator *m_indicator;
    GridDelegate *m_delegate;
    GridFooter *m_footer;
    GroupByBox *m_groupBox;
    QPointer<FilterPopup> m_filterPopup;
    QPointer<QMenu> m_menu;
    int m_lastFocused = -1;
};

} // namespace ravel
