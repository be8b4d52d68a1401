#pragma once
// The three file readers behind readSpreadsheetRows and the bounds they share.

#include <QList>
#include <QString>
#include <QStringList>

namespace ravel::sheet {

// Cells right of this column are not kept: codes and quantities stand far left.
inline constexpr int kColumnLimit = 256;
// All cell texts together; a file past it is refused like one past the row limit.
inline constexpr qsizetype kCharacterLimit = 32 * 1024 * 1024;

// The rows read so far, within the limits. Readers stop once full() is set.
class RowCollector {
public:
    // Puts text at row and column (0-based); false when the file is too large.
    bool set(int row, int column, const QString &text);
    // Adds the next row; false when the file is too large.
    bool append(const QStringList &cells);
    // A file too large as a whole, found before its rows are read.
    void refuse() { m_full = true; }
    bool full() const { return m_full; }
    int rowCount() const { return int(m_rows.size()); }
    // The rows without the empty ones at the end.
    QList<QStringList> take();

private:
    bool charge(qsizetype characters);

    QList<QStringList> m_rows;
    qsizetype m_characters = 0;
    bool m_full = false;
};

// A number cell as text: "2.5", "1000", never "1e+06" or "3.0".
QString NumberText(double value);

// Each reader fills rows and returns true, or returns false with the reason
// in Turkish ("geçerli bir Excel dosyası değil"). Running into the limits is
// no failure of the reader: it returns true and rows.full() tells.
bool ReadXlsRows(const QString &path, RowCollector &rows, QString *reason);
bool ReadXlsxRows(const QString &path, RowCollector &rows, QString *reason);
bool ReadCsvRows(const QString &path, RowCollector &rows, QString *reason);

} // namespace ravel::sheet
