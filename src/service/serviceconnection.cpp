/*
 * Keeps one blocking TCP link to the server. The constructor seeds the default parameters. Open
 * checks the port, connects within the connect timeout and sends the Hello handshake. Exchange
 * then sends encoded calls through roundTrip. Every transport failure passes through fail, which
 * drops the socket before throwing ConnectionError, so a connection that threw one is left closed.
 */
#include "serviceconnection.h"

#include <QTcpSocket>

namespace ravel {

ServiceConnection::ServiceConnection()
{
    // Of these, Open reads only Port and HostName; the rest are kept for callers through Params().
    m_params = {
        {QStringLiteral("CommunicationProtocol"), QStringLiteral("tcp/ip")},
        {QStringLiteral("HostName"), QStringLiteral("localhost")},
        {QStringLiteral("Port"), QStringLiteral("9090")},
        {QStringLiteral("DatasnapContext"), QStringLiteral("datasnap/")},
        {QStringLiteral("Filters"), QStringLiteral("{}")},
        {QStringLiteral("DSProxyPort"), QStringLiteral("8090")},
    };
}

ServiceConnection::~ServiceConnection() = default;

void ServiceConnection::setAuthentication(const QString &machineId, const QString &user,
                                          const QString &password)
{
    m_machineId = machineId;
    m_user = user;
    m_password = password;
}

std::unique_ptr<ServiceConnection> ServiceConnection::Clone() const
{
    // No socket is copied, so the clone starts closed even when this connection is open.
    auto clone = std::make_unique<ServiceConnection>();
    clone->m_connectionName = m_connectionName;
    clone->m_driverName = m_driverName;
    clone->m_loginPrompt = m_loginPrompt;
    clone->m_params = m_params;
    clone->m_connectTimeoutMs = m_connectTimeoutMs;
    clone->m_readTimeoutMs = m_readTimeoutMs;
    clone->m_maxFrame = m_maxFrame;
    clone->setAuthentication(m_machineId, m_user, m_password);
    return clone;
}

void ServiceConnection::Open()
{
    // Dropping any earlier socket first means a reopen starts fresh and an invalid port still
    // leaves the connection closed.
    Close();
    bool portOk = false;
    // For example "9090" passes, while "0", "70000" or "abc" throw before any socket is made.
    const uint portValue = m_params.value(QStringLiteral("Port")).toUInt(&portOk);
    if (!portOk || portValue == 0 || portValue > 65535)
        throw ConnectionError(QStringLiteral("Invalid port \"%1\"")
                                  .arg(m_params.value(QStringLiteral("Port"))).toStdString());

    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(hostName(), quint16(portValue));
    // waitForConnected blocks, which is why no event loop is needed on the opening thread.
    if (!m_socket->waitForConnected(m_connectTimeoutMs))
        fail(m_socket->errorString());
    // Calls are small request/answer pairs; do not let Nagle hold them back.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    Hello hello;
    hello.machineId = m_machineId;
    hello.user = m_user;
    hello.password = m_password;
    // A transport failure inside roundTrip has already closed the socket. A refused Hello returns
    // normally, so it is closed here before throwing.
    const Reply answer = roundTrip(encodeHello(hello));
    if (!answer.ok) {
        Close();
        throw ConnectionError(answer.error.toStdString());
    }
}

void ServiceConnection::Close()
{
    if (!m_socket)
        return;
    // abort discards unsent data at once instead of waiting for it to be written.
    m_socket->abort();
    m_socket.reset();
}

bool ServiceConnection::Connected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

Reply ServiceConnection::Exchange(const CallRequest &request)
{
    // Calling on a closed connection throws ConnectionError; Close inside fail is then a no-op.
    if (!Connected())
        fail(QStringLiteral("The connection is not open"));
    Reply reply = roundTrip(encodeCall(request));
    // An error reply leaves the connection open, because the transport itself worked.
    if (!reply.ok)
        throw ServiceError(reply.error.toStdString());
    return reply;
}

Reply ServiceConnection::roundTrip(const QByteArray &body)
{
    QString error;
    // One frame out and one frame in, both bounded by the read timeout; m_maxFrame caps the size
    // accepted for the answer.
    if (!writeFrame(*m_socket, body, m_readTimeoutMs, &error))
        fail(error);
    std::optional<QByteArray> answer = readFrame(*m_socket, m_maxFrame, m_readTimeoutMs, &error);
    if (!answer)
        fail(error);
    try {
        return decodeReply(std::move(*answer));
    } catch (const ProtocolError &e) {
        fail(QStringLiteral("Malformed reply from the server: %1").arg(QString::fromUtf8(e.what())));
    }
}

void ServiceConnection::fail(const QString &message)
{
    Close();
    throw ConnectionError(message.toStdString());
}

} // namespace ravel
