#pragma once
// Consuming a byte stream result together with its announced size.

#include <QByteArray>
#include <optional>

class QIODevice;

namespace ravel {

constexpr qint64 kStreamChunk = 1024;

// Size 0: nothing is read and the result is empty (nullopt). Otherwise the
// stream is read from its start in 1024-byte chunks until a read returns
// fewer bytes; the bytes are returned only when their count equals the
// announced size exactly, else they are dropped (nullopt).
std::optional<QByteArray> ReadAnnouncedStream(QIODevice *stream, qint64 announcedSize);

} // namespace ravel
