/*
 * Turns a statement table and the rows the grid shows into chart figures. One pass over the whole
 * table gives the running balance, and one pass over the given rows gives the balance points and
 * the dated debits and credits. The balance points are then sorted and merged, and the debits are
 * aged into buckets. Nothing is kept between calls.
 */
#include "statementchartdata.h"

#include "service/memtable.h"

#include <algorithm>

namespace ravel {

namespace {

// Below this a remainder is rounding noise, not money.
constexpr double kCent = 0.005;

struct Movement {
    QDate date;
    QDate due;
    double debit = 0;
    double credit = 0;
};

// Walks the buckets until daysLate fits under a lastDay: 45 days passes 30, stops at 60 and gives
// bucket 1.
int bucketOf(qint64 daysLate)
{
    int b = 0;
    while (daysLate > kOverdueBuckets[b].lastDay)
        ++b;
    return b;
}

} // namespace

StatementChartData StatementChartFigures(const MemTable &table, const QList<int> &rows, const QDate &today)
{
    StatementChartData out;
    const int date = table.fieldIndex(QLatin1String(kChartDateField));
    const int due = table.fieldIndex(QLatin1String(kChartDueField));
    const int debit = table.fieldIndex(QLatin1String(kChartDebitField));
    const int credit = table.fieldIndex(QLatin1String(kChartCreditField));
    if (debit < 0 || credit < 0)
        return out;

    // The running balance of every row, in table order.
    QList<double> running(table.recordCount());
    double sum = 0;
    for (int r = 0; r < table.recordCount(); ++r) {
        sum += table.value(r, debit).toDouble() - table.value(r, credit).toDouble();
        running[r] = sum;
    }

    QList<Movement> aged;
    for (const int r : rows) {
        if (r < 0 || r >= table.recordCount())
            continue;
        Movement m;
        m.date = date < 0 ? QDate() : table.value(r, date).toDate();
        m.due = due < 0 ? QDate() : table.value(r, due).toDate();
        if (!m.due.isValid())
            m.due = m.date;
        m.debit = table.value(r, debit).toDouble();
        m.credit = table.value(r, credit).toDouble();
        out.lastBalance = running[r];
        if (m.date.isValid()) {
            if (!out.balance.isEmpty() && out.balance.last().date == m.date)
                out.balance.last().balance = running[r];
            else
                out.balance.append({m.date, running[r]});
            if (m.date <= today)
                aged.append(m);
        }
    }
    // The rows come in the statement's order; a date that comes back later
    // still gets one point, the balance after its last row.
    std::stable_sort(out.balance.begin(), out.balance.end(),
                     [](const BalancePoint &a, const BalancePoint &b) { return a.date < b.date; });
    // Walking backwards keeps the later of two equal dates, since the stable sort left them in row
    // order: dates 5, 3, 5 sort to 3, 5, 5, and the first 5 is removed.
    for (int i = int(out.balance.size()) - 1; i > 0; --i)
        if (out.balance[i - 1].date == out.balance[i].date)
            out.balance.removeAt(i - 1);

    std::stable_sort(aged.begin(), aged.end(), [](const Movement &a, const Movement &b) { return a.date < b.date; });
    // Every credit up to today is pooled first and then spent on debits in date order: debits of
    // 100 and 50 against a credit of 120 leave 0 and 30 open.
    double credits = 0;
    for (const Movement &m : aged)
        credits += m.credit;
    for (const Movement &m : aged) {
        if (m.debit <= 0)
            continue;
        const double settled = std::min(credits, m.debit);
        credits -= settled;
        const double open = m.debit - settled;
        // Leftovers under kCent are dropped as noise, and so are debits not yet due.
        if (open < kCent || m.due >= today)
            continue;
        out.overdue[bucketOf(m.due.daysTo(today))] += open;
        out.overdueTotal += open;
    }
    return out;
}

} // namespace ravel
