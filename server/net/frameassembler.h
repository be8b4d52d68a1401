#pragma once
// Gathers one length-prefixed request frame from a non-blocking device, as
// far as its bytes have arrived. Reads no further than the end of the frame,
// so a frame sent ahead stays in the socket until its turn. The body grows
// with the data that really arrives; a length above the maximum is refused
// from the header alone.

#include <QByteArray>

class QIODevice;

namespace ravel::server {

class FrameAssembler {
public:
    enum class Progress {
        Nothing,    // no byte of a frame yet
        Partial,    // a frame has begun
        Complete,   // takeBody() holds it
        TooLarge,   // announcedLength() is above the maximum; nothing more is read
    };

    // Reads what the device has of the current frame. maxFrame applies when
    // the header completes.
    Progress readFrom(QIODevice &device, qint64 maxFrame);
    Progress progress() const { return m_progress; }
    quint32 announcedLength() const { return m_length; }

    // The complete body; the assembler then waits for the next frame.
    QByteArray takeBody();

private:
    static constexpr int kHeader = 4;

    char m_header[kHeader] = {};
    int m_headerBytes = 0;
    quint32 m_length = 0;
    QByteArray m_body;
    qint64 m_bodyBytes = 0;
    Progress m_progress = Progress::Nothing;
};

} // namespace ravel::server
