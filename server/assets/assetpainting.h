#pragma once
// Small painting helpers shared by the pictures and the banners.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace ravel::server {

// JPEG/BMP/PNG bytes of an image (format as QImageWriter names it).
QByteArray encodeImage(const QImage &image, const char *format, int quality = -1);

// A white-ish canvas of the given size, ready for painting.
QImage newCanvas(int width, int height, const QColor &fill = Qt::white);

// Draws text into the rectangle, shrinking the font (down to minPixelSize)
// until it fits; what still does not fit is elided.
void drawFittedText(QPainter &painter, const QRectF &rect, const QString &text, QFont font,
                    int flags, int minPixelSize = 8);

// The sans-serif face the server's drawings use.
QFont drawingFont(int pixelSize, bool bold = false);

// A colour of the given hue family shifted slightly by a seed, so that
// neighbouring numbers look related but not identical.
QColor seededColour(int hue, int seed, int saturation = 170, int value = 200);

} // namespace ravel::server
