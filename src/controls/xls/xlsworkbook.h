#pragma once
// Writer of Excel 97-2003 workbooks (".xls", BIFF8 records in an OLE2
// compound file), independent of any grid: the caller describes the columns
// and hands the cells through an XlsSource.
//
// Layout of the file: the first row of every sheet holds the captions in
// bold; the rows follow in order. A sheet holds at most 65,536 rows, so
// longer lists continue on further sheets ("Liste", "Liste (2)", ...), each
// again starting with the caption row. Text longer than 32,767 characters
// (Excel's cell limit) is cut to that length; a workbook takes at most 256
// columns.

#include <QList>
#include <QString>
#include <QVariant>

namespace ravel {

struct XlsColumn {
    enum class Kind { Text, Number, Date, DateTime, Boolean };

    QString caption;
    Kind kind = Kind::Text;
    // Excel number format code ("#,###,##0.00"); empty: General for numbers,
    // "dd.mm.yyyy" for dates and "dd.mm.yyyy hh:mm" for date-times.
    // Ignored for text and boolean columns.
    QString numberFormat;
};

// The rows to export. cell() is asked for every row and column in order;
// a null (or empty) value leaves the cell blank. A value that does not fit
// its column's kind (text in a number column) is written as text.
class XlsSource {
public:
    virtual ~XlsSource() = default;
    virtual int rowCount() const = 0;
    virtual QVariant cell(int row, int column) const = 0;
};

// Writes the workbook to path, replacing any file there. The file is written
// under a temporary name in the same folder and renamed when complete, so a
// failed export never leaves a partial file behind. On failure returns false
// and, if error is given, a Turkish message ("Dosya yazılamadı: <path>" and
// the reason).
bool WriteXlsWorkbook(const QString &path, const QString &sheetName,
                      const QList<XlsColumn> &columns, const XlsSource &rows,
                      QString *error = nullptr);

} // namespace ravel
