#pragma once
// The protocol state of one client connection, apart from its socket: the
// handshake, the authenticated user and the dispatch of calls. Each frame
// body in gives one reply body out, and tells whether to close afterwards.

#include "callhandler.h"
#include "server/storage/storage.h"
#include "service/frame.h"

#include <QByteArray>
#include <optional>

namespace ravel::server {

class ClientSession {
public:
    // peer: the client's address without its port (an IPv6 /64 network), for
    // the login throttle. A reply body above maxReply is not sent: the
    // caller gets an error reply naming the limit instead.
    ClientSession(const CallHandler &handler, const QString &peer = {}, qint64 maxReply = kDefaultMaxFrame);

    struct Answer {
        QByteArray reply;    // encoded Reply
        bool close = false;  // end the connection after sending it
        int delayMs = 0;
    };

    // storage: the one of the thread that runs this call; a connection's
    // calls may run on different worker threads, one at a time.
    Answer handle(Storage &storage, const QByteArray &body);

    // The reply for a frame that could not be read at all (oversized).
    static QByteArray errorReply(const QString &message);
    // What a caller reads instead of a reply of `bytes` above `limit`.
    static QString replyTooLargeMessage(qint64 bytes, qint64 limit);

    bool greeted() const { return m_greeted; }
    bool authenticated() const { return m_user.has_value(); }

private:
    Answer greet(const QByteArray &body);
    // Checks the handshake's credentials against the machine's registration;
    // false when they do not match. Throws StorageError.
    bool authenticate(const Hello &hello);

    Storage *m_storage = nullptr;   // the running call's
    const CallHandler &m_handler;
    const QString m_peer;
    const qint64 m_maxReply;
    bool m_greeted = false;
    std::optional<TSonucBilgisi> m_user;
    QString m_verifiedMachine;
};

} // namespace ravel::server
