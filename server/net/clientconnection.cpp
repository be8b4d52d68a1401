/*
 * Runs one client connection as a state machine over Phase. Receiving assembles a frame; dispatch
 * hands it to the worker pool; answered gets the Outcome back on this object's thread; send writes
 * it. The connection then goes through Flushing back to Receiving, or to Closing. A single-shot
 * QTimer enforces the nearest deadline of the current phase: arm() computes it and expire() works
 * out which one passed. A running call keeps the object alive: finish() defers the registry
 * release and the finished signal until answered() has cleared m_callRunning. The shared
 * m_abandoned flag tells a queued call to skip its work.
 */
#include "clientconnection.h"

#include "connectionlog.h"
#include "connectionregistry.h"
#include "workerpool.h"
#include "clientsession.h"

#include <QTcpSocket>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>
#include <unistd.h>

namespace ravel::server {

namespace {

// Incoming bytes wait in the socket's buffer only up to this much; beyond
// it the kernel holds them (and the client waits) until we read.
constexpr qint64 kSocketReadBuffer = 64 * 1024;
// How long Closing waits, from the last write, for the disconnect before finish() aborts the
// socket.
constexpr int kCloseTimeoutMs = 5000;

// A monotonic clock, so changes to the wall clock do not move any deadline.
qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Milliseconds as seconds for messages: 30000 gives "30" and 1500 gives "1.5".
QString seconds(int ms)
{
    return QString::number(ms / 1000.0);
}

} // namespace

// Built on a worker thread and copied into a queued lambda, so it carries values only.
struct ClientConnection::Outcome {
    QByteArray reply;
    bool close = false;
    int delayMs = 0;
    bool authenticated = false;
    QString failure;   // for the log
};

ClientConnection::ClientConnection(const Services &services, quint64 id, const PeerAddress &peer)
    : m_services(services), m_id(id), m_peer(peer), m_peerText(peer.text())
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ClientConnection::expire);
}

// Releases the registry id only when finish() has not done so already.
ClientConnection::~ClientConnection()
{
    if (!m_finished)
        m_services.registry.release(m_id);
}

bool ClientConnection::start(qintptr descriptor)
{
    m_socket = new QTcpSocket(this);
    if (!m_socket->setSocketDescriptor(descriptor)) {
        m_services.log.note(m_peerText, QStringLiteral("cannot take the connection: ") + m_socket->errorString());
        ::close(int(descriptor));
        return false;
    }
    m_socket->setReadBufferSize(kSocketReadBuffer);
    // Disables Nagle's algorithm so small replies leave without waiting to be coalesced.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &ClientConnection::readable);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &ClientConnection::written);
    connect(m_socket, &QTcpSocket::disconnected, this, &ClientConnection::peerGone);
    m_session = std::make_unique<ClientSession>(m_services.handler, m_peer.budgetKey(),   // the throttle counts per address
                                                m_services.limits.maxReplyFrame);
    // The handshake and idle deadlines both count from acceptance.
    m_acceptedAt = m_lastInputAt = nowMs();
    arm();
    return true;
}

void ClientConnection::closeSoon(const QString &why)
{
    switch (m_phase) {
    // A call is running: the flag makes answered() close after writing its reply.
    case Phase::Handling:
        if (!why.isEmpty())
            m_services.log.note(m_peerText, why);
        m_closeAfterReply = true;
        return;
    case Phase::Receiving:
    // In Delaying, the held reply is never sent; the connection closes without it.
    case Phase::Delaying:
        closeWith(why, {});
        return;
    case Phase::Flushing:
        // The reply on its way still goes out; then the connection ends.
        if (!why.isEmpty())
            m_services.log.note(m_peerText, why);
        m_phase = Phase::Closing;
        m_socket->disconnectFromHost();
        arm();
        return;
    case Phase::Closing:
    case Phase::Closed:
        return;
    }
}

// Bytes that arrive during Handling, Delaying or Flushing stay in the socket buffer. written()
// picks them up when Receiving resumes.
void ClientConnection::readable()
{
    m_lastInputAt = nowMs();
    if (m_phase == Phase::Receiving)
        receive();
}

