#pragma once
// The storage on PostgreSQL: one database shared by several servers. Each
// server keeps a pool of connections; a storage takes one for a statement,
// a read or a transaction and gives it back after. Transactions run
// SERIALIZABLE and are run again when the database rolled one back for
// colliding with another server's, so that a rule checked inside one (the
// basket lines an order takes, the numbers it gives) holds across servers.

#include "server/storage/storage.h"

#include <QString>
#include <memory>

namespace ravel::server {

class PgPool;

struct PostgresAddress {
    QString host;
    quint16 port = 5432;
    QString database;
    QString user;
    QString password;   // empty: libpq's own password file
};

// libpq's "key=value" connection string for an address.
std::string postgresConnectionString(const PostgresAddress &address);

class PostgresStorageProvider : public StorageProvider {
public:
    // Connects, checks the server and applies the missing migrations.
    // Throws StorageError.
    PostgresStorageProvider(const PostgresAddress &address, int poolSize);
    ~PostgresStorageProvider() override;

    std::unique_ptr<Storage> open() override;

private:
    std::unique_ptr<PgPool> m_pool;
};

} // namespace ravel::server
