#pragma once
// Reading an account's orders as the history windows show them (headers with
// the names of their choices, lines with their stock), and changing the open
// balance of an order line. Reached through Storage::history().

#include "catalogstore.h"
#include "orderstore.h"

#include <QList>
#include <QString>
#include <optional>

namespace ravel::server {

// An order header with the names its numbers stand for.
struct OrderSummary {
    Order order;               // without lines
    QString accountCode;
    QString accountName;
    QString giverName;         // VEREN: the user who placed it
    QString deliveryName;      // TESLIM
    QString cargoTypeName;     // KARGO
    QString cargoFirmName;     // KARGOADI
    QString stateName;         // DURUM
};

// An order line with its order and its stock.
struct OrderLineView {
    OrderLine line;
    OrderSummary order;
    Stock stock;
};

class HistoryStore {
public:
    virtual ~HistoryStore() = default;

    virtual QList<OrderSummary> orderSummaries(int account) = 0;        // newest first
    virtual std::optional<OrderSummary> orderSummary(int order) = 0;
    // Lines of one order of the account (none when it is another's).
    virtual QList<OrderLineView> orderLines(int account, int order) = 0;
    // Lines of the account with an open balance (ordered - delivered > 0, not closed).
    virtual QList<OrderLineView> openLines(int account) = 0;
    // Every line of the account for one stock, or for all stocks with 0; newest first.
    virtual QList<OrderLineView> stockLines(int account, int stock) = 0;
    virtual std::optional<OrderLineView> line(int lineNumber) = 0;

    // Changes of one line; the caller runs them in its transaction. A new
    // quantity or price leaves the amounts as they were: the caller works
    // them out and writes them (server/catalog/orderrevision.h).
    virtual void closeBalance(int lineNumber) = 0;
    virtual void setDelivered(int lineNumber, double quantity) = 0;
    virtual void setOrderedQuantity(int lineNumber, double quantity) = 0;
    virtual void setPrice(int lineNumber, double unitPrice, double discount1) = 0;
    // The amounts of the line with line.number (tutar .. nettutar) and the
    // totals of the order with order.number (tutar .. nettutar).
    virtual void setLineAmounts(const OrderLine &line) = 0;
    virtual void setOrderTotals(const Order &order) = 0;
};

} // namespace ravel::server