void ClientConnection::receive()
{
    const ConnectionLimits &limits = m_services.limits;
    // The frame size limit switches once the session reports the caller as authenticated.
    const qint64 max = m_authenticated ? limits.maxRequestFrame : limits.maxFrameBeforeLogin;
    // Taken before the read, so the frame time-out starts at the first byte of a new frame and not
    // at a later chunk.
    const bool between = m_frame.progress() == FrameAssembler::Progress::Nothing;
    switch (m_frame.readFrom(*m_socket, max)) {
    case FrameAssembler::Progress::Nothing:
        return;
    case FrameAssembler::Progress::Partial:
        if (between) {
            m_frameStartedAt = nowMs();
            arm();
        }
        return;
    case FrameAssembler::Progress::TooLarge:
        closeWith(QStringLiteral("request of %1 bytes refused%2")
                      .arg(m_frame.announcedLength())
                      .arg(m_authenticated ? QString() : QStringLiteral(" before login")),
                  QStringLiteral("İstek çok büyük: %1 bayt (en çok %2).").arg(m_frame.announcedLength()).arg(max));
        return;
    case FrameAssembler::Progress::Complete:
        dispatch(m_frame.takeBody());
        return;
    }
}

void ClientConnection::dispatch(QByteArray body)
{
    // From now on the handshake deadline no longer applies.
    m_firstFrameIn = true;
    m_phase = Phase::Handling;
    m_callRunning = true;
    // No deadline runs while the call is handled.
    m_timer.stop();
    ClientSession *session = m_session.get();
    // The session pointer and a copy of the abandoned flag go to the worker. The object stays
    // alive until answered() runs, because finish() defers while m_callRunning is set.
    m_services.pool.submit([this, session, abandoned = m_abandoned, body = std::move(body)](Storage *storage) {
        // Work for a client that has gone while its call waited is dropped.
        if (abandoned->load()) {
            // Even a dropped call posts an empty Outcome, so m_callRunning clears and a pending
            // finish() can complete.
            QMetaObject::invokeMethod(this, [this] { answered({}); }, Qt::QueuedConnection);
            return;
        }
        Outcome outcome;
        try {
            if (!storage)
                throw StorageError("database not available");
            ClientSession::Answer answer = session->handle(*storage, body);
            outcome.reply = std::move(answer.reply);
            outcome.close = answer.close;
            outcome.delayMs = answer.delayMs;
        } catch (const std::exception &e) {
            outcome.failure = QStringLiteral("call failed: ") + logExcerpt(QString::fromUtf8(e.what()));
            outcome.reply = ClientSession::errorReply(QStringLiteral("Sunucu hatası: istek işlenemedi."));
            outcome.close = true;
        }
        // Read on the worker after handle(), so a handshake's login is seen in the same Outcome.
        outcome.authenticated = session->authenticated();
        QMetaObject::invokeMethod(this, [this, outcome] { answered(outcome); }, Qt::QueuedConnection);
    });
}

void ClientConnection::answered(const Outcome &outcome)
{
    m_callRunning = false;
    if (!outcome.failure.isEmpty())
        m_services.log.note(m_peerText, outcome.failure);
    // The peer left or finish() ran during the call: the deferred teardown completes now.
    if (m_phase == Phase::Closed) {
        finish();
        return;
    }
    // The registry is told only on the transition into the authenticated state, not on every call.
    if (outcome.authenticated && !m_authenticated)
        m_services.registry.setAuthenticated(m_id);
    m_authenticated = outcome.authenticated;
    if (outcome.delayMs > 0) {
        // A late answer is never sent early: a connection that must end
        // meanwhile ends without it.
        if (m_closeAfterReply) {
            closeWith({}, {});
            return;
        }
        // The reply and its close flag wait in members until expire() sends them.
        m_phase = Phase::Delaying;
        m_delayedReply = outcome.reply;
        m_delayedClose = outcome.close;
        // Never early: a precise timer, not the coarse one of the deadlines.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.start(outcome.delayMs);
        return;
    }
    // Closes if the session asked to, or if closeSoon() arrived during Handling.
    send(outcome.reply, outcome.close || m_closeAfterReply);
}

