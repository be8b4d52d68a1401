#pragma once
// One connection to the PostgreSQL server with its prepared statements.
// Statements are written with "?" placeholders as for SQLite; each text is
// prepared once per connection under a name of its own, with the
// placeholders numbered ($1, $2, ...). Transactions are plain BEGIN/COMMIT
// statements, so that the session controls nesting and retries itself.

#include <QString>
#include <QVariantList>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "server/storage/storage.h"

#include <pqxx/connection>
#include <pqxx/nontransaction>
#include <pqxx/result>

namespace ravel::server {

// The database rolled this transaction back because it collided with
// another one (serialization failure, deadlock); running it again succeeds.
class StorageConflict : public StorageError {
public:
    using StorageError::StorageError;
};

class PgConnection {
public:
    // conninfo: libpq's "key=value" form. Throws StorageError.
    explicit PgConnection(const std::string &conninfo);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // Runs sql with the values bound by position. Throws StorageConflict or
    // StorageError; after a lost connection broken() is true.
    pqxx::result run(const QString &sql, const QVariantList &binds);
    // A statement without values, not prepared (BEGIN, SAVEPOINT, ...).
    void command(const std::string &sql);
    bool broken() const { return m_broken; }

private:
    const std::string &preparedName(const QString &sql);
    [[noreturn]] void fail(const QString &sql, const std::exception &error);

    std::unique_ptr<pqxx::connection> m_connection;
    std::unique_ptr<pqxx::nontransaction> m_work;
    std::unordered_map<QString, std::string> m_prepared;
    bool m_broken = false;
};

// "?" placeholders outside quotes and comments become $1, $2, ...
std::string numberedPlaceholders(const QString &sql);

} // namespace ravel::server
