#pragma once
// A client that speaks frames by hand, for what a well-behaved client never
// sends: broken or oversized frames, frames in pieces, no handshake.

#include "appserverprocess.h"
#include "service/frame.h"
#include "service/wiremessages.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace ravel::test {

// A call to a method of TServerMethods1, to encode and send by hand.
inline CallRequest callOf(const QString &method, const QList<WireValue> &params)
{
    CallRequest c;
    c.commandText = QString::fromLatin1(kCommandPrefix) + method;
    c.params = params;
    return c;
}

// The handshake with the login the server printed for the machine.
inline Hello helloOf(const AppServerProcess &server, const QString &machine)
{
    const AppServerProcess::Login login = server.login(machine);
    return Hello{kProtocolVersion, login.machine, login.user, login.password};
}

class RawClient {
public:
    bool connectTo(quint16 port)
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        return m_socket.waitForConnected(5000);
    }
    void sendBytes(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(5000);
    }
    void sendFrame(const QByteArray &body) { sendBytes(frameOf(body)); }
    void hello(const Hello &hello = Hello()) { sendFrame(encodeHello(hello)); }
    // The next reply, or nothing when the server closed without one.
    std::optional<Reply> reply(int timeoutMs = 10000)
    {
        QString error;
        const auto body = readFrame(m_socket, kDefaultMaxFrame, timeoutMs, &error);
        if (!body)
            return std::nullopt;
        return decodeReply(*body);
    }
    bool closedByServer(int timeoutMs)
    {
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            return true;
        QDeadlineTimer deadline(timeoutMs);
        while (m_socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
            m_socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            m_socket.readAll();
        }
        return m_socket.state() != QAbstractSocket::ConnectedState;
    }
    QTcpSocket &socket() { return m_socket; }

private:
    QTcpSocket m_socket;
};

} // namespace ravel::test