void ClientConnection::send(const QByteArray &reply, bool close)
{
    // A socket that is no longer connected gets nothing written and is torn down.
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        finish();
        return;
    }
    writeFrame(reply);
    if (close) {
        m_phase = Phase::Closing;
        m_socket->disconnectFromHost();   // after what is written has left
        arm();
        return;
    }
    m_phase = Phase::Flushing;
    // When flush() has already handed everything over, the connection moves straight to Receiving.
    if (m_socket->bytesToWrite() == 0)
        written();
    else
        arm();
}

void ClientConnection::writeFrame(const QByteArray &body)
{
    // Header and body go to the socket apart: no joined copy of a large body.
    char header[4];
    // A 4-byte big-endian length precedes the body: a 300-byte body gets the header 00 00 01 2C.
    qToBigEndian<quint32>(quint32(body.size()), reinterpret_cast<uchar *>(header));
    m_socket->write(header, sizeof header);
    m_socket->write(body);
    m_socket->flush();   // what the kernel takes now, instead of a turn of the event loop later
    m_lastWriteAt = nowMs();
}

void ClientConnection::written()
{
    // Each write progress refreshes the stamp, so the write time-out measures a stall, not the
    // total transfer time.
    m_lastWriteAt = nowMs();
    if (m_phase != Phase::Flushing || m_socket->bytesToWrite() > 0)
        return;
    // Silence counts from here: the client may now send its next call.
    m_phase = Phase::Receiving;
    m_lastInputAt = m_lastWriteAt;
    arm();
    // Reads a frame that may already be waiting in the buffer.
    receive();   // a frame sent ahead may already wait in the buffer
}

// readable() moves m_lastInputAt without re-arming, so the timer can fire at a stale deadline. The
// checks then find nothing expired and fall through to arm().
void ClientConnection::expire()
{
    const ConnectionLimits &limits = m_services.limits;
    const qint64 now = nowMs();
    switch (m_phase) {
    case Phase::Receiving: {
        const bool inFrame = m_frame.progress() == FrameAssembler::Progress::Partial;
        // Checks run in a fixed order: handshake, then frame, then idle. The first that has passed
        // decides the message.
        if (!m_firstFrameIn && now >= m_acceptedAt + limits.handshakeTimeoutMs)
            closeWith(QStringLiteral("no handshake within %1 s, closed").arg(seconds(limits.handshakeTimeoutMs)),
                      QStringLiteral("El sıkışma %1 saniye içinde tamamlanmadı; bağlantı kapatıldı.")
                          .arg(seconds(limits.handshakeTimeoutMs)));
        else if (inFrame && now >= m_frameStartedAt + limits.frameTimeoutMs)
            closeWith(QStringLiteral("request not complete within %1 s, closed").arg(seconds(limits.frameTimeoutMs)),
                      QStringLiteral("İstek %1 saniye içinde tamamlanmadı; bağlantı kapatıldı.")
                          .arg(seconds(limits.frameTimeoutMs)));
        else if (now >= m_lastInputAt + limits.idleTimeoutMs && inFrame)
            closeWith(QStringLiteral("incomplete frame: silent for %1 s").arg(seconds(limits.idleTimeoutMs)),
                      QStringLiteral("Eksik çerçeve: %1 saniye boyunca veri gelmedi.").arg(seconds(limits.idleTimeoutMs)));
        else if (now >= m_lastInputAt + limits.idleTimeoutMs)
            closeWith(QStringLiteral("silent for %1 s, dropped").arg(seconds(limits.idleTimeoutMs)),
                      QStringLiteral("Bağlantı %1 saniye boş kaldı; kapatıldı.").arg(seconds(limits.idleTimeoutMs)));
        else
            arm();
        return;
    }
    case Phase::Delaying:
        // std::exchange frees the stored copy of the reply as it is sent.
        send(std::exchange(m_delayedReply, {}), m_delayedClose);
        return;
    case Phase::Flushing:
    case Phase::Closing:
        if (now < m_lastWriteAt + (m_phase == Phase::Flushing ? limits.writeTimeoutMs : kCloseTimeoutMs)) {
            arm();
            return;
        }
        // Only a stalled reply is logged; a slow close ends silently.
        if (m_phase == Phase::Flushing)
            m_services.log.note(m_peerText, QStringLiteral("reply not sent: no progress for %1 s")
                                                .arg(seconds(limits.writeTimeoutMs)));
        finish();
        return;
    case Phase::Handling:
    case Phase::Closed:
        return;
    }
}

