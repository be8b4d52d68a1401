/*
 * Declares the CustomerStore that answers through a SqlSession. The store holds only a reference
 * to the session it is built with, so that session must outlive the store, and every override is
 * answered through it.
 */
#pragma once
#include "server/storage/customerstore.h"
#include "sqlsession.h"

namespace ravel::server {

class SqlCustomerStore : public CustomerStore {
public:
    explicit SqlCustomerStore(SqlSession &session) : m_session(session) {}

    QList<CustomerRow> customers(const AccountScope &scope) override;
    int accountsWithBasket(const AccountScope &scope) override;
    StateCounts orderCounts(const AccountScope &scope) override;
    QList<ReportOrder> ordersBetween(const AccountScope &scope, const QDate &from, const QDate &to) override;
    QList<ReportStock> stocksBetween(const AccountScope &scope, const QDate &from, const QDate &to) override;
    QList<int> accountNumbers() override;
    void setProfile(int account, const QString &specialCode, const QString &mainGroup,
                    const QString &subGroup, const QString &fax2) override;

private:
    // Not owned; a copy of the store shares the same session.
    SqlSession &m_session;
};

} // namespace ravel::server
