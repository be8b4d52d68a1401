#include "webhost.h"

#include "setupprogram.h"
#include "webpages.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>

namespace ravel::server {

namespace {

QHttpServerResponse htmlResponse(const QByteArray &body,
                                 QHttpServerResponse::StatusCode status = QHttpServerResponse::StatusCode::Ok)
{
    return QHttpServerResponse(QByteArrayLiteral("text/html; charset=utf-8"), body, status);
}

} // namespace

WebHost::WebHost(QObject *parent) : QObject(parent), m_http(std::make_unique<QHttpServer>())
{
    m_http->route(QStringLiteral("/"), [] { return htmlResponse(homePage()); });
    m_http->route(QStringLiteral("/formmailgonder.aspx"),
                  [](const QHttpServerRequest &request) { return htmlResponse(requestFormPage(request.query())); });
    m_http->route(QStringLiteral("/odemeportal.html"),
                  [](const QHttpServerRequest &request) { return htmlResponse(paymentPage(request.query())); });
    m_http->route(QStringLiteral("/exe/RavelOtoSetup.exe"), [] {
        QHttpServerResponse response(QByteArrayLiteral("application/octet-stream"), setupProgram());
        response.addHeader(QByteArrayLiteral("Content-Disposition"),
                           QByteArrayLiteral("attachment; filename=\"RavelOtoSetup.exe\""));
        return response;
    });
    m_http->route(QStringLiteral("/<arg>"), [](const QUrl &rest) {
        return htmlResponse(notFoundPage(QLatin1Char('/') + rest.path()), QHttpServerResponse::StatusCode::NotFound);
    });
}

WebHost::~WebHost() = default;

quint16 WebHost::listen(const QHostAddress &address, quint16 port)
{
    m_port = m_http->listen(address, port);
    m_error = m_port ? QString() : QStringLiteral("cannot listen on %1 port %2").arg(address.toString()).arg(port);
    return m_port;
}

} // namespace ravel::server
