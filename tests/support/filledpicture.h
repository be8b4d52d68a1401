#pragma once
// A picture of one colour encoded in a format Qt writes (PNG, JPEG, BMP),
// for tests that send, store or paint picture bytes.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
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

} // namespace ravel::test
