/*
 * Declares the SQL UserStore: adding and listing representatives, accounts and users, looking
 * users up by name, machine or free kind, binding a machine to a user, and the login record by
 * machine.
 */
#pragma once
#include "server/storage/userstore.h"
#include "sqlsession.h"

namespace ravel::server {

class SqlUserStore : public UserStore {
public:
    // Keeps a reference, so the session must outlive the store.
    explicit SqlUserStore(SqlSession &session) : m_session(session) {}

    int addRepresentative(const Representative &r) override;
    QList<Representative> representatives() override;
    int addAccount(const Account &a) override;
    std::optional<Account> account(int number) override;
    int accountCount() override;
    int addUser(const User &u) override;
    std::optional<User> userByName(const QString &name) override;
    std::optional<User> userByMachine(const QString &machineId) override;
    std::optional<User> freeUserOfKind(int kind) override;
    void bindMachine(int userNumber, const QString &machineId) override;
    int userCount() override;
    std::optional<TSonucBilgisi> userRecordByMachine(const QString &machineId) override;

private:
    int insert(const QString &sql, const QVariantList &binds);
    int count(const QString &sql);
    // where is raw SQL placed after FROM users, with positional binds.
    std::optional<User> oneUser(const QString &where, const QVariantList &binds);

    SqlSession &m_session;
};

} // namespace ravel::server
