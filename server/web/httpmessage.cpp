/*
 * Parses the head of an HTTP/1.x request into an HttpRequest and renders responses back to bytes.
 * parseRequestHead splits the head into lines and checks the request line: method token, target
 * and version. It then reads each header field, acting only on Host, Content-Length, Content-Type,
 * Transfer-Encoding and Connection. Any doubt becomes an error status in ParsedHead instead of a
 * request. errorResponse and serializeResponse both take their wording from reasonPhrase, so the
 * status line and the error body name a status the same way.
 */
#include "httpmessage.h"

#include <QDateTime>
#include <QLocale>
#include <QUrl>

namespace ravel::server {

namespace {

// More header lines than this after the request line are answered with 431 rather than 400.
constexpr int kMaxHeaderFields = 100;

bool isTokenChar(char c)
{
    // Letters, digits and this punctuation are the only token characters; the c != 0 test keeps a
    // NUL byte out.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
           || (c != 0 && QByteArrayView("!#$%&'*+-.^_`|~").contains(c));
}

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

bool hasControlChar(QByteArrayView text, bool tabAllowed)
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // DEL and every byte below 0x20 count as control characters, except a tab where the caller
        // allows it: header values allow it, targets do not.
        if ((u < 0x20 && !(tabAllowed && u == '\t')) || u == 0x7F)
            return true;
    }
    return false;
}

ParsedHead failed(int status)
{
    return {std::nullopt, status};
}

// "HTTP/1.1" and "HTTP/1.0" are served; another well-formed version is 505.
int checkVersion(QByteArrayView version, bool *http10)
{
    if (version == "HTTP/1.1")
        return 0;
    if (version == "HTTP/1.0") {
        *http10 = true;
        return 0;
    }
    // Reached only for versions other than 1.1 and 1.0. "HTTP/2.0" is well formed and gets 505,
    // while "HTTP/2" or "http/1.1" gets 400, because the prefix test is case-sensitive.
    const auto digit = [&](int i) { return version.at(i) >= '0' && version.at(i) <= '9'; };
    const bool wellFormed =
        version.size() == 8 && version.startsWith("HTTP/") && version.at(6) == '.' && digit(5) && digit(7);
    return wellFormed ? 505 : 400;
}

// Origin form ("/path?query") or absolute form ("http://host/path?query");
// other forms ("*", "host:port") carry no path.
bool readTarget(const QByteArray &target, HttpRequest *request)
{
    if (target.isEmpty() || hasControlChar(target, false))
        return false;
    QByteArray pathAndQuery;
    if (target.startsWith('/')) {
        pathAndQuery = target;
    } else {
        const qsizetype scheme = target.indexOf("://");
        const QByteArray lower = target.left(scheme).toLower();
        // A target that is neither origin form nor http(s) absolute form is accepted but leaves
        // hasPath false, so "*" and "host:443" pass the head check without a path.
        if (scheme < 0 || (lower != "http" && lower != "https"))
            return true;
        const qsizetype slash = target.indexOf('/', scheme + 3);
        pathAndQuery = slash < 0 ? QByteArrayLiteral("/") : target.mid(slash);
    }
    // Prefixing a fixed origin lets QUrl split the path from the query; TolerantMode accepts stray
    // characters instead of failing on them.
    const QUrl url(QStringLiteral("http://localhost") + QString::fromUtf8(pathAndQuery), QUrl::TolerantMode);
    if (!url.isValid())
        return false;
    request->hasPath = true;
    request->path = url.path(QUrl::FullyDecoded);
    request->query = QUrlQuery(url);
    const qsizetype mark = pathAndQuery.indexOf('?');
    // rawQuery keeps the bytes as sent, without any fragment, for callers that read the query
    // leniently.
    if (mark >= 0)
        request->rawQuery = pathAndQuery.mid(mark + 1).split('#').first();
    return true;
}

} // namespace

