/*
 * Collects the readers' cells into rows under a shared budget: at most kSpreadsheetRowLimit rows,
 * kColumnLimit cells per row and kCharacterLimit characters. Once a limit is passed the collector
 * sets m_full, which stays set, and later set or append calls change nothing, so readers can stop
 * early. take then hands out the rows with the trailing blank ones dropped.
 */
#include "sheetreaders.h"

#include "spreadsheetrows.h"

#include <QLocale>
#include <cmath>

namespace ravel::sheet {

bool RowCollector::charge(qsizetype characters)
{
    // The total only grows, so full stays set even when a later charge is small.
    m_characters += characters;
    if (m_characters > kCharacterLimit)
        m_full = true;
    return !m_full;
}

bool RowCollector::set(int row, int column, const QString &text)
{
    if (row < 0 || column < 0 || m_full)
        return !m_full;
    if (row >= kSpreadsheetRowLimit) {
        m_full = true;
        return false;
    }
    if (column >= kColumnLimit || text.isEmpty())
        return true;
    // The column counts as characters too, for the empty cells padded in before it: set(2, 3,
    // "ab") charges 2 + 3 = 5.
    if (!charge(text.size() + column))
        return false;
    if (m_rows.size() <= row)
        m_rows.resize(row + 1);
    QStringList &cells = m_rows[row];
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
    return true;
}

bool RowCollector::append(const QStringList &cells)
{
    if (m_full)
        return false;
    if (m_rows.size() >= kSpreadsheetRowLimit) {
        m_full = true;
        return false;
    }
    const QStringList kept = cells.mid(0, kColumnLimit);
    qsizetype characters = kept.size();
    for (const QString &c : kept)
        characters += c.size();
    if (!charge(characters))
        return false;
    m_rows.append(kept);
    return true;
}

QList<QStringList> RowCollector::take()
{
    auto blank = [](const QStringList &row) {
        for (const QString &c : row)
            if (!c.trimmed().isEmpty())
                return false;
        return true;
    };
    while (!m_rows.isEmpty() && blank(m_rows.last()))
        m_rows.removeLast();
    return std::exchange(m_rows, {});
}

QString NumberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // Shortest round-trip digits in fixed notation; -0.0 would print as "-0" and is shown as "0".
    return text == u"-0" ? QStringLiteral("0") : text;
}

} // namespace ravel::sheet
