/*
 * DataGrid combines a MemTableModel, a GridTableView, a custom header, a row indicator, a
 * delegate, a group-by box and a footer into one widget, and turns their signals into signals
 * about table rows. The model maps view rows, which include group header rows, to table rows; the
 * grid's methods and signals speak in table rows and translate through tableRowAt and viewRowOf.
 * The column definitions are kept in m_columns and are also handed to the model. setColumns must
 * come first, because the per-column setters ignore indexes past m_columns. m_options is shared
 * with the delegate by pointer, and applyOptions pushes it to the other parts.
 */
#include "datagrid.h"

#include "filterpopup.h"
#include "gridfooter.h"
#include "gridheader.h"
#include "gridlayout.h"
#include "gridwidths.h"
#include "groupbybox.h"
#include "groupdrag.h"
#include "memtablemodel.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ravel {

using RowKind = MemTableModel::RowKind;

namespace {
// Type-ahead matches without regard to case, dotted or dotless i included.
QString fold(const QString &s)
{
    QString f = s.toCaseFolded();
    // After folding, ı and İ are replaced by i, so typing "i" finds cells starting with ı, I, i or
    // İ.
    for (QChar &c : f)
        if (c == QChar(0x0131) || c == QChar(0x0130))
            c = QLatin1Char('i');
    return f;
}
} // namespace

// ---------------------------------------------------------------- view

GridTableView::GridTableView(MemTableModel *model, QWidget *parent) : QTableView(parent), m_model(model) {}

void GridTableView::keyboardSearch(const QString &search)
{
    if (!m_incremental || search.isEmpty() || m_model->rowCount() == 0)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Keys typed within keyboardInputInterval build one prefix; a longer pause starts a new
    // prefix.
    if (now - m_lastKey > QApplication::keyboardInputInterval())
        m_typed.clear();
    m_lastKey = now;
    m_typed += search;

    QModelIndex cur = currentIndex();
    int column = cur.isValid() ? cur.column() : -1;
    // Without a current cell, the search uses the first column that is not hidden, in visual
    // order.
    for (int v = 0; column < 0 && v < horizontalHeader()->count(); ++v)
        if (!isColumnHidden(horizontalHeader()->logicalIndex(v)))
            column = horizontalHeader()->logicalIndex(v);
    if (column < 0)
        return;
    const QString wanted = fold(m_typed);
    const int n = m_model->rowCount();
    // The search starts at the current row itself, so a longer prefix keeps the current row while
    // it still matches. The modulo wraps around past the last row.
    const int start = cur.isValid() ? cur.row() : 0;
    for (int i = 0; i < n; ++i) {
        const int r = (start + i) % n;
        if (m_model->rowKind(r) != RowKind::Data)
            continue;
        const int tableRow = m_model->tableRowAt(r);
        // Matching is done on the formatted cell text as it is shown, not on the raw value.
        if (fold(m_model->cellText(tableRow, column)).startsWith(wanted)) {
            const QModelIndex idx = m_model->index(r, column);
            setCurrentIndex(idx);
            scrollTo(idx);
            return;
        }
    }
}

void GridTableView::mousePressEvent(QMouseEvent *e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    // A left click on a group header toggles the group. The press is not passed on to QTableView,
    // so the current index is set by hand.
    if (e->button() == Qt::LeftButton && idx.isValid() && m_model->rowKind(idx.row()) == RowKind::GroupHeader) {
        const int row = idx.row();
        m_model->setGroupExpanded(row, !idx.data(MemTableModel::ExpandedRole).toBool());
        setCurrentIndex(m_model->index(row, idx.column()));
        return;
    }
    QTableView::mousePressEvent(e);
}

void GridTableView::keyPressEvent(QKeyEvent *e)
{
    const QModelIndex cur = currentIndex();
    // On a group header, Right and Plus expand the group while Left and Minus collapse it; on any
    // other row these keys go to QTableView.
    if (cur.isValid() && m_model->rowKind(cur.row()) == RowKind::GroupHeader
        && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right || e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus)) {
        const int row = cur.row();
        m_model->setGroupExpanded(row, e->key() == Qt::Key_Right || e->key() == Qt::Key_Plus);
        setCurrentIndex(m_model->index(row, cur.column()));
        return;
    }
    if (e->key() == Qt::Key_Escape)
        m_typed.clear();
    QTableView::keyPressEvent(e);
}

