/*
 * Connects a WebSite to an HttpServer: each request the server parses goes through its handler to
 * WebSite::respond, and the host's setters forward to one or the other. listen() stores the port
 * and an error text for serverPort() and errorString().
 */
#include "webhost.h"

#include "httpserver.h"
#include "website.h"

namespace ravel::server {

// m_site is declared before m_http, so the site exists before the handler that uses it can run,
// and it is destroyed after the server.
WebHost::WebHost(int maxConnections, QObject *parent)
    : QObject(parent), m_site(std::make_unique<WebSite>()),
      m_http(std::make_unique<HttpServer>([this](const HttpRequest &request) { return m_site->respond(request); }))
{
    setMaxConnections(maxConnections);
}

WebHost::~WebHost() = default;

void WebHost::setSetupProgram(const QByteArray &program)
{
    m_site->setSetupProgram(program);
}

void WebHost::setActions(WebActions *actions)
{
    m_site->setActions(actions);
}

void WebHost::setMaxConnections(int connections)
{
    m_http->setMaxConnections(connections);
}

void WebHost::setLimits(const HttpLimits &limits)
{
    m_http->setLimits(limits);
}

int WebHost::connectionCount() const
{
    return m_http->connectionCount();
}

quint16 WebHost::listen(const QHostAddress &address, quint16 port)
{
    // On failure the port is 0 and the message names the address, the port and the server's own
    // error.
    m_port = m_http->listen(address, port) ? m_http->serverPort() : 0;
    m_error = m_port ? QString()
                     : QStringLiteral("cannot listen on %1 port %2: %3").arg(address.toString()).arg(port)
                           .arg(m_http->errorString());
    return m_port;
}

} // namespace ravel::server
