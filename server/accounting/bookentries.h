#pragma once
// What a document writes in the books besides itself: the amounts of an
// invoice, and the statement movement of an invoice or a collection. A sales
// invoice and a payment are debits of the account; a return invoice and a
// collection are credits.

#include "server/storage/accountingstore.h"

namespace ravel::server {

InvoiceAmounts invoiceAmounts(const Invoice &invoice);
AccountMovement invoiceMovement(const Invoice &invoice, double grandTotal);
AccountMovement collectionMovement(const Collection &collection);

// Stores the document with its amounts and movement; returns its number.
int bookInvoice(AccountingStore &books, const Invoice &invoice);
int bookCollection(AccountingStore &books, const Collection &collection);

} // namespace ravel::server
