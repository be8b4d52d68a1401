/*
 * Shared building blocks for the statement's document windows: a column factory, a grid with fixed
 * display options, a sized button, and a Kapat / Excel Kaydet stack wired to its dialog. Callers
 * build their columns with documentColumn, hand them to documentGrid, and add the stack returned
 * by documentCloseAndExport beside the grid.
 */
#include "documentgrid.h"

#include "controls/grid/datagrid.h"
#include "controls/grid/gridexport.h"
#include "controls/shortcutkeys.h"

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravel {

GridColumn documentColumn(const char *field, const char *caption, Offer offer)
{
    GridColumn c;
    c.field = QString::fromUtf8(field);
    c.caption = QString::fromUtf8(caption);
    // Shown columns are also offered; Offered ones start hidden but can be picked; Hidden ones are
    // neither shown nor offered.
    c.shown = offer == Offer::Shown;
    c.offered = offer != Offer::Hidden;
    return c;
}

DataGrid *documentGrid(const char *name, const QList<GridColumn> &columns, QWidget *parent)
{
    auto *grid = new DataGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    GridOptions options;
    options.headerHeight = 40;
    options.rowHeight = 40;
    options.footer = true;
    options.sorting = false;
    options.headerAlign = Qt::AlignCenter;
    grid->setOptions(options);
    grid->setColumns(columns);
    return grid;
}

QPushButton *documentButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(120, 36);
    return b;
}

QVBoxLayout *documentCloseAndExport(QDialog *dialog, DataGrid *grid, QWidget *parent, QPushButton *&kapat,
                                    QPushButton *&excelKaydet)
{
    auto *stack = new QVBoxLayout;
    kapat = documentButton("Kapat", QStringLiteral("Kapat"), parent);
    excelKaydet = documentButton("ExcelKaydet", QStringLiteral("Excel Kaydet"), parent);
    stack->addWidget(kapat);
    stack->addWidget(excelKaydet);
    QObject::connect(kapat, &QPushButton::clicked, dialog, &QDialog::reject);
    // The grid pointer is captured by value, and the dialog as context drops the connection when
    // the dialog is destroyed.
    QObject::connect(excelKaydet, &QPushButton::clicked, dialog, [grid] { ExportGridToXls(*grid); });
    BindExportKey(excelKaydet);
    return stack;
}

} // namespace ravel
