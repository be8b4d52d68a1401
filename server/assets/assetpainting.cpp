/*
 * Shared painting helpers. They build an opaque canvas, pick the drawing font, fit text into a box
 * by shrinking the font, derive related colours from a seed, and encode the finished image.
 */
#include "assetpainting.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>
#include <QTextOption>

namespace ravel::server {

QByteArray encodeImage(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A negative quality leaves the writer's default; a failed write gives empty bytes.
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return bytes;
}

QImage newCanvas(int width, int height, const QColor &fill)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

QFont drawingFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qMax(1, pixelSize));
    font.setBold(bold);
    return font;
}

void drawFittedText(QPainter &painter, const QRectF &rect, const QString &text, QFont font, int flags,
                    int minPixelSize)
{
    const bool wrap = flags & Qt::TextWordWrap;
    // Shrinks one pixel at a time; if no size fits, the font stays at minPixelSize, because each
    // size is set before it is tested. The 0.5 allows for fractional metrics.
    for (int size = font.pixelSize(); size >= minPixelSize; --size) {
        font.setPixelSize(size);
        const QRectF needed = QFontMetricsF(font).boundingRect(rect, flags, text);
        if (needed.width() <= rect.width() + 0.5 && needed.height() <= rect.height() + 0.5)
            break;
    }
    painter.save();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    QString shown = text;
    if (!wrap)
        shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, flags, shown);
    painter.restore();
}

QColor seededColour(int hue, int seed, int saturation, int value)
{
    // Seed 1 shifts the hue by 37 % 25 - 12 = 0, seed 2 by 24 - 12 = 12. The double modulo keeps
    // the hue within 0-359, even for negative values.
    const int shift = (seed * 37) % 25 - 12;
    const int h = ((hue + shift) % 360 + 360) % 360;
    const int s = qBound(0, saturation + (seed * 13) % 31 - 15, 255);
    const int v = qBound(0, value + (seed * 7) % 21 - 10, 255);
    return QColor::fromHsv(h, s, v);
}

} // namespace ravel::server
