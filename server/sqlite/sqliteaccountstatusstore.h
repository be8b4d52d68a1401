/*
 * Declares the SQLite account status store, which reads through a borrowed SqliteSession that must
 * outlive it.
 */
#pragma once
#include "server/storage/accountstatusstore.h"
#include "sqlitesession.h"

namespace ravel::server {

class SqliteAccountStatusStore : public AccountStatusStore {
public:
    explicit SqliteAccountStatusStore(SqliteSession &session) : m_session(session) {}
    AccountStatus status(int account, const QDate &today) override;

private:
    SqliteSession &m_session;
};

} // namespace ravel::server
