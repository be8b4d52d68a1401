/*
 * Declares the HistoryStore over a SqlSession held by reference. Each public query calls one of
 * two private builders with its own WHERE tail, and each setter runs one UPDATE in a transaction
 * of its own.
 */
#pragma once
#include "server/storage/historystore.h"
#include "sqlsession.h"



namespace ravel::server {

class SqlHistoryStore : public HistoryStore {
public:
    explicit SqlHistoryStore(SqlSession &session) : m_session(session) {}

    QList<OrderSummary> orderSummaries(int account) override;
    std::optional<OrderSummary> orderSummary(int order) override;
    QList<OrderLineView> orderLines(int account, int order) override;
    QList<OrderLineView> openLines(int account) override;
    QList<OrderLineView> stockLines(int account, int stock) override;
    std::optional<OrderLineView> line(int lineNumber) override;
    void closeBalance(int lineNumber) override;
    void setDelivered(int lineNumber, double quantity) override;
    void setOrderedQuantity(int lineNumber, double quantity) override;
    void setPrice(int lineNumber, double unitPrice, double discount1) override;
    void setLineAmounts(const OrderLine &line) override;
    void setOrderTotals(const Order &order) override;

private:
    // Builds the summary SELECT; where must bring its own WHERE or ORDER BY keyword.
    QList<OrderSummary> summaries(const QString &where, const QVariantList &binds);
    // Does the same for line views, which also carry their order summary and stock.
    QList<OrderLineView> lines(const QString &where, const QVariantList &binds);

    SqlSession &m_session;
};

} // namespace ravel::server
