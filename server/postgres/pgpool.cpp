/*
 * Hands out at most m_size connections. m_open counts connections that are idle or handed out.
 * take reuses an idle one, opens a new one outside the lock while under the limit, or else waits
 * on m_freed until the deadline. give keeps healthy connections in m_idle and forgets broken ones;
 * either way it wakes one waiter.
 */
#include "pgpool.h"

#include <QDeadlineTimer>

namespace ravel::server {

PgPool::PgPool(std::string conninfo, int size) : m_conninfo(std::move(conninfo)), m_size(qMax(1, size)) {}

PgPool::~PgPool() = default;

std::unique_ptr<PgConnection> PgPool::take(int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    QMutexLocker lock(&m_mutex);
    for (;;) {
        if (!m_idle.empty()) {
            std::unique_ptr<PgConnection> c = std::move(m_idle.back());
            m_idle.pop_back();
            return c;
        }
        if (m_open < m_size) {
            // The slot is reserved before unlocking, so concurrent takes cannot exceed m_size
            // while a connection is being opened.
            ++m_open;
            lock.unlock();
            try {
                return std::make_unique<PgConnection>(m_conninfo);
            } catch (...) {
                lock.relock();
                --m_open;
                // A failed open releases its slot and wakes a waiter, which may then try opening a
                // connection itself.
                m_freed.wakeOne();
                throw;
            }
        }
        // The deadline is fixed before the loop, so waking up and losing the race to another taker
        // does not lengthen the total wait.
        if (!m_freed.wait(&m_mutex, deadline))
            throw StorageError(QStringLiteral("Veritabanı bağlantılarının hepsi (%1) %2 saniyedir meşgul")
                                   .arg(m_size).arg(waitMs / 1000).toStdString());
    }
}

void PgPool::give(std::unique_ptr<PgConnection> connection)
{
    if (!connection)
        return;
    QMutexLocker lock(&m_mutex);
    // A broken connection is destroyed when it leaves this scope, and its slot becomes free for a
    // new one.
    if (connection->broken())
        --m_open;
    else
        m_idle.push_back(std::move(connection));
    m_freed.wakeOne();
}

} // namespace ravel::server
