#pragma once
// The HTTP/1.1 messages of the demo web host: reading a request head
// strictly (anything doubtful is an error status, never a guess) and
// writing a response.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <optional>

namespace ravel::server {

struct HttpRequest {
    QByteArray method;            // as sent; methods are case-sensitive
    bool hasPath = false;         // false for "*" and host:port targets
    QString path;                 // decoded
    QUrlQuery query;
    QByteArray rawQuery;          // as sent, still percent-encoded
    QByteArray contentType;       // media type, lower case, without parameters
    bool http10 = false;          // HTTP/1.0 rather than HTTP/1.1
    qint64 contentLength = 0;
    bool chunked = false;         // a Transfer-Encoding was given
    bool keepAlive = true;        // what the client asked for
    QByteArray body;              // contentLength bytes, within the body limit
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = QByteArrayLiteral("text/html; charset=utf-8");
    QList<QPair<QByteArray, QByteArray>> headers;   // beyond type, length, date and connection
    QByteArray body;
};

// The head of a request (request line and header fields, without the empty
// line that ends it), or the error status to answer with.
struct ParsedHead {
    std::optional<HttpRequest> request;
    int errorStatus = 0;          // 400, 505 ...
};
ParsedHead parseRequestHead(const QByteArray &head);

// A short plain-text response for an error status.
HttpResponse errorResponse(int status);

// Status line, header fields and (unless withBody is false, as for HEAD)
// the body; "Connection: close" when the connection ends after it.
QByteArray serializeResponse(const HttpResponse &response, bool withBody, bool close);

QByteArray reasonPhrase(int status);

} // namespace ravel::server