void GridTableView::paintEvent(QPaintEvent *e)
{
    // The hook runs before painting, so the delegate can prepare pictures for the exposed region
    // first.
    if (m_beforePaint)
        m_beforePaint(e->rect());
    QTableView::paintEvent(e);
}

void GridTableView::focusOutEvent(QFocusEvent *e)
{
    m_typed.clear();
    QTableView::focusOutEvent(e);
}

// ---------------------------------------------------------------- grid

DataGrid::DataGrid(QWidget *parent) : QWidget(parent)
{
    m_model = new MemTableModel(this);
    m_view = new GridTableView(m_model, this);
    m_header = new GridHeader(m_view);
    m_indicator = new RowIndicator(m_view);
    m_view->setHorizontalHeader(m_header);
    m_view->setVerticalHeader(m_indicator);
    m_view->setModel(m_model);
    // The delegate receives a pointer to m_options, so later option changes reach painting without
    // passing them again.
    m_delegate = new GridDelegate(m_view, m_model, &m_options, this);
    m_view->setItemDelegate(m_delegate);
    m_view->setShowGrid(false);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setWordWrap(false);
    m_view->setCornerButtonEnabled(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_indicator->setSectionResizeMode(QHeaderView::Fixed);

    QPalette pal = m_view->palette();
    pal.setColor(QPalette::Base, gridcolors::kEvenRow);
    pal.setColor(QPalette::AlternateBase, gridcolors::kOddRow);
    pal.setColor(QPalette::Highlight, gridcolors::kSelection);
    pal.setColor(QPalette::HighlightedText, gridcolors::kSelectionText);
    m_view->setPalette(pal);

    m_groupBox = new GroupByBox(this);
    m_footer = new GridFooter(m_view, m_model, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    connect(m_header, &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
    connect(m_header, &GridHeader::filterButtonClicked, this, &DataGrid::showFilterPopup);
    connect(m_header, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { if (m_options.customization) showCustomizationMenu(m_header->mapToGlobal(p)); });
    // The same test decides both header drags and drops into the group box.
    const auto groupable = [this](int column) { return canGroupBy(column); };
    m_header->setGroupTest(groupable);
    m_groupBox->setColumnTest(groupable);
    connect(m_header, &GridHeader::sectionDraggedUp, this, &DataGrid::dragColumnToGroups);
    connect(m_groupBox, &GroupByBox::groupRequested, this, &DataGrid::groupBy);
    connect(m_groupBox, &GroupByBox::removeRequested, this, &DataGrid::ungroup);
    connect(m_header, &QHeaderView::sectionMoved, this, [this](int logical, int oldVisual, int) {
        // A fixed column is moved back to where it was. The blocker stops that move back from
        // emitting sectionMoved again.
        if (logical < m_columns.size() && m_columns[logical].fixed) {
            const QSignalBlocker block(m_header);
            m_header->moveSection(m_header->visualIndex(logical), oldVisual);
        }
    });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &idx) {
        const int r = m_model->tableRowAt(idx.row());
        // Rows without a table row, such as group headers, give r < 0 and emit nothing.
        if (r >= 0)
            emit rowDoubleClicked(r);
    });
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex &idx) {
        const int r = m_model->tableRowAt(idx.row());
        if (r >= 0)
            emit cellClicked(r, idx.column());
    });
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { emit contextMenuRequested(m_view->viewport()->mapToGlobal(p)); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &cur) {
        m_indicator->viewport()->update();
        const int r = cur.isValid() ? m_model->tableRowAt(cur.row()) : -1;
        // focusedRowChanged fires only when the table row changes, so moving between cells of the
        // same row emits nothing.
        if (r != m_lastFocused) {
            m_lastFocused = r;
            emit focusedRowChanged(r);
        }
    });
    m_view->setBeforePaint([this](const QRect &region) {
        m_delegate->preparePictures(pictureCells(region), m_view->viewport()->devicePixelRatioF());
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_delegate->tableReset();
        // New rows on screen: their pictures decode while the window settles.
        if (m_view->isVisible())
            m_delegate->prefetchPictures(pictureCells(m_view->viewport()->rect()),
                                         m_view->viewport()->devicePixelRatioF());
        // After a reset the old table row no longer applies, so -1 is emitted once if a row was
        // focused.
        if (m_lastFocused != -1) {
            m_lastFocused = -1;
            emit focusedRowChanged(-1);
        }
    });
    // Pushes the default options before any columns or table are set.
    applyOptions();
}

