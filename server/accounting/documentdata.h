#pragma once
// Gathers from the storage what the PDF documents print (server/documents).

#include "server/documents/reports.h"
#include "server/storage/storage.h"
#include "server/storage/accountingstore.h"
#include "server/storage/customerstore.h"

namespace ravel::server {

DocumentIssuer documentIssuer(Storage &storage);
PaymentReceipt paymentReceiptDocument(Storage &storage, const CardPaymentReceipt &receipt, const Collection &collection);
// Report 6 for one account on a day.
AccountSummary accountSummaryDocument(Storage &storage, const Account &account, const QDate &asOf);
// Report 6 for the accounts of a scope; sellerName is printed as given.
ReceivablesDue receivablesDueDocument(Storage &storage, const AccountScope &scope, const QString &sellerName,
                                      const QDate &asOf);
// Report 7: the invoices of an account between two days.
PurchasesSales purchasesSalesDocument(Storage &storage, const Account &account, const QString &sellerName,
                                      const QDate &from, const QDate &to);

} // namespace ravel::server
