// Excel 97-2003 workbooks through libfreexl: the first sheet, cell by cell.

#include "sheetreaders.h"

#include <QFile>
#include <freexl.h>

namespace ravel::sheet {

namespace {

class Workbook {
public:
    explicit Workbook(const QString &path) : m_status(freexl_open(QFile::encodeName(path).constData(), &m_handle)) {}
    ~Workbook()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    int status() const { return m_status; }
    const void *handle() const { return m_handle; }

private:
    const void *m_handle = nullptr;
    int m_status;
};

QString cellText(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT: return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return NumberText(cell.value.double_value);
    case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE: case FREEXL_CELL_DATETIME: case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default: return QString();
    }
}

} // namespace

bool ReadXlsRows(const QString &path, RowCollector &rows, QString *reason)
{
    const Workbook book(path);
    unsigned int password = 0;
    if (book.status() == FREEXL_OK && freexl_get_info(book.handle(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK
        && password == FREEXL_BIFF_OBFUSCATED) {
        *reason = QStringLiteral("dosya parola korumalı");
        return false;
    }
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (book.status() != FREEXL_OK || freexl_select_active_worksheet(book.handle(), 0) != FREEXL_OK
        || freexl_worksheet_dimensions(book.handle(), &rowCount, &columnCount) != FREEXL_OK) {
        *reason = QStringLiteral("geçerli bir Excel dosyası değil");
        return false;
    }
    const int columns = qMin<int>(columnCount, kColumnLimit);
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            cells << (freexl_get_cell_value(book.handle(), r, static_cast<unsigned short>(c), &cell) == FREEXL_OK
                          ? cellText(cell) : QString());
        }
        if (!rows.append(cells))
            break;
    }
    return true;
}

} // namespace ravel::sheet
