/*
 * Presents a MemTable as a Qt table model whose columns are GridColumn entries. Changes are
 * bracketed by beginUpdate/endUpdate; the outermost endUpdate, when something is dirty, resets the
 * model, resolves column fields to table field indices and calls arrange. arrange filters rows on
 * their cell text and sorts them by group columns and then the sort column. When grouped, it
 * builds a group tree and flattens it into view items of header, data and footer rows. When
 * nothing is arranged, view rows are table rows. Footer summaries are computed lazily and cached
 * until the next arrange or row refresh.
 */
#include "memtablemodel.h"

#include "cellformat.h"
#include "gridicons.h"
#include "sortkeys.h"
#include "controls/stockstate.h"

#include <QCollator>
#include <QDateTime>
#include <algorithm>

namespace ravel {

namespace {

bool isOne(const QVariant &v)
{
    bool ok = false;
    // A bool counts as itself; anything else must convert to the number 1, so the text "1" counts
    // too.
    return v.typeId() == QMetaType::Bool ? v.toBool() : (v.toDouble(&ok) == 1 && ok);
}

bool isZero(const QVariant &v)
{
    bool ok = false;
    // A null value is neither one nor zero, which lets YesNoOrNothing show nothing for it.
    return v.typeId() == QMetaType::Bool ? !v.toBool() : (v.toDouble(&ok) == 0 && ok && !v.isNull());
}

Qt::Alignment defaultAlignment(const GridColumn &c)
{
    // An explicit alignment wins. Otherwise numbers go right, text kinds go left and the icon
    // kinds are centred.
    if (c.align != Qt::Alignment())
        return c.align;
    switch (c.kind) {
    case CellKind::Number: return Qt::AlignRight | Qt::AlignVCenter;
    case CellKind::Text: case CellKind::WrappedText: case CellKind::Custom: return Qt::AlignLeft | Qt::AlignVCenter;
    default: return Qt::AlignCenter;
    }
}

} // namespace

MemTableModel::MemTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void MemTableModel::setColumns(const QList<GridColumn> &columns)
{
    beginUpdate();
    // Sort, filters and grouping refer to column numbers, so they are dropped with the old
    // columns.
    m_columns = columns;
    m_sortColumn = -1;
    m_filters.clear();
    m_groupColumns.clear();
    m_dirty = true;
    endUpdate();
}

void MemTableModel::setColumnCaption(int column, const QString &caption)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].caption = caption;
    // Only the header is announced; rows are not rearranged.
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void MemTableModel::setTable(const MemTable *table)
{
    beginUpdate();
    m_table = table;
    m_dirty = true;
    endUpdate();
}

void MemTableModel::beginUpdate()
{
    ++m_updateDepth;
}

void MemTableModel::endUpdate()
{
    // An unmatched endUpdate is ignored, and inner ones only unwind. Three nested begins with
    // changes in between give a single reset, on the third end, and none at all if nothing set
    // m_dirty.
    if (m_updateDepth == 0 || --m_updateDepth > 0 || !m_dirty)
        return;
    m_dirty = false;
    // Resolving and arranging happen inside the reset because row count and row mapping both
    // change.
    beginResetModel();
    resolveFields();
    arrange();
    endResetModel();
}

void MemTableModel::changed()
{
    // Through begin/end, a change made inside an open update is deferred to its outermost end.
    beginUpdate();
    m_dirty = true;
    endUpdate();
}

void MemTableModel::refresh()
{
    changed();
}

void MemTableModel::refreshTableRow(int tableRow)
{
    // Footer sums may include this row, so they are recomputed on next use. The row keeps its
    // place in the order; only its cells are announced.
    m_footerReady = false;
    const int v = viewRowOf(tableRow);
    if (v >= 0 && !isUpdating())
        emit dataChanged(index(v, 0), index(v, columnCount() - 1));
}

void MemTableModel::resolveFields()
{
    // Each column gets -1 first, so columns without a field, or any column when there is no table,
    // stay unresolved.
    m_fieldIndex.fill(-1, m_columns.size());
    if (!m_table)
        return;
    for (int c = 0; c < m_columns.size(); ++c)
        if (!m_columns[c].field.isEmpty())
            m_fieldIndex[c] = m_table->fieldIndex(m_columns[c].field);
}

void MemTableModel::setSort(int column, Qt::SortOrder order)
{
    // An out-of-range column turns sorting off.
    m_sortColumn = column >= 0 && column < m_columns.size() ? column : -1;
    m_sortOrder = order;
    changed();
}

