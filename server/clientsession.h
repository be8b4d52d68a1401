#pragma once
// The protocol state of one client connection, apart from its socket: the
// handshake, the authenticated user and the dispatch of calls. Each frame
// body in gives one reply body out, and tells whether to close afterwards.

#include "methoddispatcher.h"
#include "storage.h"

#include <QByteArray>
#include <optional>

namespace ravel::server {

class ClientSession {
public:
    ClientSession(Storage &storage, const MethodDispatcher &dispatcher);

    struct Answer {
        QByteArray reply;    // encoded Reply
        bool close = false;  // end the connection after sending it
    };

    Answer handle(const QByteArray &body);

    // The reply for a frame that could not be read at all (oversized).
    static QByteArray errorReply(const QString &message);

    bool greeted() const { return m_greeted; }
    bool authenticated() const { return m_user.has_value(); }

private:
    Answer greet(const QByteArray &body);
    std::optional<TSonucBilgisi> authenticate(const Hello &hello, QString *error);

    Storage &m_storage;
    const MethodDispatcher &m_dispatcher;
    bool m_greeted = false;
    std::optional<TSonucBilgisi> m_user;
};

} // namespace ravel::server