// The deadline is the earliest one that applies. With a 10 s handshake limit, a 30 s idle limit
// and no input since acceptance at time 0, the timer is set for 10 s.
void ClientConnection::arm()
{
    const ConnectionLimits &limits = m_services.limits;
    qint64 deadline = 0;
    switch (m_phase) {
    case Phase::Receiving:
        deadline = m_lastInputAt + limits.idleTimeoutMs;
        if (!m_firstFrameIn)
            deadline = qMin(deadline, m_acceptedAt + limits.handshakeTimeoutMs);
        if (m_frame.progress() == FrameAssembler::Progress::Partial)
            deadline = qMin(deadline, m_frameStartedAt + limits.frameTimeoutMs);
        break;
    case Phase::Flushing:
        deadline = m_lastWriteAt + limits.writeTimeoutMs;
        break;
    case Phase::Closing:
        deadline = m_lastWriteAt + kCloseTimeoutMs;
        break;
    case Phase::Delaying:   // its timer runs already
        return;
    case Phase::Handling:
    case Phase::Closed:
        m_timer.stop();
        return;
    }
    m_timer.setTimerType(Qt::CoarseTimer);
    // The clamp makes a passed deadline fire at once and keeps the interval within QTimer's int
    // range.
    m_timer.start(int(std::clamp<qint64>(deadline - nowMs(), 0, INT_MAX)));
}

void ClientConnection::closeWith(const QString &why, const QString &reply)
{
    if (!why.isEmpty())
        m_services.log.note(m_peerText, why);
    // A second close still logs its reason but changes nothing else.
    if (m_phase == Phase::Closing || m_phase == Phase::Closed)
        return;
    m_phase = Phase::Closing;
    // The close time-out counts from now, whether or not an error reply is written.
    m_lastWriteAt = nowMs();
    if (!reply.isEmpty() && m_socket->state() == QAbstractSocket::ConnectedState)
        writeFrame(ClientSession::errorReply(reply));
    // disconnectFromHost lets already written bytes leave before the socket closes.
    m_socket->disconnectFromHost();
    arm();
}

void ClientConnection::peerGone()
{
    if (m_phase == Phase::Receiving && m_frame.progress() == FrameAssembler::Progress::Partial)
        m_services.log.note(m_peerText, QStringLiteral("incomplete frame: the client closed the connection"));
    // The socket is already gone, so only the call result is awaited, and answered() will call
    // finish().
    if (m_callRunning) {
        // The call goes on, or is dropped if it has not begun; the object
        // must live until its answer comes back.
        m_abandoned->store(true);
        m_phase = Phase::Closed;
        m_timer.stop();
        return;
    }
    finish();
}

void ClientConnection::finish()
{
    if (m_finished)
        return;
    // The socket is aborted now, but the release and finished signal wait for the answer, because
    // the worker still uses this object's session.
    if (m_callRunning) {
        m_abandoned->store(true);
        m_phase = Phase::Closed;
        m_timer.stop();
        m_socket->abort();
        return;
    }
    // The guard makes later finish() calls, including one from answered(), do nothing.
    m_finished = true;
    m_phase = Phase::Closed;
    m_timer.stop();
    m_socket->abort();
    m_services.registry.release(m_id);
    emit finished(m_id);
}

} // namespace ravel::server
