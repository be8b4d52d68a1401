#pragma once
// Qt table model over a MemTable for the data grid. Model columns are the
// grid's column definitions (hidden ones included; the view hides them);
// each column finds its values by field name, and a field absent from the
// table gives an empty column.
//
// The model also arranges the rows: header filters, sorting on raw values
// and grouping (group rows, group footers). With none of them active the
// view rows are the table rows and nothing walks the table; sums and value
// lists are computed only when asked for.

#include "gridcolumn.h"
#include "service/memtable.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVector>

namespace ravel {

class MemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        RawRole = Qt::UserRole + 1,   // the table value itself (sorting, filtering)
        CellTextRole,                 // text for filter lists and export (icon descriptions)
        RowKindRole,                  // RowKind
        TableRowRole,                 // table row of a data row, -1 otherwise
        LevelRole,                    // grouping depth of a group row
        GroupTextRole,                // "Marka : BOSCH (12)" on group rows
        ExpandedRole                  // group rows: whether the group is open
    };
    enum class RowKind { Data, GroupHeader, GroupFooter };

    explicit MemTableModel(QObject *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    void setColumnCaption(int column, const QString &caption);

    // nullptr detaches: the grid shows no rows until a table is attached again.
    void setTable(const MemTable *table);
    const MemTable *table() const { return m_table; }

    // Changes between beginUpdate and the outermost endUpdate reset the model once.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }
    // The attached table's rows were replaced or changed.
    void refresh();
    void refreshTableRow(int tableRow);

    // Sorting by one column on raw values; column -1 keeps the table's order.
    void setSort(int column, Qt::SortOrder order);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Filters: a row stays when, for every filtered column, its cell text is
    // one of the accepted texts.
    void setFilter(int column, const QStringList &accepted);
    QStringList filter(int column) const;
    void clearFilters();
    bool isFiltered() const { return !m_filters.isEmpty(); }
    // Distinct cell texts of a column over all table rows, sorted.
    QStringList distinctCellTexts(int column) const;

    // Grouping by columns, outermost first, ascending.
    void setGroupColumns(const QList<int> &columns);
    QList<int> groupColumns() const { return m_groupColumns; }
    bool isGrouped() const { return !m_groupColumns.isEmpty(); }
    void collapseAll();
    void expandAll();
    void setGroupExpanded(int viewRow, bool expanded);

    void setSummaries(const QList<GridSummary> &summaries);
    const QList<GridSummary> &summaries() const { return m_summaries; }
    // Column a summary is shown under (-1 when no column shows its field).
    int summaryColumn(int summary) const;
    // Footer text of a column over all rows that pass the filter; empty when
    // no summary sits under it.
    QString footerText(int column) const;
    // Sums walk every row, so the footer asks for them after the first
    // paint: until then footerReady() is false and nothing has been summed.
    bool footerReady() const { return m_footerReady; }
    void computeFooter() const;

    // Rows in display order.
    RowKind rowKind(int viewRow) const;
    int tableRowAt(int viewRow) const;            // -1 for group rows
    int viewRowOf(int tableRow) const;            // -1 when filtered out or collapsed
    int dataRowCount() const;                     // rows passing the filter, groups expanded
    int dataTableRow(int i) const;                // i-th of them in display order

    // Cell access by table row and model column.
    int fieldIndex(int column) const { return m_fieldIndex.value(column, -1); }
    FieldType fieldType(int column) const;
    QString displayFormat(int column) const;
    QVariant rawValue(int tableRow, int column) const;
    QString displayText(int tableRow, int column) const;
    QString cellText(int tableRow, int column) const;

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Group {
        int column = -1;
        int level = 0;
        QString key;        // path of values, unique among groups
        QString valueText;
        int first = 0;      // range in m_rows
        int last = -1;
        QList<int> children;
    };
    struct Item {
        RowKind kind = RowKind::Data;
        int ref = 0;        // table row for data rows, group index otherwise
    };

    void resolveFields();
    void arrange();
    void buildGroups();
    void flatten(int group);
    void changed();
    bool identity() const { return m_sortColumn < 0 && m_filters.isEmpty() && m_groupColumns.isEmpty(); }
    bool validTableRow(int r) const { return m_table && r >= 0 && r < m_table->recordCount(); }
    QVariant groupRowData(int viewRow, int column, RowKind kind, int role) const;
    QVariant dataRowData(int viewRow, int column, int role) const;
    QString summaryText(int column, int first, int last) const;
    QString groupText(const Group &g) const;

    QList<GridColumn> m_columns;
    QVector<int> m_fieldIndex;
    const MemTable *m_table = nullptr;
    int m_updateDepth = 0;
    bool m_dirty = false;

    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QHash<int, QSet<QString>> m_filters;
    QList<int> m_groupColumns;
    QList<GridSummary> m_summaries;

    bool m_arranged = false;     // m_rows holds the arrangement
    QVector<int> m_rows;         // data rows in display order (when arranged)
    QVector<Group> m_groups;
    QList<int> m_topGroups;
    QVector<Item> m_items;       // view rows while grouped
    QSet<QString> m_expanded;    // keys of open groups
    mutable QHash<int, QString> m_footerCache;
    mutable bool m_footerReady = false;
};

} // namespace ravel