DataGrid::~DataGrid() = default;

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    m_model->setColumns(columns);
    for (int c = 0; c < m_columns.size(); ++c) {
        m_view->setColumnHidden(c, !m_columns[c].shown);
        m_header->setSectionResizeMode(c, m_columns[c].fixed ? QHeaderView::Fixed : QHeaderView::Interactive);
    }
    // A new column set always starts without a sort indicator, whatever the model's sort state.
    m_header->setSortIndicatorShown(false);
    updateGroupBox();
    m_footer->update();
}

int DataGrid::findColumn(const QString &field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int DataGrid::findColumnByCaption(const QString &caption) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].title() == caption)
            return c;
    return -1;
}

void DataGrid::setColumnShown(int column, bool shown)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].shown = shown;
    m_view->setColumnHidden(column, !shown);
    m_footer->update();
}

bool DataGrid::isColumnShown(int column) const
{
    return column >= 0 && column < m_columns.size() && !m_view->isColumnHidden(column);
}

void DataGrid::setColumnOffered(int column, bool offered)
{
    // offered is only read by customizationColumns, which decides which items the header's menu
    // lists.
    if (column >= 0 && column < m_columns.size())
        m_columns[column].offered = offered;
}

bool DataGrid::isColumnOffered(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns[column].offered;
}

void DataGrid::setColumnCaption(int column, const QString &caption)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].caption = caption;
    m_model->setColumnCaption(column, caption);
}

void DataGrid::setColumnWeight(int column, int weight)
{
    // The weight is only stored; it takes effect at the next applyProportionalWidths.
    if (column >= 0 && column < m_columns.size())
        m_columns[column].weight = weight;
}

QList<int> DataGrid::customizationColumns() const
{
    QList<int> out;
    // Columns are listed in visual order, so the menu follows the current arrangement of the
    // header.
    for (int v = 0; v < m_header->count(); ++v) {
        const int c = m_header->logicalIndex(v);
        if (c < m_columns.size() && m_columns[c].offered)
            out.append(c);
    }
    return out;
}

QList<int> DataGrid::visibleColumnsInOrder() const
{
    QList<int> out;
    for (int v = 0; v < m_header->count(); ++v) {
        const int c = m_header->logicalIndex(v);
        if (!m_header->isSectionHidden(c))
            out.append(c);
    }
    return out;
}

void DataGrid::setColumnWidth(int column, int width)
{
    m_header->resizeSection(column, width);
}

int DataGrid::columnWidth(int column) const
{
    return m_header->sectionSize(column);
}

void DataGrid::applyProportionalWidths()
{
    const QList<int> visible = visibleColumnsInOrder();
    QVector<int> weights;
    for (int c : visible)
        weights.append(m_columns[c].weight);
    const QVector<int> widths = ProportionalWidths(weights, width());
    // An empty result from ProportionalWidths makes the grid fit the columns to their content
    // instead.
    if (widths.isEmpty()) {
        bestFit();
        return;
    }
    for (int i = 0; i < visible.size(); ++i)
        m_header->resizeSection(visible[i], widths[i]);
}

void DataGrid::bestFit()
{
    const QFontMetrics hfm(m_header->font());
    m_view->ensurePolished();
    const QFont font = m_view->font();
    const bool grouped = m_model->isGrouped();   // group rows have hints of their own
    for (int c : visibleColumnsInOrder()) {
        // The header needs its text width plus 14 pixels of padding, and 22 more when the column
        // shows a filter button.
        const int headerWidth = hfm.horizontalAdvance(m_columns[c].headerText()) + 14
                              + (m_header->filterButtonRect(c).isNull() ? 0 : 22);
        // When the grid is grouped, the view measures the column itself, because group rows have
        // size hints of their own.
        const int content = grouped ? m_view->contentWidth(c) : ContentWidth(*m_model, c, font, m_options.rowHeight);
        // The wider value wins. For example, content 60 against header text 50 + 14 + 22 = 86
        // gives 86.
        m_header->resizeSection(c, qMax(content, headerWidth));
    }
}

