#pragma once
// Picture bytes for tests: a picture of one colour encoded in a format Qt
// writes (PNG, JPEG, BMP), and picture bytes decoded back.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QSize>

namespace ravel::test {

inline QByteArray FilledPicture(const QSize &size, const QColor &colour, const char *format,
                                QImage::Format pixels = QImage::Format_RGB32)
{
    QImage image(size, pixels);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The picture the bytes hold (null when they hold none); *format gets the
// format the reader recognised.
inline QImage DecodedPicture(const QByteArray &bytes, QByteArray *format = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (format)
        *format = reader.format();
    return reader.read();
}

} // namespace ravel::test
