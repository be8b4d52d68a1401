/*
 * Moves length-prefixed bodies over sockets: frameOf and writeFrame put a 4-byte big-endian length
 * before a body, FrameSplitter cuts bodies out of bytes that arrive piecemeal, and readFrame reads
 * one frame from a blocking socket. Both readers check the announced length against their maximum
 * before keeping or allocating the body. The blocking helpers share readExactly for waiting under
 * a deadline and report failures through *error.
 */
#include "frame.h"

#include "largebuffers.h"

#include <QAbstractSocket>
#include <QDeadlineTimer>
#include <QtEndian>

namespace ravel {

namespace {
constexpr int kHeader = 4;

// Header bytes 00 00 01 00 give 256.
quint32 lengthOf(const char *header)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(header));
}

QString tooLarge(quint64 length, qint64 max)
{
    return QStringLiteral("Çerçeve çok büyük: %1 bayt (en çok %2)").arg(length).arg(max);
}
} // namespace

QByteArray frameOf(const QByteArray &body)
{
    QByteArray out;
    out.reserve(kHeader + body.size());
    char header[kHeader];
    qToBigEndian<quint32>(quint32(body.size()), reinterpret_cast<uchar *>(header));
    out.append(header, kHeader);
    out.append(body);
    return out;
}

std::optional<QByteArray> FrameSplitter::next()
{
    // Once an error is set, the splitter stays failed and gives nothing more.
    if (failed() || m_buffer.size() < kHeader)
        return std::nullopt;
    const quint32 length = lengthOf(m_buffer.constData());
    if (qint64(length) > m_max) {
        m_error = tooLarge(length, m_max);
        // The buffered bytes are dropped along with the refused frame.
        m_buffer.clear();
        return std::nullopt;
    }
    // A buffer of 00 00 00 03 'a' 'b' is six bytes, one short of seven, so nothing yet; the next
    // feed completes it.
    if (m_buffer.size() < kHeader + qint64(length))
        return std::nullopt;
    QByteArray body = m_buffer.mid(kHeader, length);
    m_buffer.remove(0, kHeader + length);
    return body;
}

bool writeFrame(QAbstractSocket &socket, const QByteArray &body, int timeoutMs, QString *error)
{
    // Header and body go to the socket's buffer apart: no joined copy of a
    // large body.
    char header[kHeader];
    qToBigEndian<quint32>(quint32(body.size()), reinterpret_cast<uchar *>(header));
    socket.write(header, kHeader);
    socket.write(body);
    QDeadlineTimer deadline(timeoutMs);
    while (socket.bytesToWrite() > 0) {
        // Each wait is at least 1 ms. A failed wait while still connected is reported as a write
        // time-out, otherwise with the socket's own error.
        if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())))) {
            *error = socket.state() == QAbstractSocket::ConnectedState
                         ? QStringLiteral("Sunucuya yazma zaman aşımına uğradı")
                         : socket.errorString();
            return false;
        }
    }
    return true;
}

namespace {
// Reads exactly n bytes into dest, waiting at most until the deadline.
bool readExactly(QAbstractSocket &socket, char *dest, qint64 n, const QDeadlineTimer &deadline,
                 QString *error)
{
    qint64 got = 0;
    while (got < n) {
        // read() gives 0 when nothing is buffered yet, which leads to the wait below.
        const qint64 r = socket.read(dest + got, n - got);
        if (r < 0) {
            *error = socket.errorString();
            return false;
        }
        got += r;
        if (got == n)
            break;
        if (deadline.hasExpired()) {
            *error = QStringLiteral("Sunucudan yanıt zaman aşımına uğradı");
            return false;
        }
        // A failed wait is told apart as a closed connection, a time-out or the socket's own
        // error.
        if (!socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            if (socket.state() != QAbstractSocket::ConnectedState)
                *error = QStringLiteral("Bağlantı karşı taraftan kapatıldı");
            else if (socket.error() == QAbstractSocket::SocketTimeoutError)
                *error = QStringLiteral("Sunucudan yanıt zaman aşımına uğradı");
            else
                *error = socket.errorString();
            return false;
        }
    }
    return true;
}
} // namespace

std::optional<QByteArray> readFrame(QAbstractSocket &socket, qint64 maxFrame, int timeoutMs, QString *error)
{
    // The time-out bounds the silence between bytes, not a whole large frame:
    // it restarts whenever data arrives.
    const QDeadlineTimer headerDeadline(timeoutMs);
    char header[kHeader];
    if (!readExactly(socket, header, kHeader, headerDeadline, error))
        return std::nullopt;
    const quint32 length = lengthOf(header);
    if (qint64(length) > maxFrame) {
        *error = tooLarge(length, maxFrame);
        return std::nullopt;
    }
    // Bodies up to a few megabytes are read in place; larger announced
    // lengths grow with the data that really arrives.
    constexpr qint64 kInPlace = 16 << 20;
    constexpr qint64 kChunk = 1 << 20;
    QByteArray body;
    // An announced 40 MB starts at 16 MB, doubles to 32 MB when the 17th chunk is due, then is
    // capped at 40 MB; a sender that stops early never gets the full length allocated.
    body.resize(qsizetype(qMin<qint64>(length, kInPlace)));
    qint64 got = 0;
    while (got < length) {
        const qint64 chunk = qMin<qint64>(length - got, kChunk);
        if (got + chunk > body.size()) {
            body.resize(qsizetype(qMin<qint64>(length, qMax<qint64>(got + chunk, body.size() * 2))));
            AdviseHugePages(body.constData(), body.size());
        }
        // Each 1 MB chunk gets its own fresh deadline.
        if (!readExactly(socket, body.data() + got, chunk, QDeadlineTimer(timeoutMs), error))
            return std::nullopt;
        got += chunk;
    }
    return body;
}

} // namespace ravel
