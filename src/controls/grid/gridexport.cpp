/*
 * Turns a grid's shown columns into workbook column descriptions plus a row source that the
 * workbook writer pulls cells from. WriteGridToXls walks the visible columns in display order. For
 * each one it chooses whether cells are written as the raw value, as the display text, or left
 * empty, and it takes the number, date or boolean kind from the field type. GridSource then
 * answers each cell by mapping the data row through the model to its table row. ExportGridToXls
 * wraps this with the save dialog and the error message.
 */
#include "gridexport.h"

#include "cellformat.h"
#include "datagrid.h"
#include "memtablemodel.h"
#include "controls/xls/xlsnames.h"
#include "controls/xls/xlsworkbook.h"
#include "utils/dialoghost.h"

namespace ravel {

namespace {

// One entry per written column, kept at the same index as its XlsColumn; column is the grid's
// logical column.
struct ExportColumn {
    int column = -1;
    bool asText = false;   // icon columns: their description
    bool blank = false;    // pictures and drawn cells
};

class GridSource : public XlsSource {
public:
    GridSource(const MemTableModel &model, const QList<ExportColumn> &columns) : m_model(model), m_columns(columns) {}
    int rowCount() const override { return m_model.dataRowCount(); }
    // Here column is the position in the export list, not a grid column, and row counts data rows
    // only, so it is mapped to a table row before reading.
    QVariant cell(int row, int column) const override
    {
        const ExportColumn &c = m_columns[column];
        if (c.blank)
            return QVariant();
        const int tableRow = m_model.dataTableRow(row);
        return c.asText ? QVariant(m_model.cellText(tableRow, c.column)) : m_model.rawValue(tableRow, c.column);
    }

private:
    const MemTableModel &m_model;
    QList<ExportColumn> m_columns;
};

} // namespace

bool WriteGridToXls(const DataGrid &grid, const QString &path, QString *error)
{
    const MemTableModel &model = *grid.model();
    QList<XlsColumn> xlsColumns;
    QList<ExportColumn> columns;
    for (int c : grid.visibleColumnsInOrder()) {
        const GridColumn &def = grid.columns().at(c);
        XlsColumn x;
        x.caption = def.headerText();
        ExportColumn e;
        e.column = c;
        switch (def.kind) {
        case CellKind::StockState: case CellKind::YesNo: case CellKind::YesNoOrNothing: case CellKind::PictureAvailable:
            e.asText = true;
            break;
        case CellKind::Picture: case CellKind::Custom:
            e.blank = true;
            break;
        default:
            // A negative field index means there is no field to read, so the column stays empty.
            if (model.fieldIndex(c) < 0) {
                e.blank = true;
                break;
            }
            // String keeps the default XlsColumn kind, and its raw value is written.
            switch (model.fieldType(c)) {
            case FieldType::Integer: case FieldType::Int64: case FieldType::Float:
            case FieldType::Currency: case FieldType::Bcd:
                x.kind = XlsColumn::Kind::Number;
                x.numberFormat = model.displayFormat(c);
                break;
            case FieldType::Date: x.kind = XlsColumn::Kind::Date; break;
            case FieldType::DateTime: x.kind = XlsColumn::Kind::DateTime; break;
            case FieldType::Boolean: x.kind = XlsColumn::Kind::Boolean; break;
            case FieldType::Blob: e.blank = true; break;
            case FieldType::String: break;
            }
        }
        xlsColumns.append(x);
        columns.append(e);
    }
    const GridSource source(model, columns);
    return WriteXlsWorkbook(path, QStringLiteral("Liste"), xlsColumns, source, error);
}

QString ExportGridToXls(const DataGrid &grid)
{
    const QString chosen = dialogs().saveFileName(QStringLiteral("Excel Kaydet"), QStringLiteral("Excel (*.xls*)"), QString());
    if (chosen.isEmpty())
        return QString();
    const QString path = ForceXlsExtension(chosen);
    QString error;
    if (!WriteGridToXls(grid, path, &error)) {
        ShowMessage(error, MsgKind::Error);
        return QString();
    }
    return path;
}

} // namespace ravel
