#pragma once
// The lines of a quick order as a dealer hands them over: pasted from a
// spreadsheet, a mail or a workshop program, or read from a file. Codes are
// kept as typed; resolving them against the stock list happens elsewhere.

#include <QList>
#include <QString>
#include <QStringList>

namespace ravel {

struct QuickOrderLine {
    QString code;          // as typed, trimmed
    double quantity = 1;   // 1 when the line has none
    int sourceLine = 0;    // 1-based line/row number in the paste or file
};

struct QuickOrderInput {
    QList<QuickOrderLine> lines;
    QStringList rejected;  // lines that could not be read (e.g. "abc x"), with their number, for the user
};

// Pasted text: one line per part, "code quantity", "code;quantity",
// "code<TAB>quantity", or a code alone. Quantity may use a decimal comma
// ("2,5") or point; blank lines are skipped.
QuickOrderInput parseQuickOrderText(const QString &text);

// Rows of cells read from a sheet or CSV: finds the code and quantity columns
// by a header row when there is one (the basket's own .xls export, a list
// with headers such as "Stok Kodu"/"Kod"/"Barkod" and "Miktar"/"Adet"),
// otherwise column 1 and 2.
QuickOrderInput quickOrderFromRows(const QList<QStringList> &rows);

} // namespace ravel
