#pragma once
// The firm's web host and the maker's download host of the demo, served
// by ravel-appserver on a second port (--web-port); its pages and forms are
// those of WebSite (website.h). The HTTP limits are those of HttpServer and
// HttpConnection. Lives on the thread that creates it (the main thread's
// event loop), where the actions of its forms run too.

#include "httpconnection.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <memory>

namespace ravel::server {

class HttpServer;
class WebActions;
class WebSite;

class WebHost : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultMaxConnections = 256;

    // maxConnections: connections served at once; more are refused.
    explicit WebHost(int maxConnections = kDefaultMaxConnections, QObject *parent = nullptr);
    ~WebHost() override;

    // What the forms do to the books; without it the forms are not taken.
    // Not owned; must outlive the host.
    void setActions(WebActions *actions);
    // The script served at /exe/RavelOtoSetup.exe (setupProgram()).
    void setSetupProgram(const QByteArray &program);
    void setMaxConnections(int connections);
    void setLimits(const HttpLimits &limits);

    // port 0 picks a free port. Returns the port listened on, 0 on failure
    // (errorString() says why).
    quint16 listen(const QHostAddress &address, quint16 port);
    quint16 serverPort() const { return m_port; }
    QString errorString() const { return m_error; }
    int connectionCount() const;

private:
    std::unique_ptr<WebSite> m_site;
    std::unique_ptr<HttpServer> m_http;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace ravel::server
