#pragma once
// Building blocks of the documents' HTML: escaping, Turkish number and date
// formats, tables.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "pdfrender.h"

namespace ravel::server {

struct DocumentIssuer;

QString html(const QString &text);                 // escaped text
QString money(double value);                       // 1.234,56
QString dayText(const QDate &date);                // 31.12.2024, empty when invalid
QString dateTimeText(const QDateTime &dateTime);   // 31.12.2024 14:05

// The heading: firm, title, and the right-hand lines (date, numbers...).
// pageWidth: the text width of the pages it goes on (pageTextWidth()).
QString documentHeading(const DocumentIssuer &issuer, const QString &title, const QStringList &rightLines,
                        qreal pageWidth = pageTextWidth());

// Two-column label/value table; empty values are left out.
QString detailsTable(const QList<QPair<QString, QString>> &rows, qreal pageWidth = pageTextWidth());

// How a column's cells are set: wrapped text, text on one line (dates,
// codes) or right-aligned numbers on one line. Columns are made wide enough
// for a one-line cell unless it would take more than a quarter of the page.
enum class Cell { Text, Fixed, Number };

// A data table of plain texts: header cells, then rows. A non-empty
// totalRow is printed last, in bold. Columns are sized to their content
// when the HTML is made.
class DataTable {
public:
    DataTable(const QStringList &headers, const QList<Cell> &kinds, qreal pageWidth = pageTextWidth());
    void addRow(const QStringList &cells) { m_rows.append(cells); }
    void setTotalRow(const QStringList &cells) { m_total = cells; }
    int rowCount() const { return int(m_rows.size()); }
    QString toHtml() const;

private:
    QList<qreal> columnWidths() const;
    QString rowHtml(const QStringList &cells, const char *rowClass, const QList<qreal> &widths) const;
    QStringList m_headers;
    QList<Cell> m_kinds;
    QList<QStringList> m_rows;
    QStringList m_total;
    qreal m_pageWidth;
};

} // namespace ravel::server
