// Exporting a 50,000 x 20 grid to .xls against writing the same cells as
// CSV with QTextStream in the same run (the .xls may cost at most 2x).

#include "benchsupport.h"

#include "controls/grid/cellformat.h"
#include "controls/grid/datagrid.h"
#include "controls/grid/gridexport.h"
#include "controls/grid/memtablemodel.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

using namespace ravel;

namespace {

// The report labels below say "50,000 x 20", so changing these counts leaves the printed text
// stale.
constexpr int kRows = 50000;
constexpr int kColumns = 20;

// Column types cycle by c % 5 (integer, string, float, date, string), so 20 columns hold four of
// each kind and eight strings; column 7, for example, is a float holding r * 1.25 + 7.
void fill(MemTable &t)
{
    QList<FieldDef> fields;
    for (int c = 0; c < kColumns; ++c) {
        const FieldType type = c % 5 == 0 ? FieldType::Integer
                             : c % 5 == 1 ? FieldType::String
                             : c % 5 == 2 ? FieldType::Float
                             : c % 5 == 3 ? FieldType::Date
                                          : FieldType::String;
        fields.append({QStringLiteral("KOLON%1").arg(c), type, {}});
    }
    t.setFields(fields);
    t.reserveRows(kRows);
    const QDate base(2024, 1, 1);
    for (int r = 0; r < kRows; ++r) {
        MemTable::Row row;
        for (int c = 0; c < kColumns; ++c) {
            switch (c % 5) {
            case 0: row.append(r * 3 + c); break;
            // Names repeat every 977 rows, while the default case's "B<row>-<column>" texts differ
            // in every cell.
            case 1: row.append(QStringLiteral("Fren Balatası %1").arg(r % 977)); break;
            case 2: row.append(r * 1.25 + c); break;
            // Dates run over 400 days from the base and then repeat.
            case 3: row.append(base.addDays(r % 400)); break;
            default: row.append(QStringLiteral("B%1-%2").arg(r).arg(c)); break;
            }
        }
        t.appendRow(std::move(row));
    }
    ApplyFloatDisplayFormat(t);
    t.open();
}

// The same cells as CSV: display texts, quoted where needed.
void writeCsv(const DataGrid &grid, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    QTextStream out(&f);
    const MemTableModel &m = *grid.model();
    // Headers and cells follow the grid's visible columns in their shown order, so the CSV holds
    // the cells the .xls export sees.
    const QList<int> columns = grid.visibleColumnsInOrder();
    for (int i = 0; i < columns.size(); ++i)
        out << (i ? ";" : "") << grid.columns().at(columns[i]).title();
    out << '\n';
    for (int r = 0; r < m.dataRowCount(); ++r) {
        // Each grid row is mapped to its table row, so the CSV takes rows in the order the model
        // presents them.
        const int tableRow = m.dataTableRow(r);
        for (int i = 0; i < columns.size(); ++i) {
            QString text = m.displayText(tableRow, columns[i]);
            // Only texts holding a ';' or '"' are quoted, with inner quotes doubled: a"b becomes
            // "a""b".
            if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')))
                text = QLatin1Char('"') + text.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
            out << (i ? ";" : "") << text;
        }
        out << '\n';
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the bench run without a display unless the caller chose another
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MemTable table;
    fill(table);
    DataGrid grid;
    QList<GridColumn> columns;
    for (const FieldDef &f : table.fields())
        columns.append({f.name, QString(), true, true, 1,
                        IsNumericField(f.type) ? CellKind::Number : CellKind::Text});
    grid.setColumns(columns);
    grid.setTable(&table);

    QTemporaryDir dir;
    const QString xls = dir.filePath("bench.xls");
    const QString csv = dir.filePath("bench.csv");
    // CSV is timed first; both take the median of five runs, and each run rewrites its file in the
    // temporary directory.
    const double csvMs = bench::medianMs(5, [&] { writeCsv(grid, csv); });
    const double xlsMs = bench::medianMs(5, [&] {
        QString error;
        // A failed .xls write aborts the bench rather than timing a partial file.
        if (!WriteGridToXls(grid, xls, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::abort();
        }
    });
    std::printf("files: xls %.1f MB, csv %.1f MB\n", QFile(xls).size() / 1e6, QFile(csv).size() / 1e6);
    bench::report("export 50,000 x 20 to .xls", xlsMs, "same cells as CSV (QTextStream)", csvMs, 2.0);
    return 0;
}
