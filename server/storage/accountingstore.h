#pragma once
// Storage of the accounts area: statement movements, invoices with their
// lines, collections and payments with the receipts of online card payments,
// and the outbox of mail requests. Reached through Storage::accounting().

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace ravel::server {

// Kinds of movement (TURADI) the client dispatches on.
inline const QString kCollectionKind = QStringLiteral("Tahsilat");
inline const QString kPaymentKind = QStringLiteral("Tediye");
inline const QString kSalesInvoiceKind = QStringLiteral("Satış Faturası");
inline const QString kReturnInvoiceKind = QStringLiteral("İade Faturası");

// One row of an account statement. documentId is the invoice's or the
// collection's number (IDNO), 0 for movements without a document.
struct AccountMovement {
    int id = 0;
    int account = 0;
    QDate date;
    QString kind;             // TURADI
    QString documentNo;       // EVRAK
    double debit = 0;         // BORC
    double credit = 0;        // ALACAK
    QString currency = QStringLiteral("TL");
    QString description;      // ACIKLAMA
    int documentId = 0;       // IDNO
    int dueDays = 0;          // days until a debit falls due
};

struct InvoiceLine {
    int stockNo = 0;
    QString barcode;
    QString oemNo;
    QString name;
    QString finishCode;
    QString brand;
    QString model;
    QString mainGroup;
    QString unit = QStringLiteral("ADET");
    QString specialCode;
    QString producerCode;
    double quantity = 0;
    double unitPrice = 0;
    double discount1 = 0;
    double discount2 = 0;
    double vatRate = 20;
    double expenses = 0;
    QString note;
};

// An invoice; kSalesInvoiceKind is a debit of the account, kReturnInvoiceKind a credit.
struct Invoice {
    int id = 0;               // IDNO; 0: not stored yet
    int account = 0;
    QDate date;
    QString time;             // "HH:mm"
    QString kind = kSalesInvoiceKind;
    QString documentNo;
    QString sellerName;
    int dueDays = 0;
    QString waybillNo;
    QDate waybillDate;
    QString orderDocumentNo;
    QDate orderDate;
    QList<InvoiceLine> lines;
};

// A collection (kCollectionKind, credit) or a payment to the account
// (kPaymentKind, debit).
struct Collection {
    int id = 0;               // IDNO; 0: not stored yet
    int account = 0;
    QDate date;
    QString time;
    QString kind = kCollectionKind;
    QString means;            // Cins: "Nakit", "Kredi Kartı", "Havale", "Çek"
    QDate dueDate;
    double amount = 0;
    QString description;
    QString documentNo;
    QString reference;
};

// The amounts the books keep with an invoice, each line's and the whole
// invoice's, worked out by the caller (server/accounting/bookentries.h).
struct InvoiceLineAmounts {
    double amount = 0;        // TUTAR
    double discount = 0;      // INDIRIMTUTAR
    double vat = 0;           // VERGITUTARI
    double net = 0;           // NETTUTAR
};
struct InvoiceAmounts {
    double total = 0;
    double discount = 0;
    double vat = 0;
    double grandTotal = 0;
    QList<InvoiceLineAmounts> lines;   // one per invoice line, in its order
};

// Receipt of a collection taken by the online payment service.
struct CardPaymentReceipt {
    int number = 0;           // sirano; 0: not stored yet
    int collection = 0;
    QDateTime paidAt;
    QString cardHolder;
    QString maskedCardNumber;
    QString bankName;
    int installments = 1;
    QString authorizationCode;
    QString referenceNo;
};

// Where mail requests go when the settings name no firm address
// (setting "firm_mail"), and the sender address of the mails.
inline const QString kDefaultFirmMail = QStringLiteral("b2b@ravelotomotiv.com.tr");

// A mail request as the server keeps it: queued until an SMTP server has
// accepted it, then kept as sent.
struct OutboxMail {
    int id = 0;
    QDateTime createdAt;      // UTC
    QString method;           // "MailGonserCari" or "MailGonserCariNormal"
    QString machineId;
    int user = 0;             // Sirano of the sender
    int account = 0;          // CARINO of the sender, 0 for none
    QString recipient;
    QString replyTo;
    QString subject;
    QString body;
    // Given by the store at insert and never changed, so that a mail sent
    // again after a crash is known as the same one.
    QString messageId;
    int attempts = 0;         // deliveries tried so far
    QDateTime nextAttemptAt;  // UTC; invalid: due at once
    QDateTime sentAt;         // UTC; invalid: still queued
    QString lastError;        // why the last attempt failed
};

class AccountingStore {
public:
    virtual ~AccountingStore() = default;

    // Each add stores the document with its statement movement in one
    // transaction and returns the new number; the movement is linked to the
    // new document. The caller works out the amounts and the movement
    // (server/accounting/bookentries.h).
    virtual int addInvoice(const Invoice &invoice, const InvoiceAmounts &amounts,
                           const AccountMovement &movement) = 0;
    virtual int addCollection(const Collection &collection, const AccountMovement &movement) = 0;
    virtual int addMovement(const AccountMovement &movement) = 0;   // documentless: openings, transfers
    virtual int addCardPaymentReceipt(const CardPaymentReceipt &receipt) = 0;

    // Statement of an account in date order (then in the order stored),
    // up to and including `until` when it is valid.
    virtual QList<AccountMovement> movements(int account, const QDate &until = {}) = 0;

    virtual std::optional<Invoice> invoice(int id) = 0;
    virtual std::optional<Collection> collection(int id) = 0;
    // The receipt number of a collection, 0 when it has none.
    virtual int receiptOfCollection(int collectionId) = 0;
    virtual std::optional<CardPaymentReceipt> cardPaymentReceipt(int number) = 0;

    // Stores a new mail (queued, with its Message-ID) and returns its number.
    virtual int addOutboxMail(const OutboxMail &mail) = 0;
    virtual QList<OutboxMail> outbox() = 0;   // oldest first
    // Takes the oldest queued mail whose next attempt is due at `now` for
    // one delivery attempt. Where several servers share the database its
    // next attempt moves to `heldUntil`, so that no other server's sender
    // takes it while this one tries (one that stopped half-way is tried
    // again after that); a server alone on its database tries it again at
    // its next start.
    virtual std::optional<OutboxMail> takeDueOutboxMail(const QDateTime &now, const QDateTime &heldUntil) = 0;
    // When the earliest queued mail is due; nothing when none is queued.
    virtual std::optional<QDateTime> nextOutboxAttempt() = 0;
    // Records one delivery attempt: accepted by the SMTP server at sentAt,
    // or failed with the error, to be tried again at nextAttemptAt.
    virtual void markOutboxSent(int id, const QDateTime &sentAt) = 0;
    virtual void markOutboxFailed(int id, const QString &error, const QDateTime &nextAttemptAt) = 0;
};

} // namespace ravel::server
