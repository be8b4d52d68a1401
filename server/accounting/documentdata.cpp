/*
 * Builds the data of the printable documents, each headed by the firm's name, address and phone
 * from the settings. These documents are a card payment receipt, an account summary, a list of
 * receivables due, and an account's purchases and sales. The overdue figures come from
 * agedBalanceOf, so they match the overdue warning. Invoice amounts come from totalsOf, the same
 * arithmetic used when an invoice is booked.
 */
#include "documentdata.h"

#include "bookarithmetic.h"

namespace ravel::server {

DocumentIssuer documentIssuer(Storage &storage)
{
    DocumentIssuer issuer;
    // The firm name falls back to the name DocumentIssuer starts with.
    issuer.name = storage.setting(QStringLiteral("firm_name"), issuer.name);
    issuer.address = storage.setting(QStringLiteral("firm_address"));
    issuer.phone = storage.setting(QStringLiteral("firm_phone"));
    return issuer;
}

PaymentReceipt paymentReceiptDocument(Storage &storage, const CardPaymentReceipt &receipt, const Collection &collection)
{
    PaymentReceipt doc;
    doc.issuer = documentIssuer(storage);
    doc.receiptNo = receipt.number;
    doc.paidAt = receipt.paidAt;
    doc.accountNo = collection.account;
    // An unknown account leaves code and name empty, and the receipt is still built.
    if (const std::optional<Account> account = storage.users().account(collection.account)) {
        doc.accountCode = account->code;
        doc.accountName = account->name;
    }
    doc.cardHolder = receipt.cardHolder;
    doc.maskedCardNumber = receipt.maskedCardNumber;
    doc.bankName = receipt.bankName;
    doc.installments = receipt.installments;
    doc.amount = collection.amount;
    doc.authorizationCode = receipt.authorizationCode;
    doc.referenceNo = receipt.referenceNo;
    doc.description = collection.description;
    return doc;
}

AccountSummary accountSummaryDocument(Storage &storage, const Account &account, const QDate &asOf)
{
    AccountSummary doc;
    doc.issuer = documentIssuer(storage);
    doc.asOf = asOf;
    doc.accountNo = account.number;
    doc.accountCode = account.code;
    doc.accountName = account.name;
    // Trimming leaves no stray space when one address line is empty.
    doc.address = (account.address1 + QLatin1Char(' ') + account.address2).trimmed();
    doc.district = account.district;
    doc.city = account.city;
    doc.phone = account.phone1;
    doc.taxOffice = account.taxOffice;
    doc.taxNumber = account.taxNumber;
    // The last matching representative wins; with none, sellerName stays empty.
    for (const Representative &r : storage.users().representatives()) {
        if (r.number == account.representative)
            doc.sellerName = r.name;
    }
    const QList<AccountMovement> movements = storage.accounting().movements(account.number, asOf);
    for (const AccountMovement &m : movements)
        doc.movements.append({m.date, m.kind, m.documentNo, m.description, m.debit, m.credit});
    const AgedBalance aged = agedBalanceOf(movements, asOf);
    doc.overdueAmount = aged.overdue;
    // Counts the days from the oldest due date to asOf: a date 10 days before gives 10, and no
    // overdue date gives 0.
    doc.overdueDays = aged.oldestDue.isValid() ? int(aged.oldestDue.daysTo(asOf)) : 0;
    return doc;
}

ReceivablesDue receivablesDueDocument(Storage &storage, const AccountScope &scope, const QString &sellerName,
                                      const QDate &asOf)
{
    ReceivablesDue doc;
    doc.issuer = documentIssuer(storage);
    doc.asOf = asOf;
    doc.sellerName = sellerName;
    for (const CustomerRow &c : storage.customers().customers(scope)) {
        const AgedBalance aged = agedBalanceOf(storage.accounting().movements(c.account.number, asOf), asOf);
        // Accounts with neither a balance nor an overdue amount are left out of the list.
        if (aged.balance == 0 && aged.overdue == 0)
            continue;
        doc.rows.append({c.account.code, c.account.name, c.account.city, c.representativeName, aged.balance,
                         aged.overdue, aged.oldestDue});
    }
    return doc;
}

PurchasesSales purchasesSalesDocument(Storage &storage, const Account &account, const QString &sellerName,
                                      const QDate &from, const QDate &to)
{
    PurchasesSales doc;
    doc.issuer = documentIssuer(storage);
    doc.from = from;
    doc.to = to;
    doc.accountNo = account.number;
    doc.accountCode = account.code;
    doc.accountName = account.name;
    doc.sellerName = sellerName;
    AccountingStore &books = storage.accounting();
    for (const AccountMovement &m : books.movements(account.number, to)) {
        // Keeps movements from `from` to `to` whose kind contains "Fatura" and that point to a
        // stored invoice.
        if (m.date < from || !m.kind.contains(QStringLiteral("Fatura")) || m.documentId == 0)
            continue;
        const std::optional<Invoice> invoice = books.invoice(m.documentId);
        if (!invoice)
            continue;
        const InvoiceTotals t = totalsOf(*invoice);
        PurchasesSalesRow row{invoice->date, invoice->documentNo, invoice->kind, invoice->sellerName, 0, 0, t.vat};
        (invoice->kind == kReturnInvoiceKind ? row.purchases : row.sales) = t.base;
        doc.rows.append(row);
    }
    return doc;
}

} // namespace ravel::server
