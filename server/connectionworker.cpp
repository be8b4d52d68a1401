/*
 * Serves one client connection using blocking socket waits. run() takes over the socket and opens
 * its own storage. It then loops: wait for a 4-byte big-endian length header, refuse lengths above
 * the limit, read the frame, let the ClientSession answer it, and write the reply. Each failure
 * (storage, idle timeout, oversized or incomplete frame, an exception from the session, a failed
 * write) is logged with the peer address. The connection then ends through closeWith, which sends
 * a last error reply when a message is given and the socket is still connected.
 */
#include "connectionworker.h"

#include "clientsession.h"
#include "service/frame.h"

#include <QDebug>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

namespace ravel::server {

namespace {

constexpr int kHeaderSize = 4;

enum class Wait { Ready, Idle, Closed };

// Waits until a whole frame header has arrived.
Wait waitForHeader(QTcpSocket &socket, int idleTimeoutMs)
{
    // Loops because waitForReadyRead may return with fewer than four bytes buffered; nothing is
    // consumed here.
    while (socket.bytesAvailable() < kHeaderSize) {
        if (socket.state() != QAbstractSocket::ConnectedState)
            return Wait::Closed;
        // A timeout while still connected counts as idle, and any other failure counts as closed.
        if (!socket.waitForReadyRead(idleTimeoutMs))
            return socket.state() == QAbstractSocket::ConnectedState
                           && socket.error() == QAbstractSocket::SocketTimeoutError
                       ? Wait::Idle
                       : Wait::Closed;
    }
    return Wait::Ready;
}

quint32 peekLength(QTcpSocket &socket)
{
    uchar header[kHeaderSize];
    // peek leaves the header in the buffer, so the whole frame is still there when it is read.
    socket.peek(reinterpret_cast<char *>(header), kHeaderSize);
    // Big-endian: header bytes 00 00 01 00 give a length of 256.
    return qFromBigEndian<quint32>(header);
}

// One line on stderr per connection that ends in an error.
void logConnectionError(const QTcpSocket &socket, const QString &what)
{
    QHostAddress peer = socket.peerAddress();
    bool mapped = false;
    const quint32 ipv4 = peer.toIPv4Address(&mapped);   // "::ffff:1.2.3.4" reads better as 1.2.3.4
    if (mapped)
        peer = QHostAddress(ipv4);
    qWarning().noquote() << QStringLiteral("connection %1:%2: %3").arg(peer.toString()).arg(socket.peerPort()).arg(what);
}

// Sends a last error reply when the peer still listens, then closes.
void closeWith(QTcpSocket &socket, const QString &message, int writeTimeoutMs)
{
    if (socket.state() == QAbstractSocket::ConnectedState && !message.isEmpty()) {
        QString ignored;
        // The write is capped at 5 s so a slow peer cannot hold up the close, and its error is
        // ignored because the connection ends anyway.
        writeFrame(socket, ClientSession::errorReply(message), qMin(writeTimeoutMs, 5000), &ignored);
    }
    socket.disconnectFromHost();
    // Waits up to 1 s for an orderly disconnect, then aborts so the socket is released in every
    // case.
    if (socket.state() != QAbstractSocket::UnconnectedState && !socket.waitForDisconnected(1000))
        socket.abort();
}

} // namespace

ConnectionWorker::ConnectionWorker(qintptr socketDescriptor, StorageProvider &storage,
                                   const MethodDispatcher &dispatcher, const ConnectionLimits &limits)
    : m_descriptor(socketDescriptor), m_storage(storage), m_dispatcher(dispatcher), m_limits(limits)
{
}

void ConnectionWorker::run()
{
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(m_descriptor)) {
        qWarning().noquote() << "cannot take the connection:" << socket.errorString();
        return;
    }
    // Disables Nagle's algorithm so that small replies leave at once.
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);

    // Each connection opens its own storage, and a failure to open it is reported to the client
    // before closing.
    std::unique_ptr<Storage> storage;
    try {
        storage = m_storage.open();
    } catch (const StorageError &e) {
        logConnectionError(socket, QStringLiteral("storage: ") + QString::fromUtf8(e.what()));
        closeWith(socket, QStringLiteral("Sunucu hatası: veritabanına bağlanılamadı."), m_limits.writeTimeoutMs);
        return;
    }
    ClientSession session(*storage, m_dispatcher, socket.peerAddress().toString());

    for (;;) {
        switch (waitForHeader(socket, m_limits.idleTimeoutMs)) {
        case Wait::Closed:
            return;
        case Wait::Idle:
            // The idle timeout is kept in milliseconds and printed in seconds: 30000 gives 30.
            logConnectionError(socket, QStringLiteral("silent for %1 s, dropped").arg(m_limits.idleTimeoutMs / 1000.0));
            closeWith(socket, QStringLiteral("Bağlantı %1 saniye boş kaldı; kapatıldı.")
                                  .arg(m_limits.idleTimeoutMs / 1000.0), m_limits.writeTimeoutMs);
            return;
        case Wait::Ready:
            break;
        }
        const quint32 length = peekLength(socket);
        // Checked from the peeked header before the body is read, so an oversized request is
        // refused without buffering it.
        if (qint64(length) > m_limits.maxRequestFrame) {
            logConnectionError(socket, QStringLiteral("request of %1 bytes refused").arg(length));
            closeWith(socket, QStringLiteral("İstek çok büyük: %1 bayt (en çok %2).")
                                  .arg(length).arg(m_limits.maxRequestFrame), m_limits.writeTimeoutMs);
            return;
        }
        QString error;
        const std::optional<QByteArray> body =
            readFrame(socket, m_limits.maxRequestFrame, m_limits.idleTimeoutMs, &error);
        if (!body) {
            logConnectionError(socket, QStringLiteral("incomplete frame: ") + error);
            closeWith(socket, QStringLiteral("Eksik çerçeve: ") + error, m_limits.writeTimeoutMs);
            return;
        }
        ClientSession::Answer answer;
        try {
            // Any exception escaping the session ends only this connection, with a generic error
            // sent to the client.
            answer = session.handle(*body);
        } catch (const std::exception &e) {
            logConnectionError(socket, QStringLiteral("call failed: ") + QString::fromUtf8(e.what()));
            closeWith(socket, QStringLiteral("Sunucu hatası: istek işlenemedi."), m_limits.writeTimeoutMs);
            return;
        }
        QThread::msleep(ulong(answer.delayMs));   // until the event-driven layer sends late replies
        const bool sent = writeFrame(socket, answer.reply, m_limits.writeTimeoutMs, &error);
        if (!sent)
            logConnectionError(socket, QStringLiteral("reply not sent: ") + error);
        // After a failed write the close sends no further message, since the empty text skips the
        // last reply.
        if (!sent || answer.close) {
            closeWith(socket, {}, m_limits.writeTimeoutMs);
            return;
        }
    }
}

} // namespace ravel::server
