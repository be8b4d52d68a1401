#pragma once
// The firm's web host and the maker's download host of the demo, served
// by ravel-appserver on a second port (--web-port):
//   GET /                      home page
//   GET /formmailgonder.aspx   request form page; shows carino, kullanici, id
//   GET /odemeportal.html      payment page; shows carino, sube, firmasi, bakiye
//   GET /exe/RavelOtoSetup.exe the setup program (a POSIX shell script)
// Lives on the thread that creates it (the main thread's event loop).

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <memory>

class QHttpServer;

namespace ravel::server {

class WebHost : public QObject {
    Q_OBJECT
public:
    explicit WebHost(QObject *parent = nullptr);
    ~WebHost() override;

    // port 0 picks a free port. Returns the port listened on, 0 on failure
    // (errorString() says why).
    quint16 listen(const QHostAddress &address, quint16 port);
    quint16 serverPort() const { return m_port; }
    QString errorString() const { return m_error; }

private:
    std::unique_ptr<QHttpServer> m_http;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace ravel::server
