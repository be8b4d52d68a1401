/*
 * Runs on the main thread. The listener's signals feed admit(), which picks the reader thread with
 * the fewest connections and asks the registry for a verdict. It then either refuses the socket
 * with a framed error reply or hands it to that reader, first evicting the older connection the
 * registry chose, if any. Refusals go through m_log, whose held-back summaries a one-second timer
 * flushes. Shutdown is drain() and then stopReaders(); the destructor closes the listener, stops
 * the readers and flushes the log a last time.
 */
#include "connectionhub.h"

#include "readerthread.h"
#include "workerpool.h"
#include "clientsession.h"
#include "service/frame.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QEventLoop>

#include <sys/socket.h>
#include <unistd.h>

namespace ravel::server {

ConnectionHub::ConnectionHub(WorkerPool &pool, const CallHandler &handler, const ConnectionLimits &limits,
                             int readerThreads, QObject *parent)
    : QObject(parent),
      m_pool(pool),
      m_registry(limits.maxConnections, limits.maxConnectionsPerAddress),
      m_services{pool, handler, m_registry, m_log, limits}
{
    // At least one reader even when readerThreads is 0 or negative; each reader's i equals its
    // position in m_readers, which is the reader number the registry stores.
    for (int i = 0; i < qMax(1, readerThreads); ++i)
        m_readers.push_back(std::make_unique<ReaderThread>(m_services, i));
    connect(&m_listener, &Listener::accepted, this, &ConnectionHub::admit);
    // refuse() closes the descriptor before returning, as acceptedWithoutRoom requires; the
    // listener lives in this object's thread, so the call is direct.
    connect(&m_listener, &Listener::acceptedWithoutRoom, this, [this](qintptr descriptor) {
        refuse(descriptor, PeerAddress::ofSocket(descriptor), QStringLiteral("refused: no descriptor left"));
    });
    connect(&m_listener, &Listener::failed, this, &ConnectionHub::acceptFailed);
    connect(&m_logFlush, &QTimer::timeout, this, [this] { m_log.flush(); });
    m_logFlush.start(1000);
}

ConnectionHub::~ConnectionHub()
{
    m_listener.close();
    stopReaders();
    m_log.flush();
}

void ConnectionHub::admit(qintptr descriptor)
{
    const PeerAddress peer = PeerAddress::ofSocket(descriptor);
    // min_element keeps the first of equal counts: with counts 3, 1, 1 reader 1 gets the
    // connection.
    const auto least = std::min_element(m_readers.begin(), m_readers.end(), [](const auto &a, const auto &b) {
        return a->connectionCount() < b->connectionCount();
    });
    const int reader = int(least - m_readers.begin());
    // Pre-increment, so ids start at 1 and never equal the 0 that Admission::evictId uses for
    // "none".
    const quint64 id = ++m_nextId;
    const ConnectionRegistry::Admission admission = m_registry.admit(id, peer.budgetKey(), reader);
    switch (admission.verdict) {
    case ConnectionRegistry::Verdict::ServerFull:
        refuse(descriptor, peer, QStringLiteral("refused: %1 connections open, the most allowed")
                                     .arg(m_registry.maxConnections()));
        return;
    case ConnectionRegistry::Verdict::AddressFull:
        refuse(descriptor, peer, QStringLiteral("refused: %1 connections open from this address, the most allowed")
                                     .arg(m_registry.maxPerAddress()));
        return;
    case ConnectionRegistry::Verdict::Admitted:
        break;
    }
    // The registry has already counted the newcomer in the room the victim frees; the victim's
    // entry stays as a pending eviction until its reader releases it.
    if (admission.evictId != 0)
        m_readers[size_t(admission.evictReader)]->evict(admission.evictId);
    m_readers[size_t(reader)]->adopt(descriptor, id, peer);
}

void ConnectionHub::refuse(qintptr descriptor, const PeerAddress &peer, const QString &why)
{
    m_log.note(peer.text(), why);
    // Best effort: a client that reads gets a reason instead of a bare close.
    // What it already sent is read away first, so that the close is not a
    // reset that could discard the reply on its side.
    char discard[4096];
    // Non-blocking reads until nothing is queued or an error occurs; the bytes are dropped.
    while (::recv(int(descriptor), discard, sizeof discard, MSG_DONTWAIT) > 0) {
    }
    // Framed once, on first use, and sent for every refusal; the specific reason in why reaches
    // only the log.
    static const QByteArray busy =
        frameOf(ClientSession::errorReply(QStringLiteral("Sunucu şu anda çok yoğun; lütfen biraz sonra yeniden deneyin.")));
    // Non-blocking and without SIGPIPE: a full send buffer or a closed peer loses the message
    // instead of stalling the main thread or raising a signal; the result is not checked.
    [[maybe_unused]] const ssize_t sent = ::send(int(descriptor), busy.constData(), size_t(busy.size()),
                                                 MSG_DONTWAIT | MSG_NOSIGNAL);
    ::close(int(descriptor));
}

void ConnectionHub::acceptFailed(const QString &why)
{
    // The listener goes on by itself; one line a second at most.
    ++m_acceptFailures;
    // The first failure is logged at once; later ones are counted and reported with their count in
    // the next line written at least a second after the last.
    if (!m_lastAcceptFailureLog.isValid() || m_lastAcceptFailureLog.elapsed() >= 1000) {
        qWarning().noquote() << QStringLiteral("%1 (%2 times); accepting again in %3 ms")
                                    .arg(why).arg(m_acceptFailures).arg(Listener::kPauseMs);
        m_acceptFailures = 0;
        m_lastAcceptFailureLog.start();
    }
}

bool ConnectionHub::drain(int graceMs)
{
    m_listener.close();
    for (const auto &reader : m_readers)
        reader->closeAll();
    // Runs a nested event loop so the main thread keeps handling signals and timers while
    // connections wind down; a 20 ms timer checks for completion or the deadline.
    const QDeadlineTimer deadline(graceMs);
    const auto done = [this] { return m_registry.count() == 0 && m_pool.inFlight() == 0; };
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(20);
    // With nothing open the loop is skipped and drain() returns true at once.
    if (!done())
        loop.exec();
    // Checked again because the loop also quits when the deadline passes, when this may still be
    // false.
    return done();
}

void ConnectionHub::stopReaders()
{
    for (const auto &reader : m_readers)
        reader->stop();
}

} // namespace ravel::server
