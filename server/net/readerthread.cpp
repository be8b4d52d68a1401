/*
 * Owns a QThread and a plain QObject moved onto it, and every public call queues a lambda onto
 * that object. The connection hash is therefore touched only on the reader's thread. adopt builds
 * and starts a ClientConnection there, and the connection's finished signal leads back to forget.
 * stop deletes whatever remains synchronously before ending the thread. Only the atomic count is
 * read from other threads.
 */
#include "readerthread.h"

namespace ravel::server {

ReaderThread::ReaderThread(const ClientConnection::Services &services, int index) : m_services(services)
{
    m_thread.setObjectName(QStringLiteral("reader-%1").arg(index + 1));
    m_home = new QObject;
    m_home->moveToThread(&m_thread);
    m_thread.start();
}

ReaderThread::~ReaderThread()
{
    stop();
}

void ReaderThread::adopt(qintptr descriptor, quint64 id, const PeerAddress &peer)
{
    // The count is raised before the queued start, so connectionCount includes sockets not yet
    // started; it is lowered again if start fails.
    ++m_count;
    QMetaObject::invokeMethod(m_home, [this, descriptor, id, peer] {
        auto *connection = new ClientConnection(m_services, id, peer);
        if (!connection->start(descriptor)) {
            delete connection;
            --m_count;
            return;
        }
        m_connections.insert(id, connection);
        // m_home is the context object, so forget runs on the reader's thread whichever thread
        // emits finished.
        QObject::connect(connection, &ClientConnection::finished, m_home, [this](quint64 done) { forget(done); });
    }, Qt::QueuedConnection);
}

void ReaderThread::evict(quint64 id)
{
    QMetaObject::invokeMethod(m_home, [this, id] {
        if (ClientConnection *c = m_connections.value(id))
            c->closeSoon(QStringLiteral("closed to make room: the server is full"));
    }, Qt::QueuedConnection);
}

void ReaderThread::closeAll()
{
    QMetaObject::invokeMethod(m_home, [this] {
        // closeSoon may finish a connection at once, which changes the hash.
        const QList<ClientConnection *> all = m_connections.values();
        for (ClientConnection *c : all)
            c->closeSoon({});
    }, Qt::QueuedConnection);
}

void ReaderThread::stop()
{
    if (!m_home)
        return;
    // A blocking queued call, so the connections are deleted on their own thread before quit. The
    // caller must not be m_thread itself, because it would wait on its own event loop.
    QMetaObject::invokeMethod(m_home, [this] {
        qDeleteAll(m_connections);
        m_connections.clear();
        m_count = 0;
    }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_home;
    m_home = nullptr;
}

void ReaderThread::forget(quint64 id)
{
    if (ClientConnection *c = m_connections.take(id)) {
        // deleteLater is used because forget runs inside the connection's own finished emission,
        // and deleting it at once would destroy the sender mid-emit.
        c->deleteLater();
        --m_count;
    }
}

} // namespace ravel::server
