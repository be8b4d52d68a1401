/*
 * Converts the books' invoice lines and account movements into the ledger's input types and hands
 * them to the ledger's arithmetic, so that invoices, statements and overdue amounts share one
 * rule. amountsOf passes zero for the two values between the second discount and the VAT rate.
 */
#include "bookarithmetic.h"

namespace ravel::server {

LineAmounts amountsOf(const InvoiceLine &line)
{
    return {line.quantity, line.unitPrice, line.discount1, line.discount2, 0, 0, line.vatRate, line.expenses};
}

InvoiceTotals totalsOf(const Invoice &invoice)
{
    QList<LineAmounts> lines;
    lines.reserve(invoice.lines.size());
    for (const InvoiceLine &l : invoice.lines)
        lines.append(amountsOf(l));
    return invoiceTotals(lines);
}

AccountTotals accountTotals(const QList<AccountMovement> &movements)
{
    AccountTotals t;
    for (const AccountMovement &m : movements) {
        t.debit = round2(t.debit + m.debit);
        t.credit = round2(t.credit + m.credit);
    }
    // The balance is taken from the already rounded totals, so it equals debit minus credit as
    // they are shown.
    t.balance = round2(t.debit - t.credit);
    return t;
}

AgedBalance agedBalanceOf(const QList<AccountMovement> &movements, const QDate &asOf)
{
    QList<DatedAmount> dated;
    dated.reserve(movements.size());
    for (const AccountMovement &m : movements)
        dated.append({m.date, m.debit, m.credit, m.dueDays});
    return agedBalance(dated, asOf);
}

} // namespace ravel::server