void DataGrid::fitColumnsForScreen(int screenWidth)
{
    if (IsWideScreen(screenWidth))
        applyProportionalWidths();
    else
        bestFit();
}

// The picture cells in a region of the viewport.
QList<GridDelegate::PictureCell> DataGrid::pictureCells(const QRect &region) const
{
    QList<GridDelegate::PictureCell> cells;
    const int first = m_view->rowAt(region.top());
    // If the top of the region lies below the last row, rowAt gives -1 and there are no cells.
    if (first < 0)
        return cells;
    const int below = m_view->rowAt(region.bottom());
    // A bottom edge past the last row means the region reaches the end of the model.
    const int last = below < 0 ? m_model->rowCount() - 1 : below;
    for (int c = 0; c < m_columns.size(); ++c) {
        // Columns with a cell painter draw their own content, so their pictures are not prepared.
        if (m_columns[c].kind != CellKind::Picture || m_view->isColumnHidden(c) || m_delegate->hasCellPainter(c))
            continue;
        const int left = m_view->columnViewportPosition(c);
        // Columns that lie wholly left or right of the region are skipped.
        if (left > region.right() || left + m_view->columnWidth(c) <= region.left())
            continue;
        for (int row = first; row <= last; ++row) {
            const int tableRow = m_model->tableRowAt(row);
            if (tableRow >= 0)
                cells.append({tableRow, c, m_view->visualRect(m_model->index(row, c)).adjusted(2, 2, -2, -2).size()});
        }
    }
    return cells;
}

void DataGrid::setOptions(const GridOptions &options)
{
    m_options = options;
    applyOptions();
}

