#include "codematch.h"

#include <array>

namespace ravel {

namespace {

// The columns of a stock search row that hold a code a dealer may type.
constexpr std::array kCodeFields = {"BARKOD", "FINISHKOD", "OEM1", "OEM2", "OEM3", "OEM4", "OEMNO",
                                    "DPKOD", "URETICIKODU", "BARKOD_BARKODNO"};

bool carriesCode(const MemTable &rows, int row, const QList<int> &columns, const QString &code)
{
    for (int c : columns)
        if (NormalisedCode(rows.value(row, c).toString()) == code)
            return true;
    return false;
}

} // namespace

QString NormalisedCode(const QString &typed)
{
    QString out;
    out.reserve(typed.size());
    for (const QChar ch : typed) {
        if (!ch.isLetterOrNumber())
            continue;
        // Dotted and dotless i meet in "I", whichever keyboard typed them.
        if (ch == u'i' || ch == u'ı' || ch == u'İ')
            out += u'I';
        else
            out += ch.toUpper();
    }
    return out;
}

CodeMatch MatchCode(const QString &typed, MemTable result)
{
    CodeMatch match;
    const int rows = result.recordCount();
    match.candidates = std::move(result);
    if (rows == 0)
        return match;
    if (rows == 1) {
        match.state = CodeMatch::Found;
        match.chosen = 0;
        return match;
    }
    QList<int> columns;
    for (const char *field : kCodeFields) {
        const int c = match.candidates.fieldIndex(QString::fromLatin1(field));
        if (c >= 0)
            columns.append(c);
    }
    const QString code = NormalisedCode(typed);
    int exact = -1;
    for (int r = 0; r < rows; ++r) {
        if (!carriesCode(match.candidates, r, columns, code))
            continue;
        if (exact >= 0) {   // the same code on two stocks: the dealer decides
            exact = -1;
            break;
        }
        exact = r;
    }
    match.state = exact >= 0 ? CodeMatch::Found : CodeMatch::Several;
    match.chosen = exact;
    return match;
}

} // namespace ravel
