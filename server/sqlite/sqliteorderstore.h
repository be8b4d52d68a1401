/*
 * Declares the SQLite OrderStore: adding and reading orders, an account's orders, order states and
 * their names, and an account's open balance.
 */
#pragma once
#include "server/storage/orderstore.h"
#include "sqlitesession.h"

namespace ravel::server {

class SqliteOrderStore : public OrderStore {
public:
    explicit SqliteOrderStore(SqliteSession &session) : m_session(session) {}

    int addOrder(const Order &order) override;
    std::optional<Order> order(int number) override;
    QList<Order> orders(int account) override;
    int orderCount() override;
    void setState(int order, int durum) override;
    QString stateName(int durum) override;
    double openBalance(int account) override;

private:
    QList<Order> headers(const QString &where, const QVariantList &binds);
    // A reference; the session must outlive the store.
    SqliteSession &m_session;
};

} // namespace ravel::server
