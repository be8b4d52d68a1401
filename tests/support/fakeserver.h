#pragma once
// A scriptable stand-in for the application server for fault cases. It
// listens on 127.0.0.1 (a free port) on its own thread and speaks the real
// wire protocol: Hello first, then one reply per call, each answer taken
// from a per-method script. Everything it receives is recorded.

#include "service/wiremessages.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <memory>

class QObject;
class QThread;
class QTcpServer;

namespace ravel {

class ServiceConnection;

namespace test {

class FakeServer {
public:
    // One scripted answer to a call.
    struct Answer {
        enum class Kind { Frame, CloseMidCall, Silent };
        Kind kind = Kind::Frame;
        QByteArray body;   // the frame body sent back (encoded once, here)

        static Answer reply(const WireValue &result, const QList<WireValue> &outs = {});
        static Answer serverError(const QString &message);
        // A byte stream whose announced size (the out parameter) may differ
        // from the bytes actually sent.
        static Answer stream(const QByteArray &bytes, qint64 announcedSize);
        static Answer malformed(const QByteArray &garbage = QByteArrayLiteral("\xff\xfe not cbor"));
        static Answer closeMidCall();
        static Answer silent();   // never answers
    };

    struct Request {
        int connection = 0;   // 1-based number of the accepted connection
        QString commandType;
        QString commandText;
        QString method;       // commandText without "TServerMethods1."
        QList<WireValue> params;
    };

    FakeServer();
    ~FakeServer();
    FakeServer(const FakeServer &) = delete;
    FakeServer &operator=(const FakeServer &) = delete;

    quint16 port() const { return m_port; }
    // Points a connection at this server.
    void configure(ServiceConnection &connection) const;

    // The first n connections are dropped as soon as they are accepted.
    void closeFirstConnections(int n);
    // Every Hello is answered with this error (empty: accepted).
    void rejectHello(const QString &message);
    // Answers for a method, used in turn; the last one repeats. A method
    // without a script gets a server error naming it.
    void script(const QString &method, const QList<Answer> &answers);

    int connectionCount() const;
    QList<Hello> hellos() const;
    QList<Request> requests() const;
    QList<Request> requestsFor(const QString &method) const;

    // A port on 127.0.0.1 where nothing listens (connections are refused).
    static quint16 unusedPort();

private:
    struct Peer;
    void accept();
    void receive(const std::shared_ptr<Peer> &peer);
    void handleHello(Peer &peer, const QByteArray &body);
    void handleCall(Peer &peer, const QByteArray &body);
    Answer nextAnswer(const QString &method);

    std::unique_ptr<QThread> m_thread;
    QObject *m_context = nullptr;   // lives on m_thread
    QTcpServer *m_server = nullptr; // child of m_context
    quint16 m_port = 0;

    mutable QMutex m_mutex;
    int m_connections = 0;
    int m_closeFirst = 0;
    QString m_helloError;
    QHash<QString, QList<Answer>> m_scripts;
    QList<Hello> m_hellos;
    QList<Request> m_requests;
};

} // namespace test
} // namespace ravel