void MemTableModel::setFilter(int column, const QStringList &accepted)
{
    if (column < 0 || column >= m_columns.size())
        return;
    // An empty list removes the column's filter; it does not hide every row.
    if (accepted.isEmpty())
        m_filters.remove(column);
    else
        m_filters.insert(column, QSet<QString>(accepted.begin(), accepted.end()));
    changed();
}

QStringList MemTableModel::filter(int column) const
{
    const QSet<QString> s = m_filters.value(column);
    QStringList l(s.begin(), s.end());
    l.sort();
    return l;
}

void MemTableModel::clearFilters()
{
    if (m_filters.isEmpty())
        return;
    m_filters.clear();
    changed();
}

// Reads every table record, ignoring all filters, so the list also offers values hidden by other
// columns' filters.
QStringList MemTableModel::distinctCellTexts(int column) const
{
    QSet<QString> seen;
    const int n = m_table ? m_table->recordCount() : 0;
    for (int r = 0; r < n; ++r)
        seen.insert(cellText(r, column));
    QStringList l(seen.begin(), seen.end());
    QCollator coll;
    // Numeric, case-insensitive order: "item2" comes before "Item10".
    coll.setNumericMode(true);
    coll.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(l.begin(), l.end(), [&](const QString &a, const QString &b) { return coll.compare(a, b) < 0; });
    return l;
}

void MemTableModel::setGroupColumns(const QList<int> &columns)
{
    m_groupColumns.clear();
    // Out-of-range and repeated columns are dropped, keeping the first occurrence's level.
    for (int c : columns)
        if (c >= 0 && c < m_columns.size() && !m_groupColumns.contains(c))
            m_groupColumns.append(c);
    // A new grouping starts with every group collapsed.
    m_expanded.clear();
    changed();
}

void MemTableModel::collapseAll()
{
    m_expanded.clear();
    changed();
}

void MemTableModel::expandAll()
{
    // Keys of the groups built last time; groups rebuilt by changed() get the same keys as long as
    // their values are the same.
    for (const Group &g : std::as_const(m_groups))
        m_expanded.insert(g.key);
    changed();
}

void MemTableModel::setGroupExpanded(int viewRow, bool expanded)
{
    if (rowKind(viewRow) != RowKind::GroupHeader)
        return;
    // Expansion is stored by the group's key, not its index, so it survives the rebuild that
    // changed() triggers.
    const QString key = m_groups[m_items[viewRow].ref].key;
    if (expanded)
        m_expanded.insert(key);
    else
        m_expanded.remove(key);
    changed();
}

void MemTableModel::setSummaries(const QList<GridSummary> &summaries)
{
    m_summaries = summaries;
    changed();
}

void MemTableModel::arrange()
{
    m_footerReady = false;
    m_groups.clear();
    m_topGroups.clear();
    m_items.clear();
    m_rows.clear();
    // When identity() holds, view rows map straight to table rows and no row, group or item list
    // is kept.
    m_arranged = !identity();
    if (!m_arranged || !m_table)
        return;

    const int n = m_table->recordCount();
    m_rows.reserve(n);
    for (int r = 0; r < n; ++r) {
        bool keep = true;
        for (auto it = m_filters.cbegin(); keep && it != m_filters.cend(); ++it)
            keep = it.value().contains(cellText(r, it.key()));
        if (keep)
            m_rows.append(r);
    }

    // Sort keys: group columns first (ascending), then the sort column.
    QList<int> keyColumns = m_groupColumns;
    if (m_sortColumn >= 0)
        keyColumns.append(m_sortColumn);
    // A column the table lacks is empty: it leaves the order as it is.
    keyColumns.removeIf([&](int col) { return fieldIndex(col) < 0; });
    if (!keyColumns.isEmpty()) {
        std::vector<SortKeys> keys;
        keys.reserve(size_t(keyColumns.size()));
        for (int col : std::as_const(keyColumns))
            keys.emplace_back(*m_table, fieldIndex(col), fieldType(col), m_rows);
        // The descending flag applies only to the key of the sort column, and only when that key
        // survived the removal above and is last.
        const int sortKeyIndex = m_sortColumn >= 0 && keyColumns.last() == m_sortColumn ? int(keyColumns.size()) - 1 : -1;
        if (keys.size() == 1) {
            // A single group key is always ascending; only the sort column's key can be reversed.
            keys.front().sortRows(m_rows, sortKeyIndex == 0 && m_sortOrder == Qt::DescendingOrder);
        } else {
            // Ties on all keys keep the filtered table order. Group keys compare ascending and
            // only the sort key is reversed: grouped by column 2 and sorted descending on column
            // 5, rows order by column 2 up, then column 5 down.
            std::stable_sort(m_rows.begin(), m_rows.end(), [&](int a, int b) {
                for (int k = 0; k < int(keys.size()); ++k) {
                    int c = keys[size_t(k)].compare(a, b);
                    if (k == sortKeyIndex && m_sortOrder == Qt::DescendingOrder)
                        c = -c;
                    if (c != 0)
                        return c < 0;
                }
                return false;
            });
        }
    }
    if (!m_groupColumns.isEmpty())
        buildGroups();
}

