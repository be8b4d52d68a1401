#pragma once
// The figures behind the statement chart, worked out from the statement
// rows a user sees (the grid's rows after its header filters, in table
// order): the running balance at the end of each date, and the overdue
// amount by how many days it is late on a given day.

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace ravel {

class MemTable;

// Columns the figures read. A statement row falls due on its VADETARIHI
// when the record set carries that column and the cell holds a date, else on
// its TARIH (the document date).
inline constexpr char kChartDateField[] = "TARIH";
inline constexpr char kChartDueField[] = "VADETARIHI";
inline constexpr char kChartDebitField[] = "BORC";
inline constexpr char kChartCreditField[] = "ALACAK";

struct BalancePoint {
    QDate date;
    double balance = 0;
};

// The age ranges of overdue amounts, in days late, and their captions.
struct OverdueBucket {
    const char *caption;
    int lastDay;   // days late up to and including this one
};
inline constexpr std::array<OverdueBucket, 4> kOverdueBuckets{{
    {"0-30", 30},
    {"31-60", 60},
    {"61-90", 90},
    {"90+", 2147483647},
}};

struct StatementChartData {
    // One point per date, in date order: the balance after the date's last
    // given row.
    QList<BalancePoint> balance;
    std::array<double, kOverdueBuckets.size()> overdue{};   // per bucket
    double overdueTotal = 0;
    double lastBalance = 0;   // the balance after the last given row; 0 without one
};

// `rows` are table rows of `table`, in the order the grid shows them.
//
// Balance: the account's running balance, BORC - ALACAK added over every
// row of the table in its order as BAKIYE is, read at the given rows; so
// a filter picks the days to show but not what the balance is on them.
// Empty cells count as 0; a row without a date gets no point.
//
// Overdue: the given rows dated on or before `today` are taken in date
// order; their credits pay the oldest debits first. What stays open of a
// debit whose due day lies before `today` is overdue, aged by the days from
// its due day to `today` (due yesterday: 1 day, "0-30"). A debit due today
// or later, and rows dated after `today`, are not overdue.
StatementChartData StatementChartFigures(const MemTable &table, const QList<int> &rows, const QDate &today);

} // namespace ravel
