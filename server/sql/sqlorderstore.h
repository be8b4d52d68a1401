/*
 * Declares the OrderStore over a SqlSession held by reference; headers is the shared reader that
 * order and orders build on with their own WHERE tail.
 */
#pragma once
#include "server/storage/orderstore.h"
#include "sqlsession.h"

namespace ravel::server {

class SqlOrderStore : public OrderStore {
public:
    explicit SqlOrderStore(SqlSession &session) : m_session(session) {}

    int addOrder(const Order &order) override;
    std::optional<Order> order(int number) override;
    QList<Order> orders(int account) override;
    int orderCount() override;
    void setState(int order, int durum) override;
    QString stateName(int durum) override;
    double openBalance(int account) override;

private:
    QList<Order> headers(const QString &where, const QVariantList &binds);
    SqlSession &m_session;
};

} // namespace ravel::server