// Groups are runs of equal formatted text, while sorting compares SortKeys on the field values;
// two values that format alike therefore fall into one group only when sorting puts them next to
// each other.
void MemTableModel::buildGroups()
{
    // Runs of equal group values in the sorted rows, level by level.
    std::function<void(int, int, int, const QString &, QList<int> &)> build =
        [&](int level, int first, int last, const QString &parentKey, QList<int> &out) {
            const int col = m_groupColumns[level];
            int start = first;
            while (start <= last) {
                const QString text = displayText(m_rows[start], col);
                int end = start;
                while (end + 1 <= last && displayText(m_rows[end + 1], col) == text)
                    ++end;
                Group g;
                g.column = col;
                g.level = level;
                // The key chains the parent's key and this value with a 0x1F separator, so equal
                // values under different parents get different keys.
                g.key = parentKey + QChar(0x1F) + text;
                g.valueText = text;
                g.first = start;
                g.last = end;
                const int index = int(m_groups.size());
                m_groups.append(g);
                out.append(index);
                if (level + 1 < m_groupColumns.size()) {
                    QList<int> children;
                    build(level + 1, start, end, g.key, children);
                    // Children are stored by index after the recursion, because the recursion
                    // appends to m_groups and g is a copy.
                    m_groups[index].children = children;
                }
                start = end + 1;
            }
        };
    // With no rows, last is -1 and no groups are built.
    build(0, 0, int(m_rows.size()) - 1, QString(), m_topGroups);
    for (int g : std::as_const(m_topGroups))
        flatten(g);
}

void MemTableModel::flatten(int group)
{
    // A header always shows; children or data rows follow only when the group is expanded. A
    // collapsed group with summaries shows as header plus footer.
    m_items.append({RowKind::GroupHeader, group});
    const Group &g = m_groups[group];
    if (m_expanded.contains(g.key)) {
        if (!g.children.isEmpty()) {
            for (int c : g.children)
                flatten(c);
        } else {
            for (int i = g.first; i <= g.last; ++i)
                m_items.append({RowKind::Data, m_rows[i]});
        }
    }
    // Every group, collapsed or not, gets a footer when summaries are set.
    if (!m_summaries.isEmpty())
        m_items.append({RowKind::GroupFooter, group});
}

MemTableModel::RowKind MemTableModel::rowKind(int viewRow) const
{
    if (isGrouped() && viewRow >= 0 && viewRow < m_items.size())
        return m_items[viewRow].kind;
    return RowKind::Data;
}

int MemTableModel::tableRowAt(int viewRow) const
{
    if (viewRow < 0)
        return -1;
    // Three mappings: grouped items (headers and footers give -1), filtered and sorted rows, or
    // table rows directly.
    if (isGrouped() && m_arranged) {
        if (viewRow >= m_items.size() || m_items[viewRow].kind != RowKind::Data)
            return -1;
        return m_items[viewRow].ref;
    }
    if (m_arranged)
        return viewRow < m_rows.size() ? m_rows[viewRow] : -1;
    return validTableRow(viewRow) ? viewRow : -1;
}

int MemTableModel::viewRowOf(int tableRow) const
{
    if (!validTableRow(tableRow))
        return -1;
    if (!m_arranged)
        return tableRow;
    if (isGrouped()) {
        // Linear search; a row that is filtered out or inside a collapsed group gives -1.
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items[i].kind == RowKind::Data && m_items[i].ref == tableRow)
                return i;
        return -1;
    }
    return int(m_rows.indexOf(tableRow));
}

