#pragma once
// Length-prefixed frames: 4-byte big-endian body length, then the body.
// A length above the reader's maximum is refused before anything is allocated.

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;
class QAbstractSocket;

namespace ravel {

constexpr qint64 kDefaultMaxFrame = 256LL * 1024 * 1024;

QByteArray frameOf(const QByteArray &body);

// Incremental splitter for event-driven readers (the server).
class FrameSplitter {
public:
    explicit FrameSplitter(qint64 maxFrame = kDefaultMaxFrame) : m_max(maxFrame) {}
    void feed(const QByteArray &bytes) { m_buffer.append(bytes); }
    // The next complete body, or nothing yet. Sets error() on an oversized length.
    std::optional<QByteArray> next();
    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    qint64 pendingBytes() const { return m_buffer.size(); }

private:
    qint64 m_max;
    QByteArray m_buffer;
    QString m_error;
};

// Blocking helpers for a socket used from one thread (client connections).
// They return false / nothing with *error set on time-out, oversize or close.
bool writeFrame(QAbstractSocket &socket, const QByteArray &body, int timeoutMs, QString *error);
std::optional<QByteArray> readFrame(QAbstractSocket &socket, qint64 maxFrame, int timeoutMs, QString *error);

} // namespace ravel
