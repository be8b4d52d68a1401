/*
 * Reads a 4-byte big-endian length, then the body, across any number of readFrom() calls, resuming
 * from the byte counts kept. Complete and TooLarge stay until takeBody() resets everything.
 */
#include "frameassembler.h"

#include <QIODevice>
#include <QtEndian>

namespace ravel::server {

namespace {
// The body buffer starts at most this size and doubles as data arrives: a 200 KiB body grows 64,
// 128, then 200 KiB.
constexpr qint64 kFirstAllocation = 64 * 1024;
}

FrameAssembler::Progress FrameAssembler::readFrom(QIODevice &device, qint64 maxFrame)
{
    if (m_progress == Progress::Complete || m_progress == Progress::TooLarge)
        return m_progress;
    while (m_headerBytes < kHeader) {
        const qint64 n = device.read(m_header + m_headerBytes, kHeader - m_headerBytes);
        // Nothing to read, or an error, returns the state so far: Nothing before the first header
        // byte, Partial after it.
        if (n <= 0)
            return m_progress;
        m_headerBytes += int(n);
        m_progress = Progress::Partial;
        if (m_headerBytes < kHeader)
            continue;
        m_length = qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(m_header));
        // Refused before any body memory is allocated.
        if (qint64(m_length) > maxFrame)
            return m_progress = Progress::TooLarge;
        m_body.resize(qsizetype(qMin<qint64>(m_length, kFirstAllocation)));
    }
    while (m_bodyBytes < m_length) {
        if (m_bodyBytes == m_body.size())
            m_body.resize(qsizetype(qMin<qint64>(m_length, m_body.size() * 2)));
        const qint64 n = device.read(m_body.data() + m_bodyBytes, m_body.size() - m_bodyBytes);
        if (n <= 0)
            return m_progress;
        m_bodyBytes += n;
    }
    // A zero length skips the body loop and completes in the same call.
    return m_progress = Progress::Complete;
}

QByteArray FrameAssembler::takeBody()
{
    QByteArray body = std::move(m_body);
    m_body = QByteArray();
    m_headerBytes = 0;
    m_length = 0;
    m_bodyBytes = 0;
    m_progress = Progress::Nothing;
    return body;
}

} // namespace ravel::server