int MemTableModel::dataRowCount() const
{
    // Counts data rows only, never group headers or footers.
    if (m_arranged)
        return int(m_rows.size());
    return m_table ? m_table->recordCount() : 0;
}

int MemTableModel::dataTableRow(int i) const
{
    // i is a position in the filtered, sorted order, and -1 is returned past its end.
    return m_arranged ? m_rows.value(i, -1) : i;
}

FieldType MemTableModel::fieldType(int column) const
{
    const int f = fieldIndex(column);
    // A column without a resolved field is treated as String.
    return f >= 0 ? m_table->fields().at(f).type : FieldType::String;
}

QString MemTableModel::displayFormat(int column) const
{
    const int f = fieldIndex(column);
    return f >= 0 ? m_table->fields().at(f).displayFormat : QString();
}

QVariant MemTableModel::rawValue(int tableRow, int column) const
{
    const int f = fieldIndex(column);
    if (f < 0 || !validTableRow(tableRow))
        return QVariant();
    return m_table->value(tableRow, f);
}

QString MemTableModel::displayText(int tableRow, int column) const
{
    return FormatCellText(rawValue(tableRow, column), fieldType(column), displayFormat(column));
}

QString MemTableModel::cellText(int tableRow, int column) const
{
    const QVariant v = rawValue(tableRow, column);
    // This text drives filters, distinct-value lists and tooltips. Picture and Custom columns give
    // empty text, and a stock state without a description falls back to the formatted value.
    switch (m_columns[column].kind) {
    case CellKind::StockState: {
        bool ok = false;
        const int code = v.toInt(&ok);
        const QString d = ok ? StockStateDescription(code) : QString();
        return d.isEmpty() ? displayText(tableRow, column) : d;
    }
    case CellKind::YesNo:
        return isOne(v) ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    case CellKind::YesNoOrNothing:
        return isOne(v) ? QStringLiteral("Evet") : (isZero(v) ? QStringLiteral("Hayır") : QString());
    case CellKind::PictureAvailable:
        return isOne(v) ? QStringLiteral("Var") : QStringLiteral("Yok");
    case CellKind::Picture: case CellKind::Custom:
        return QString();
    default:
        return displayText(tableRow, column);
    }
}

int MemTableModel::summaryColumn(int summary) const
{
    const QString &field = m_summaries.at(summary).field;
    // The first column whose field matches, case-insensitively, shows the summary.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// first and last are positions in the data order, as a group's range is. Several summaries on one
// column are joined by line breaks; a value that does not convert to a number adds 0 to a sum.
QString MemTableModel::summaryText(int column, int first, int last) const
{
    QStringList parts;
    for (int s = 0; s < m_summaries.size(); ++s) {
        if (summaryColumn(s) != column)
            continue;
        if (m_summaries[s].kind == SummaryKind::Count) {
            parts << QString::number(last - first + 1);
            continue;
        }
        double sum = 0;
        for (int i = first; i <= last; ++i)
            sum += rawValue(dataTableRow(i), column).toDouble();
        const QString format = displayFormat(column);
        parts << FormatCellText(sum, FieldType::Float, format);
    }
    return parts.join(QLatin1Char('\n'));
}

// const but fills the cache, which stays valid until m_footerReady is cleared by arrange or
// refreshTableRow.
void MemTableModel::computeFooter() const
{
    if (m_footerReady)
        return;
    m_footerCache.clear();
    // One pass over the rows for every sum.
    QVector<int> sumColumns;
    // Only sums whose column has a resolved field are read from the table.
    for (int s = 0; s < m_summaries.size(); ++s)
        if (m_summaries[s].kind == SummaryKind::Sum && summaryColumn(s) >= 0 && fieldIndex(summaryColumn(s)) >= 0)
            sumColumns.append(summaryColumn(s));
    QVector<int> fields;
    for (int c : sumColumns)
        fields.append(fieldIndex(c));
    QVector<double> sums(sumColumns.size(), 0.0);
    const int n = dataRowCount();
    for (int i = 0; i < n && !fields.isEmpty(); ++i) {
        const int r = dataTableRow(i);
        for (int k = 0; k < fields.size(); ++k)
            sums[k] += m_table->value(r, fields[k]).toDouble();
    }
    for (int s = 0; s < m_summaries.size(); ++s) {
        const int column = summaryColumn(s);
        if (column < 0)
            continue;
        QString text;
        if (m_summaries[s].kind == SummaryKind::Count)
            text = QString::number(n);
        else
            text = FormatCellText(sums.value(int(sumColumns.indexOf(column)), 0.0), FieldType::Float, displayFormat(column));
        QString &cell = m_footerCache[column];
        // Several summaries on one column stack on separate lines.
        cell = cell.isEmpty() ? text : cell + QLatin1Char('\n') + text;
    }
    m_footerReady = true;
}

QString MemTableModel::footerText(int column) const
{
    computeFooter();
    return m_footerCache.value(column);
}

QString MemTableModel::groupText(const Group &g) const
{
    // The count is every row of the group, also when it is collapsed: "Title : value (12)".
    return QStringLiteral("%1 : %2 (%3)").arg(m_columns[g.column].title(), g.valueText).arg(g.last - g.first + 1);
}

int MemTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Grouped, the view has one row per item; otherwise one per data row.
    if (isGrouped() && m_arranged)
        return int(m_items.size());
    return dataRowCount();
}

int MemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant MemTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return QVariant();
    const RowKind kind = rowKind(index.row());
    // Every row answers RowKindRole, so a delegate can pick how to draw it before asking anything
    // else.
    if (role == RowKindRole)
        return int(kind);
    if (kind != RowKind::Data)
        return groupRowData(index.row(), index.column(), kind, role);
    return dataRowData(index.row(), index.column(), role);
}

// A group's header or footer: its text, level and state; cells stay empty
// but for the footer's summaries.
QVariant MemTableModel::groupRowData(int viewRow, int column, RowKind kind, int role) const
{
    const Group &g = m_groups[m_items[viewRow].ref];
    switch (role) {
    case LevelRole: return g.level;
    case GroupTextRole: return groupText(g);
    case ExpandedRole: return m_expanded.contains(g.key);
    case Qt::DisplayRole:
        // Only footers carry text; header cells stay empty and show through GroupTextRole.
        return kind == RowKind::GroupFooter ? summaryText(column, g.first, g.last) : QVariant();
    case Qt::TextAlignmentRole: return QVariant::fromValue(defaultAlignment(m_columns[column]));
    case TableRowRole: return -1;
    default: return QVariant();
    }
}

// A table row's cell, shown as its column's kind asks: text, an icon or a
// check box.
QVariant MemTableModel::dataRowData(int viewRow, int column, int role) const
{
    const int tableRow = tableRowAt(viewRow);
    if (!validTableRow(tableRow))
        return QVariant();
    const GridColumn &col = m_columns[column];
    switch (role) {
    case Qt::DisplayRole:
        // Only text and number kinds show text; the others show through icons or the check state.
        switch (col.kind) {
        case CellKind::Text: case CellKind::WrappedText: case CellKind::Number:
            return displayText(tableRow, column);
        default:
            return QVariant();
        }
    case Qt::ToolTipRole:
        // Icon and check kinds give their cell text, such as "Evet", as a tooltip.
        return col.kind == CellKind::Text || col.kind == CellKind::Number ? QVariant() : QVariant(cellText(tableRow, column));
    case Qt::DecorationRole: {
        const QVariant v = rawValue(tableRow, column);
        switch (col.kind) {
        case CellKind::StockState: {
            bool ok = false;
            const int code = v.toInt(&ok);
            // No icon when the code does not convert or the value is null.
            return ok && !v.isNull() ? QVariant(StockStateIcon(code)) : QVariant();
        }
        case CellKind::YesNo: return isOne(v) ? YesIcon() : NoIcon();
        case CellKind::YesNoOrNothing:
            return isOne(v) ? QVariant(YesIcon()) : (isZero(v) ? QVariant(NoIcon()) : QVariant());
        case CellKind::PictureAvailable: return isOne(v) ? QVariant(PictureAvailableIcon()) : QVariant();
        default: return QVariant();
        }
    }
    case Qt::CheckStateRole:
        if (col.kind == CellKind::CheckBox)
            return isOne(rawValue(tableRow, column)) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole: return QVariant::fromValue(defaultAlignment(col));
    case RawRole: return rawValue(tableRow, column);
    case CellTextRole: return cellText(tableRow, column);
    case TableRowRole: return tableRow;
    case LevelRole: return 0;
    default: return QVariant();
    }
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_columns[section].headerText();
    return QVariant();
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are selectable but not editable.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace ravel