ParsedHead parseRequestHead(const QByteArray &head)
{
    QList<QByteArrayView> lines;
    for (qsizetype from = 0;;) {
        const qsizetype end = head.indexOf("\r\n", from);
        lines.append(QByteArrayView(head).sliced(from, (end < 0 ? head.size() : end) - from));
        if (end < 0)
            break;
        from = end + 2;
    }
    if (lines.size() - 1 > kMaxHeaderFields)
        return failed(431);

    HttpRequest request;
    // The request line needs exactly two single blanks: "GET  / HTTP/1.1" splits into four parts
    // and gets 400.
    const QList<QByteArray> parts = lines.first().toByteArray().split(' ');
    if (parts.size() != 3 || !isToken(parts.at(0)))
        return failed(400);
    request.method = parts.at(0);
    // checkVersion returns 0 to accept, so any nonzero value is the status to answer with.
    if (const int status = checkVersion(parts.at(2), &request.http10))
        return failed(status);
    if (!readTarget(parts.at(1), &request))
        return failed(400);

    // Exactly one Host is required under HTTP/1.1. HTTP/1.0 may omit it, but more than one is
    // refused under either version.
    int hosts = 0;
    bool lengthGiven = false;
    bool closeAsked = false;
    bool keepAliveAsked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        // A blank before the colon or a folded line (leading blank) is refused.
        if (colon <= 0 || !isToken(line.first(colon)))
            return failed(400);
        const QByteArray name = line.first(colon).toByteArray().toLower();
        const QByteArray value = line.sliced(colon + 1).toByteArray().trimmed();
        if (hasControlChar(value, true))
            return failed(400);
        if (name == "host") {
            ++hosts;
        } else if (name == "content-length") {
            // At most 18 digits keeps toLongLong within qint64. A repeated Content-Length passes
            // only when it carries the same value.
            bool ok = value.size() <= 18 && !value.isEmpty();
            for (const char c : value)
                ok = ok && c >= '0' && c <= '9';
            if (!ok || (lengthGiven && value.toLongLong() != request.contentLength))
                return failed(400);
            lengthGiven = true;
            request.contentLength = value.toLongLong();
        } else if (name == "content-type") {
            request.contentType = value.split(';').first().trimmed().toLower();
        } else if (name == "transfer-encoding") {
            // Any Transfer-Encoding value marks the request chunked, whatever coding it names.
            request.chunked = true;
        } else if (name == "connection") {
            for (const QByteArray &option : value.split(',')) {
                const QByteArray o = option.trimmed().toLower();
                closeAsked = closeAsked || o == "close";
                keepAliveAsked = keepAliveAsked || o == "keep-alive";
            }
        }
    }
    // Both lengths at once is the classic way to smuggle a second request.
    if ((request.chunked && lengthGiven) || hosts > 1 || (hosts == 0 && !request.http10))
        return failed(400);
    // HTTP/1.1 stays open unless "close" is asked for. HTTP/1.0 stays open only when "keep-alive"
    // is asked for and "close" is not.
    request.keepAlive = !closeAsked && (!request.http10 || keepAliveAsked);
    return {request, 0};
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return QByteArrayLiteral("OK");
    case 303: return QByteArrayLiteral("See Other");
    case 400: return QByteArrayLiteral("Bad Request");
    case 404: return QByteArrayLiteral("Not Found");
    case 405: return QByteArrayLiteral("Method Not Allowed");
    case 408: return QByteArrayLiteral("Request Timeout");
    case 409: return QByteArrayLiteral("Conflict");
    case 411: return QByteArrayLiteral("Length Required");
    case 413: return QByteArrayLiteral("Content Too Large");
    case 415: return QByteArrayLiteral("Unsupported Media Type");
    case 422: return QByteArrayLiteral("Unprocessable Content");
    case 431: return QByteArrayLiteral("Request Header Fields Too Large");
    case 503: return QByteArrayLiteral("Service Unavailable");
    case 505: return QByteArrayLiteral("HTTP Version Not Supported");
    // A status missing from this list still goes out with its own number but with this phrase.
    default: return QByteArrayLiteral("Internal Server Error");
    }
}

HttpResponse errorResponse(int status)
{
    HttpResponse r;
    r.status = status;
    r.contentType = QByteArrayLiteral("text/plain; charset=utf-8");
    // The body repeats the status line's words followed by a newline, e.g. "404 Not Found".
    r.body = QByteArray::number(status) + ' ' + reasonPhrase(status) + '\n';
    return r;
}

QByteArray serializeResponse(const HttpResponse &response, bool withBody, bool close)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    // The C locale keeps English day and month names whatever the process locale is, in the fixed
    // GMT form that HTTP dates use.
    out += "Date: "
           + QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1()
           + "\r\n";
    if (!response.contentType.isEmpty())
        out += "Content-Type: " + response.contentType + "\r\n";
    // Content-Length is the body's size even when withBody is false, so a HEAD answer announces
    // the length that a GET would receive.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    // Extra headers are written as given, after the standard ones and before any "Connection:
    // close".
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    if (close)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (withBody)
        out += response.body;
    return out;
}

} // namespace ravel::server
