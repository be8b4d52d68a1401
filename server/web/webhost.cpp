#include "webhost.h"

#include "httpserver.h"
#include "setupprogram.h"
#include "webpages.h"

#include <QHash>

namespace ravel::server {

namespace {

HttpResponse html(const QByteArray &body, int status = 200)
{
    HttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

HttpResponse setupDownload()
{
    HttpResponse r;
    r.contentType = QByteArrayLiteral("application/octet-stream");
    r.headers.append({QByteArrayLiteral("Content-Disposition"), QByteArrayLiteral("attachment; filename=\"RavelOtoSetup.exe\"")});
    r.body = setupProgram();
    return r;
}

HttpResponse methodNotAllowed()
{
    HttpResponse r = errorResponse(405);
    r.headers.append({QByteArrayLiteral("Allow"), QByteArrayLiteral("GET, HEAD")});
    return r;
}

using Page = HttpResponse (*)(const QUrlQuery &);

const QHash<QString, Page> &pages()
{
    static const QHash<QString, Page> table{
        {QStringLiteral("/"), [](const QUrlQuery &) { return html(homePage()); }},
        {QStringLiteral("/formmailgonder.aspx"), [](const QUrlQuery &q) { return html(requestFormPage(q)); }},
        {QStringLiteral("/odemeportal.html"), [](const QUrlQuery &q) { return html(paymentPage(q)); }},
        {QStringLiteral("/exe/RavelOtoSetup.exe"), [](const QUrlQuery &) { return setupDownload(); }},
    };
    return table;
}

} // namespace

HttpResponse webPageResponse(const HttpRequest &request)
{
    const bool readOnly = request.method == "GET" || request.method == "HEAD";
    if (!request.hasPath)
        return readOnly ? errorResponse(400) : methodNotAllowed();
    const Page page = pages().value(request.path);
    if (!page)
        return html(notFoundPage(request.path), 404);
    return readOnly ? page(request.query) : methodNotAllowed();
}

WebHost::WebHost(int maxConnections, QObject *parent)
    : QObject(parent), m_http(std::make_unique<HttpServer>(webPageResponse))
{
    setMaxConnections(maxConnections);
}

WebHost::~WebHost() = default;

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
    m_port = m_http->listen(address, port) ? m_http->serverPort() : 0;
    m_error = m_port ? QString()
                     : QStringLiteral("cannot listen on %1 port %2: %3").arg(address.toString()).arg(port)
                           .arg(m_http->errorString());
    return m_port;
}

} // namespace ravel::server
