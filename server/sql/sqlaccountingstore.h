/*
 * SqlAccountingStore is the AccountingStore that works on a SqlSession. It holds the session by
 * reference and does not own it, so the session must outlive the store. Every public method opens
 * its own transaction or read on that session.
 */
#pragma once
#include "server/storage/accountingstore.h"
#include "sqlsession.h"

namespace ravel::server {

class SqlAccountingStore : public AccountingStore {
public:
    explicit SqlAccountingStore(SqlSession &session) : m_session(session) {}

    int addInvoice(const Invoice &invoice, const InvoiceAmounts &amounts, const AccountMovement &movement) override;
    int addCollection(const Collection &collection, const AccountMovement &movement) override;
    int addMovement(const AccountMovement &movement) override;
    int addCardPaymentReceipt(const CardPaymentReceipt &receipt) override;
    QList<AccountMovement> movements(int account, const QDate &until) override;
    std::optional<Invoice> invoice(int id) override;
    std::optional<Collection> collection(int id) override;
    int receiptOfCollection(int collectionId) override;
    std::optional<CardPaymentReceipt> cardPaymentReceipt(int number) override;
    int addOutboxMail(const OutboxMail &mail) override;
    QList<OutboxMail> outbox() override;
    std::optional<OutboxMail> takeDueOutboxMail(const QDateTime &now, const QDateTime &heldUntil) override;
    std::optional<QDateTime> nextOutboxAttempt() override;
    void markOutboxSent(int id, const QDateTime &sentAt) override;
    void markOutboxFailed(int id, const QString &error, const QDateTime &nextAttemptAt) override;

private:
    // Writes one statement movement. It opens no transaction of its own and must run inside a
    // caller's.
    int insertMovement(const AccountMovement &m, int invoiceId, int collectionId);

    SqlSession &m_session;
};

} // namespace ravel::server
