#pragma once
// GIF89a writer (Qt reads GIF but cannot write it): one global palette of up
// to 256 colours chosen from all frames, LZW-compressed frames, frame delays
// and the NETSCAPE2.0 loop extension for animations.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QSize>

namespace ravel::server {

class GifEncoder {
public:
    // loopCount 0 repeats forever; a negative count writes no loop block
    // (the animation plays once).
    explicit GifEncoder(QSize size, int loopCount = 0);

    // The frame is scaled to the encoder's size when it differs.
    // delayCentiseconds: how long the frame stays (GIF unit: 1/100 s).
    void addFrame(const QImage &frame, int delayCentiseconds);

    int frameCount() const { return int(m_frames.size()); }

    // The whole file. Empty when no frame was added.
    QByteArray encode() const;

private:
    struct Frame {
        QImage image;
        int delay;
    };
    QSize m_size;
    int m_loopCount;
    QList<Frame> m_frames;
};

// LZW code stream of GIF image data (without the minimum code size byte and
// without sub-block framing): indices are palette entries below
// 1 << minCodeSize. Exposed for the tests.
QByteArray gifLzwCompress(const QByteArray &indices, int minCodeSize);

} // namespace ravel::server
