#pragma once
// The connections of one server to its PostgreSQL database: at most `size`
// open at once, handed to one storage at a time and taken back after its
// statement or transaction. A connection found broken is dropped and a new
// one opened when needed, so a restarted database is used again without a
// restart of the server.

#include "pgconnection.h"

#include <QMutex>
#include <QWaitCondition>
#include <memory>
#include <string>
#include <vector>

namespace ravel::server {

class PgPool {
public:
    PgPool(std::string conninfo, int size);
    ~PgPool();

    // Waits up to waitMs for a free connection. Throws StorageError.
    std::unique_ptr<PgConnection> take(int waitMs = 30000);
    void give(std::unique_ptr<PgConnection> connection);

private:
    const std::string m_conninfo;
    const int m_size;
    QMutex m_mutex;
    QWaitCondition m_freed;
    std::vector<std::unique_ptr<PgConnection>> m_idle;
    int m_open = 0;   // idle and handed out
};

} // namespace ravel::server
