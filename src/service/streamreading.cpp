#include "streamreading.h"

#include <QIODevice>

namespace ravel {

std::optional<QByteArray> ReadAnnouncedStream(QIODevice *stream, qint64 announcedSize)
{
    if (announcedSize <= 0 || !stream)
        return std::nullopt;
    if (!stream->isSequential())
        stream->seek(0);

    QByteArray buffer;
    // The announced size comes from the peer: trust it no further than the data at hand.
    const qint64 available = stream->isSequential() ? 0 : stream->size() - stream->pos();
    buffer.reserve(qMin(announcedSize, available) + kStreamChunk);
    for (;;) {
        const qsizetype before = buffer.size();
        buffer.resize(before + kStreamChunk);
        const qint64 got = stream->read(buffer.data() + before, kStreamChunk);
        buffer.resize(before + qMax<qint64>(got, 0));
        if (got < kStreamChunk)
            break;
        // Already longer than announced: it will be dropped, read no further.
        if (buffer.size() > announcedSize)
            return std::nullopt;
    }
    if (buffer.size() != announcedSize)
        return std::nullopt;
    return buffer;
}

} // namespace ravel
