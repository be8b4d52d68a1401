#pragma once
// The ledger's arithmetic applied to the records of the books: invoice
// lines and totals, and how much of an account's statement is overdue.

#include "ledger.h"
#include "server/storage/accountingstore.h"

namespace ravel::server {

LineAmounts amountsOf(const InvoiceLine &line);
InvoiceTotals totalsOf(const Invoice &invoice);

// What an account's movements add up to, each total rounded as it is formed.
struct AccountTotals {
    double debit = 0;
    double credit = 0;
    double balance = 0;       // debit - credit
};
AccountTotals accountTotals(const QList<AccountMovement> &movements);

// The balance of the statement on a day and its overdue part; the one rule
// behind the overdue warning, the payment page's balance and report 6.
AgedBalance agedBalanceOf(const QList<AccountMovement> &movements, const QDate &asOf);

} // namespace ravel::server
