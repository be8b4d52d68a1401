#pragma once
// PDF documents the server hands out: report 6 (the account summary of one
// account, or the receivables due of all accounts of a seller), report 7
// (purchases and sales of an account in a date range) and the receipt of an
// online card payment. Plain values in, PDF bytes out; no storage access.
// Needs a QGuiApplication (the text layout uses fonts); any thread.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace ravel::server {

// The firm printed in every document's heading.
struct DocumentIssuer {
    QString name = QStringLiteral("Ravel Otomotiv");
    QString address;   // one line, may be empty
    QString phone;     // may be empty
};

// One accounting movement, in statement order.
struct StatementMovement {
    QDate date;
    QString kind;         // TURADI, e.g. "Satış Faturası", "Tahsilat"
    QString documentNo;   // EVRAK
    QString description;  // ACIKLAMA
    double debit = 0;     // BORC
    double credit = 0;    // ALACAK
};

// Report 6 for one account: header data and the movements up to asOf; the
// document adds the running balance and the totals itself.
struct AccountSummary {
    DocumentIssuer issuer;
    QDate asOf;
    int accountNo = 0;        // CARINO
    QString accountCode;      // CARIKOD
    QString accountName;      // CARIADI
    QString address;
    QString district;
    QString city;
    QString phone;
    QString taxOffice;
    QString taxNumber;
    QString sellerName;       // representative
    QList<StatementMovement> movements;
    double overdueAmount = 0; // the part of the balance past its due days
    int overdueDays = 0;      // days the oldest unpaid debit is late
};

// One account in the receivables-due report.
struct ReceivableDue {
    QString accountCode;
    QString accountName;
    QString city;
    QString sellerName;
    double balance = 0;        // debit balance on asOf (negative: credit)
    double overdueAmount = 0;  // part of it past its due date
    QDate oldestDueDate;       // invalid: nothing due
};

// Report 6 for customer 0: every account of sellerName ("." or empty: all
// accounts) with its balance and the amounts past due on asOf.
struct ReceivablesDue {
    DocumentIssuer issuer;
    QDate asOf;
    QString sellerName;
    QList<ReceivableDue> rows;   // in the order to print
};

// One document line of report 7.
struct PurchasesSalesRow {
    QDate date;
    QString documentNo;
    QString kind;            // "Satış Faturası", "İade Faturası", ...
    QString sellerName;
    double sales = 0;        // net amount sold to the account
    double purchases = 0;    // net amount bought from (returned by) the account
    double vat = 0;
};

// Report 7: the purchases and sales of one account between from and to.
struct PurchasesSales {
    DocumentIssuer issuer;
    QDate from;
    QDate to;
    int accountNo = 0;
    QString accountCode;
    QString accountName;
    QString sellerName;
    QList<PurchasesSalesRow> rows;   // in date order
};

// Receipt of a collection taken by the online payment service.
struct PaymentReceipt {
    DocumentIssuer issuer;
    int receiptNo = 0;           // sirano
    QDateTime paidAt;
    int accountNo = 0;
    QString accountCode;
    QString accountName;
    QString cardHolder;
    QString maskedCardNumber;    // e.g. "5400 01** **** 1234"
    QString bankName;
    int installments = 1;        // 1: single payment
    double amount = 0;
    QString currency = QStringLiteral("TL");
    QString authorizationCode;
    QString referenceNo;
    QString description;
};

// A4 PDF documents (start with "%PDF"). Never empty.
QByteArray AccountSummaryPdf(const AccountSummary &summary);
QByteArray ReceivablesDuePdf(const ReceivablesDue &report);
QByteArray PurchasesSalesPdf(const PurchasesSales &report);
QByteArray PaymentReceiptPdf(const PaymentReceipt &receipt);

} // namespace ravel::server
