/*
 * Pure arithmetic on doubles. round2 rounds every amount, and the line and invoice totals are
 * built from discountedPrice and lineTotals. agedBalance drops and date-sorts the movements, then
 * lets all credits together pay the debits oldest first. kCent is the threshold below which a
 * remainder or balance counts as zero.
 */
#include "ledger.h"

#include <algorithm>
#include <cmath>

namespace ravel::server {

namespace {

const QDate kDayZero(1899, 12, 30);

// Below this a remainder is rounding noise, not money.
constexpr double kCent = 0.005;

} // namespace

double round2(double value)
{
    // The nudge makes values written with a 5 in the third decimal (2.675)
    // round up, as they read on paper, despite their binary representation.
    const double scaled = std::abs(value) * 100.0;
    // The nudge grows with the magnitude. For 2.675, the scaled value lies just under 267.5; the
    // added 2.675e-7 lifts it past the half, so floor gives 268 and the result is 2.68. The sign
    // is stripped and put back, so -2.675 gives -2.68.
    const double rounded = std::floor(scaled + 0.5 + 1e-9 * std::max(1.0, scaled)) / 100.0;
    return value < 0 ? -rounded : rounded;
}

double discountedPrice(double price, const std::array<double, 4> &discounts)
{
    double net = price;
    // Discounts compound rather than add: 100 with 10 and 5 gives 100 x 0.9 x 0.95 = 85.5, not 85.
    // Only the final price is rounded.
    for (double d : discounts)
        net *= 1.0 - d / 100.0;
    return round2(net);
}

LineTotals lineTotals(const LineAmounts &line)
{
    LineTotals t;
    t.amount = round2(line.quantity * line.unitPrice);
    t.netUnitPrice = discountedPrice(line.unitPrice, {line.discount1, line.discount2, line.discount3, line.discount4});
    // The discount is the amount minus the rounded discounted total, so it absorbs the rounding.
    // Quantity 3, price 100, discounts 10 and 5 give amount 300, net unit 85.5, discounted 256.5
    // and discount 43.5; with VAT rate 20 the VAT is 51.3.
    const double discounted = round2(line.quantity * t.netUnitPrice);
    t.discount = round2(t.amount - discounted);
    t.net = round2(discounted + line.expenses);
    t.vat = round2(t.net * line.vatRate / 100);
    return t;
}

InvoiceTotals invoiceTotals(const QList<LineAmounts> &lines)
{
    InvoiceTotals t;
    for (const LineAmounts &line : lines) {
        const LineTotals l = lineTotals(line);
        t.total = round2(t.total + l.amount);
        t.discount = round2(t.discount + l.discount);
        t.base = round2(t.base + l.net);
        t.vat = round2(t.vat + l.vat);
    }
    // The grand total is taken from the rounded sums, not from the lines; an empty list gives all
    // zeros.
    t.grandTotal = round2(t.base + t.vat);
    return t;
}

AgedBalance agedBalance(QList<DatedAmount> movements, const QDate &asOf)
{
    movements.erase(std::remove_if(movements.begin(), movements.end(),
                                   [&](const DatedAmount &m) { return !m.date.isValid() || m.date > asOf; }),
                    movements.end());
    // A stable sort keeps movements of the same day in their given order.
    std::stable_sort(movements.begin(), movements.end(),
                     [](const DatedAmount &a, const DatedAmount &b) { return a.date < b.date; });
    AgedBalance result;
    double credits = 0;
    for (const DatedAmount &m : movements) {
        result.balance += m.debit - m.credit;
        credits += m.credit;
    }
    // Credits settle the oldest debits; what stays open and is due before asOf is overdue.
    for (const DatedAmount &m : movements) {
        if (m.debit <= 0)
            continue;
        // Example: debit 100 on day 0 due in 30 days, debit 50 on day 31 due in 30 days, credit
        // 120 on day 40, asOf day 73. The 120 settles the first debit and 20 of the second,
        // leaving 30 open. Its due day is 61, before 73, so overdue is 30 and the balance is 30.
        const double settled = std::min(credits, m.debit);
        credits -= settled;
        const double open = m.debit - settled;
        if (open < kCent)
            continue;
        const QDate due = m.date.addDays(m.dueDays);
        if (due < asOf) {
            result.overdue += open;
            // Due days need not follow the date order, because dueDays differs per movement, so
            // the earliest one is kept by comparison.
            if (!result.oldestDue.isValid() || due < result.oldestDue)
                result.oldestDue = due;
        }
    }
    result.balance = round2(result.balance);
    result.overdue = round2(result.overdue);
    return result;
}

QDate dateFromDayNumber(double dayNumber)
{
    if (!std::isfinite(dayNumber) || dayNumber < -693593 || dayNumber > 2958466)
        return {};
    // floor puts any fraction on its own day, so 1.75 is 1899-12-31 and -0.5 is 1899-12-29.
    return kDayZero.addDays(qint64(std::floor(dayNumber)));
}

double dayNumberOfDate(const QDate &date)
{
    // An invalid date is sent as 0, the same number as kDayZero itself.
    return date.isValid() ? double(kDayZero.daysTo(date)) : 0;
}

QString balanceSide(double balance)
{
    if (balance >= kCent)
        return QStringLiteral("B");
    if (balance <= -kCent)
        return QStringLiteral("A");
    return {};
}

} // namespace ravel::server
