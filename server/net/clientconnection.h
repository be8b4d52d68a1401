#pragma once
// One application connection, owned by a reader thread: its socket, the
// frame being gathered, its deadlines and its ClientSession. A complete
// frame goes to the worker pool; the answer comes back to this thread,
// which writes it (after the answer's delay, if any). One call at a time:
// the next frame is read only once the reply has left. No thread is held
// while the connection waits for its client.
//
// Deadlines: until the first frame is in, the handshake time-out; within a
// frame, the frame time-out from its first byte; silence (no byte arriving
// while input is awaited) longer than the idle time-out; a reply that makes
// no progress for the write time-out.

#include "connectionlimits.h"
#include "frameassembler.h"
#include "peeraddress.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>

class QTcpSocket;

namespace ravel::server {

class CallHandler;
class ClientSession;
class ConnectionLog;
class ConnectionRegistry;
class WorkerPool;

class ClientConnection : public QObject {
    Q_OBJECT
public:
    // What every connection of the server shares.
    struct Services {
        WorkerPool &pool;
        const CallHandler &handler;
        ConnectionRegistry &registry;
        ConnectionLog &log;
        ConnectionLimits limits;
    };

    ClientConnection(const Services &services, quint64 id, const PeerAddress &peer);
    ~ClientConnection() override;

    // Takes the accepted socket; false (descriptor closed) when it cannot.
    bool start(qintptr descriptor);
    quint64 id() const { return m_id; }

    // Ends the connection as soon as no call runs; a running call still
    // sends its reply first. why: for the log, empty for none.
    void closeSoon(const QString &why);

signals:
    // The socket is closed and no call runs any more: delete the object.
    void finished(quint64 id);

private:
    enum class Phase { Receiving, Handling, Delaying, Flushing, Closing, Closed };
    struct Outcome;

    void readable();
    void receive();
    void dispatch(QByteArray body);
    void answered(const Outcome &outcome);
    void send(const QByteArray &reply, bool close);
    void writeFrame(const QByteArray &body);
    void written();
    void expire();
    void arm();
    // Logs why, sends the error reply when there is one, closes.
    void closeWith(const QString &why, const QString &reply);
    void peerGone();
    void finish();

    const Services &m_services;
    const quint64 m_id;
    const PeerAddress m_peer;
    const QString m_peerText;
    QTcpSocket *m_socket = nullptr;
    std::unique_ptr<ClientSession> m_session;
    FrameAssembler m_frame;
    QTimer m_timer;
    Phase m_phase = Phase::Receiving;
    bool m_firstFrameIn = false;
    bool m_authenticated = false;
    bool m_callRunning = false;
    bool m_closeAfterReply = false;
    bool m_finished = false;
    std::shared_ptr<std::atomic<bool>> m_abandoned = std::make_shared<std::atomic<bool>>(false);
    QByteArray m_delayedReply;
    bool m_delayedClose = false;
    qint64 m_acceptedAt = 0;
    qint64 m_lastInputAt = 0;
    qint64 m_frameStartedAt = 0;
    qint64 m_lastWriteAt = 0;
};

} // namespace ravel::server
