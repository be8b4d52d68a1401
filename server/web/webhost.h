#pragma once
// The firm's web host and the maker's download host of the demo, served
// by ravel-appserver on a second port (--web-port):
//   GET /                      home page
//   GET /formmailgonder.aspx   request form page; shows carino, kullanici, id
//   GET /odemeportal.html      payment page; shows carino, sube, firmasi, bakiye
//   GET /exe/RavelOtoSetup.exe the setup program (a POSIX shell script)
// HEAD is served as GET without the body; any other method gets 405. The
// HTTP limits are those of HttpServer and HttpConnection.
// Lives on the thread that creates it (the main thread's event loop).

#include "httpconnection.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <memory>

namespace ravel::server {

class HttpServer;

// The pages as answers to requests, without the HTTP plumbing.
HttpResponse webPageResponse(const HttpRequest &request);

class WebHost : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultMaxConnections = 256;

    // maxConnections: connections served at once; more are refused.
    explicit WebHost(int maxConnections = kDefaultMaxConnections, QObject *parent = nullptr);
    ~WebHost() override;

    void setMaxConnections(int connections);
    void setLimits(const HttpLimits &limits);

    // port 0 picks a free port. Returns the port listened on, 0 on failure
    // (errorString() says why).
    quint16 listen(const QHostAddress &address, quint16 port);
    quint16 serverPort() const { return m_port; }
    QString errorString() const { return m_error; }
    int connectionCount() const;

private:
    std::unique_ptr<HttpServer> m_http;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace ravel::server
