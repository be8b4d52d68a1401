#pragma once
// The service connection: one TCP connection to the application server,
// opened with the Hello handshake and used for blocking call exchanges.
// A connection and its clones are each used by one thread at a time; the
// socket lives on the thread that opened it and needs no event loop there.

#include "frame.h"
#include "wiremessages.h"

#include <QMap>
#include <QString>
#include <memory>
#include <stdexcept>

class QTcpSocket;

namespace ravel {

// The transport failed: connect, handshake refusal, time-out, oversized or
// malformed frame, or the peer closed. Carries the transport's message.
class ConnectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The server answered a call with an error; carries the server's message.
class ServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ServiceConnection {
public:
    static constexpr int kDefaultConnectTimeoutMs = 5000;
    static constexpr int kDefaultReadTimeoutMs = 60000;

    ServiceConnection();
    ~ServiceConnection();
    ServiceConnection(const ServiceConnection &) = delete;
    ServiceConnection &operator=(const ServiceConnection &) = delete;

    QString ConnectionName() const { return m_connectionName; }
    QString DriverName() const { return m_driverName; }
    bool LoginPrompt() const { return m_loginPrompt; }

    // "CommunicationProtocol", "HostName", "Port", "DatasnapContext",
    // "Filters", "DSProxyPort". Changes take effect at the next Open().
    QMap<QString, QString> &Params() { return m_params; }
    const QMap<QString, QString> &Params() const { return m_params; }
    QString hostName() const { return m_params.value(QStringLiteral("HostName")); }
    void setHostName(const QString &host) { m_params[QStringLiteral("HostName")] = host; }
    quint16 port() const { return quint16(m_params.value(QStringLiteral("Port")).toUInt()); }
    void setPort(quint16 port) { m_params[QStringLiteral("Port")] = QString::number(port); }

    int connectTimeoutMs() const { return m_connectTimeoutMs; }
    void setConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }
    int readTimeoutMs() const { return m_readTimeoutMs; }
    void setReadTimeoutMs(int ms) { m_readTimeoutMs = ms; }
    qint64 maxFrameSize() const { return m_maxFrame; }
    void setMaxFrameSize(qint64 bytes) { m_maxFrame = bytes; }

    // Authentication properties sent in the Hello once a user has logged in.
    void setAuthentication(const QString &machineId, const QString &user, const QString &password);
    QString machineId() const { return m_machineId; }
    QString userName() const { return m_user; }
    QString password() const { return m_password; }

    // A new, closed connection with the same settings, run-time host and
    // authentication properties.
    std::unique_ptr<ServiceConnection> Clone() const;

    // TCP connect and handshake; throws ConnectionError with the transport's
    // message or the server's refusal and leaves the connection closed.
    void Open();
    void Close();
    bool Connected() const;

    // Sends one call and waits for its reply. Throws ServiceError with the
    // server's message on an error reply, ConnectionError when the transport
    // fails (the connection is then closed).
    Reply Exchange(const CallRequest &request);

private:
    Reply roundTrip(const QByteArray &body);
    [[noreturn]] void fail(const QString &message);

    QString m_connectionName = QStringLiteral("DataSnapCONNECTION");
    QString m_driverName = QStringLiteral("DataSnap");
    bool m_loginPrompt = false;
    QMap<QString, QString> m_params;
    int m_connectTimeoutMs = kDefaultConnectTimeoutMs;
    int m_readTimeoutMs = kDefaultReadTimeoutMs;
    qint64 m_maxFrame = kDefaultMaxFrame;
    QString m_machineId;
    QString m_user;
    QString m_password;
    std::unique_ptr<QTcpSocket> m_socket;
};

} // namespace ravel
