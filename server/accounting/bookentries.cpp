/*
 * Turns an invoice or a collection into what the accounting store saves with it: an invoice's
 * totals and per-line amounts, and one statement movement on the account. bookInvoice computes the
 * amounts first, so the movement carries the same grand total as the stored totals.
 */
#include "bookentries.h"

#include "bookarithmetic.h"

namespace ravel::server {

InvoiceAmounts invoiceAmounts(const Invoice &invoice)
{
    const InvoiceTotals t = totalsOf(invoice);
    InvoiceAmounts out{t.total, t.discount, t.vat, t.grandTotal, {}};
    out.lines.reserve(invoice.lines.size());
    for (const InvoiceLine &l : invoice.lines) {
        const LineTotals lt = lineTotals(amountsOf(l));
        out.lines.append({lt.amount, lt.discount, lt.vat, lt.net});
    }
    return out;
}

AccountMovement invoiceMovement(const Invoice &invoice, double grandTotal)
{
    // Only the return kind counts as a return; every other invoice kind is a debit.
    const bool isReturn = invoice.kind == kReturnInvoiceKind;
    AccountMovement m;
    m.account = invoice.account;
    m.date = invoice.date;
    m.kind = invoice.kind;
    m.documentNo = invoice.documentNo;
    (isReturn ? m.credit : m.debit) = grandTotal;
    m.dueDays = invoice.dueDays;
    // A 30-day invoice reads "Vade 30 gün"; a return always reads "İade".
    m.description = isReturn ? QStringLiteral("İade") : QStringLiteral("Vade %1 gün").arg(invoice.dueDays);
    return m;
}

AccountMovement collectionMovement(const Collection &collection)
{
    AccountMovement m;
    m.account = collection.account;
    m.date = collection.date;
    m.kind = collection.kind;
    m.documentNo = collection.documentNo;
    (collection.kind == kPaymentKind ? m.debit : m.credit) = collection.amount;
    m.description = collection.description;
    return m;
}

int bookInvoice(AccountingStore &books, const Invoice &invoice)
{
    const InvoiceAmounts amounts = invoiceAmounts(invoice);
    return books.addInvoice(invoice, amounts, invoiceMovement(invoice, amounts.grandTotal));
}

int bookCollection(AccountingStore &books, const Collection &collection)
{
    return books.addCollection(collection, collectionMovement(collection));
}

} // namespace ravel::server