void DataGrid::applyOptions()
{
    m_header->setVisible(m_options.headerVisible);
    m_header->setFixedHeight(m_options.headerHeight);
    m_header->setFilterButtonsEnabled(m_options.filterButtons);
    m_header->setCaptionAlignment(m_options.headerAlign);
    m_indicator->setVisible(m_options.indicatorWidth > 0);
    // An indicator width of 0 hides the indicator, while its fixed width is kept at no less than 1
    // pixel.
    m_indicator->setFixedWidth(qMax(1, m_options.indicatorWidth));
    m_indicator->setMinimumSectionSize(1);
    m_indicator->setDefaultSectionSize(m_options.rowHeight);
    m_view->setSelectionBehavior(m_options.rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    m_view->setIncrementalSearch(m_options.incrementalSearch);
    m_footer->setVisible(m_options.footer);
    m_groupBox->setVisible(m_options.groupByBox);
    // Switching sorting off also clears any sort already in place.
    if (!m_options.sorting && m_model->sortColumn() >= 0)
        sortBy(-1, Qt::AscendingOrder);
    m_view->viewport()->update();
}

void DataGrid::setRowHeight(int height)
{
    m_options.rowHeight = height;
    m_indicator->setDefaultSectionSize(height);
    m_view->viewport()->update();
}

void DataGrid::setSortingEnabled(bool on)
{
    m_options.sorting = on;
    applyOptions();
}

void DataGrid::headerClicked(int logical)
{
    // Fixed columns and Custom columns never sort.
    if (!m_options.sorting || logical < 0 || logical >= m_columns.size() || m_columns[logical].fixed
        || m_columns[logical].kind == CellKind::Custom)
        return;
    // A click on the column that is sorted ascending sorts it descending; any other click sorts
    // ascending, so repeated clicks alternate.
    const Qt::SortOrder order = m_model->sortColumn() == logical && m_model->sortOrder() == Qt::AscendingOrder
                              ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortBy(logical, order);
}

void DataGrid::sortBy(int column, Qt::SortOrder order)
{
    // Sorting moves view rows, so the focused table row is saved here and focused again
    // afterwards.
    const int focused = focusedRow();
    m_model->setSort(column, order);
    m_header->setSortIndicatorShown(m_model->sortColumn() >= 0);
    if (m_model->sortColumn() >= 0)
        m_header->setSortIndicator(column, order);
    if (focused >= 0)
        setFocusedRow(focused);
}

void DataGrid::setTable(const MemTable *table)
{
    m_model->setTable(table);
}

const MemTable *DataGrid::table() const
{
    return m_model->table();
}

void DataGrid::beginUpdate()
{
    // Calls may nest. View updates go off at the outermost begin and come back only once the model
    // stops updating, so every begin needs a matching endUpdate.
    if (!m_model->isUpdating())
        m_view->setUpdatesEnabled(false);
    m_model->beginUpdate();
}

void DataGrid::endUpdate()
{
    m_model->endUpdate();
    if (!m_model->isUpdating()) {
        m_view->setUpdatesEnabled(true);
        m_footer->update();
    }
}

void DataGrid::refresh()
{
    m_model->refresh();
}

void DataGrid::refreshRow(int tableRow)
{
    m_model->refreshTableRow(tableRow);
}

void DataGrid::setFilter(int column, const QStringList &acceptedTexts)
{
    m_model->setFilter(column, acceptedTexts);
    m_header->viewport()->update();
}

void DataGrid::clearFilter()
{
    m_model->clearFilters();
    m_header->viewport()->update();
}

bool DataGrid::isFiltered() const
{
    return m_model->isFiltered();
}

void DataGrid::showFilterPopup(int column)
{
    if (column < 0 || column >= m_columns.size() || m_columns[column].fixed)
        return;
    // Only one filter popup is open at a time.
    if (m_filterPopup)
        m_filterPopup->close();
    m_filterPopup = new FilterPopup(m_model->distinctCellTexts(column), m_model->filter(column), this);
    connect(m_filterPopup, &FilterPopup::filterChanged, this,
            [this, column](const QStringList &accepted) { setFilter(column, accepted); });
    QRect button = m_header->filterButtonRect(column);
    // Without a filter button, the popup is anchored at the left edge of the column's section.
    if (button.isNull())
        button = QRect(m_header->sectionViewportPosition(column), 0, 1, m_header->height());
    m_filterPopup->move(m_header->viewport()->mapToGlobal(button.bottomLeft() + QPoint(0, 2)));
    m_filterPopup->show();
}

FilterPopup *DataGrid::filterPopup() const
{
    return m_filterPopup;
}

void DataGrid::setSummaries(const QList<GridSummary> &summaries)
{
    m_model->setSummaries(summaries);
    m_footer->updateGeometry();
    m_footer->update();
}

QString DataGrid::footerText(int column) const
{
    // The text comes from the footer's computed cells; a column without a summary gives an empty
    // string.
    for (const GridFooter::Cell &c : m_footer->cells())
        if (c.column == column)
            return c.text;
    return QString();
}

void DataGrid::setGroupColumns(const QList<int> &columns)
{
    m_model->setGroupColumns(columns);
    updateGroupBox();
}

QList<int> DataGrid::groupColumns() const
{
    return m_model->groupColumns();
}

void DataGrid::collapseAll()
{
    m_model->collapseAll();
}

void DataGrid::expandAll()
{
    m_model->expandAll();
}

void DataGrid::updateGroupBox()
{
    QStringList titles;
    const QList<int> groups = m_model->groupColumns();
    for (int c : groups)
        titles << m_columns.value(c).title();
    m_groupBox->setGroups(groups, titles);
}

bool DataGrid::canGroupBy(int column) const
{
    return m_options.groupByBox && column >= 0 && column < m_columns.size() && !m_columns[column].fixed;
}

void DataGrid::groupBy(int column, int level)
{
    if (!canGroupBy(column))
        return;
    const QList<int> current = m_model->groupColumns();
    QList<int> groups = current;
    const int was = groups.indexOf(column);
    if (was >= 0) {
        groups.removeAt(was);
        // For example, with groups [A, B, C], moving A to level 2 removes it to give [B, C],
        // lowers the level to 1, and ends with [B, A, C].
        if (was < level)
            --level;   // the level counted the column's own place
    }
    // A negative level, or one past the end, appends the column as the innermost group.
    groups.insert(level < 0 || level > groups.size() ? groups.size() : level, column);
    if (groups != current)
        setGroupColumns(groups);
}

void DataGrid::ungroup(int column)
{
    QList<int> groups = m_model->groupColumns();
    // removeAll returns how many were removed, so the model regroups only when the column was
    // grouped.
    if (groups.removeAll(column) > 0)
        setGroupColumns(groups);
}

void DataGrid::dragColumnToGroups(int column)
{
    if (canGroupBy(column))
        groupdrag::run(m_header, m_groupBox, column, m_header->sectionImage(column));
}

int DataGrid::focusedRow() const
{
    const QModelIndex cur = m_view->currentIndex();
    return cur.isValid() ? m_model->tableRowAt(cur.row()) : -1;
}

void DataGrid::setFocusedRow(int tableRow)
{
    const int viewRow = m_model->viewRowOf(tableRow);
    // A table row that has no view row leaves the focus unchanged.
    if (viewRow < 0)
        return;
    int column = m_view->currentIndex().column();
    // The current column is kept if it is visible; otherwise the first visible column is used, or
    // 0 when none is visible.
    if (column < 0 || m_view->isColumnHidden(column)) {
        const QList<int> visible = visibleColumnsInOrder();
        column = visible.isEmpty() ? 0 : visible.first();
    }
    const QModelIndex idx = m_model->index(viewRow, column);
    m_view->setCurrentIndex(idx);
    m_view->scrollTo(idx);
}

int DataGrid::focusedColumn() const
{
    return m_view->currentIndex().isValid() ? m_view->currentIndex().column() : -1;
}

QVariant DataGrid::focusedValue(const QString &field) const
{
    const int r = focusedRow();
    const MemTable *t = table();
    if (r < 0 || !t)
        return QVariant();
    return t->value(r, field);
}

int DataGrid::rowCount() const
{
    // This counts data rows from dataRowCount, not model rows, so group header rows are left out.
    return m_model->dataRowCount();
}

void DataGrid::setCellPainter(int column, CellPainter painter)
{
    m_delegate->setCellPainter(column, std::move(painter));
    m_view->viewport()->update();
}

QMenu *DataGrid::showCustomizationMenu(const QPoint &globalPos)
{
    if (m_menu)
        m_menu->close();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("columnCustomization"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int c : customizationColumns()) {
        QAction *a = m_menu->addAction(m_columns[c].title());
        a->setCheckable(true);
        a->setChecked(isColumnShown(c));
        a->setData(c);
        // Toggling an item shows or hides the column right away through setColumnShown.
        connect(a, &QAction::toggled, this, [this, c](bool on) { setColumnShown(c, on); });
    }
    // The column under the click decides the group entries. Outside any section this gives -1,
    // which fails canGroupBy.
    const int under = m_header->logicalIndexAt(m_header->mapFromGlobal(globalPos));
    if (m_options.groupByBox) {
        m_menu->addSeparator();
        if (canGroupBy(under)) {
            if (m_model->groupColumns().contains(under))
                m_menu->addAction(QStringLiteral("Gruplamadan Çıkar"), this, [this, under] { ungroup(under); });
            else
                m_menu->addAction(QStringLiteral("Bu Sütuna Göre Grupla"), this, [this, under] { groupBy(under); });
        }
        if (m_model->isGrouped()) {
            m_menu->addAction(QStringLiteral("Tümünü Genişlet"), this, &DataGrid::expandAll);
            m_menu->addAction(QStringLiteral("Tümünü Daralt"), this, &DataGrid::collapseAll);
        }
    }
    if (m_model->isFiltered()) {
        m_menu->addSeparator();
        m_menu->addAction(QStringLiteral("Filtreyi Temizle"), this, &DataGrid::clearFilter);
    }
    // The default-layout entry appears only when HasDefaultGridLayout reports one for this grid.
    if (HasDefaultGridLayout(*this)) {
        m_menu->addSeparator();
        m_menu->addAction(QStringLiteral("Varsayılan Düzen"), this, [this] { RestoreDefaultGridLayout(*this); });
    }
    m_menu->popup(globalPos);
    return m_menu;
}

} // namespace ravel
