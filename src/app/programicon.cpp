/*
 * Paints the program icon with QPainter: a dark blue rounded square inset by a sixteenth of the
 * size, with an orange gear path on top. A QIcon is then built holding one pixmap per listed size.
 */
#include "programicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace ravel {

namespace {

constexpr int kTeeth = 8;

// A gear of `teeth` teeth around the centre, in units of the icon's side.
QPainterPath gear(double side)
{
    // For a 256 icon: centre at 128, rim radius 69.12, tooth tips 94.72, hole 28.16.
    const QPointF centre(side / 2, side / 2);
    const double rim = side * 0.27;
    const double tip = side * 0.37;
    const double hole = side * 0.11;
    QPainterPath outline;
    // Each tooth spans a quarter of its pitch at the tip, a half at the rim.
    for (int i = 0; i < kTeeth; ++i) {
        const double pitch = 2 * M_PI / kTeeth;
        const double a = i * pitch;
        const auto at = [&](double radius, double angle) {
            return centre + QPointF(radius * qCos(angle), radius * qSin(angle));
        };
        // With 8 teeth the pitch is 45°, so a tooth's rim ends sit at ±11.25° and its tip corners
        // at ±5.625°; the fifth point, at 22.5°, splits the gap before the next tooth into two
        // straight chords.
        const QPointF points[] = {at(rim, a - pitch / 4), at(tip, a - pitch / 8), at(tip, a + pitch / 8),
                                  at(rim, a + pitch / 4), at(rim, a + pitch / 2)};
        // Only the first point moves the pen; every later point, across all teeth, joins one
        // closed outline.
        if (i == 0)
            outline.moveTo(points[0]);
        for (const QPointF &p : points)
            outline.lineTo(p);
    }
    outline.closeSubpath();
    QPainterPath centreHole;
    centreHole.addEllipse(centre, hole, hole);
    // Subtracting the circle leaves the hole transparent instead of painting over it.
    return outline.subtracted(centreHole);
}

} // namespace

QImage paintProgramIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double margin = size / 16.0;
    const QRectF square(margin, margin, size - 2 * margin, size - 2 * margin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x79));
    painter.drawRoundedRect(square, size / 6.0, size / 6.0);
    painter.setBrush(QColor(0xf2, 0x8c, 0x28));
    painter.drawPath(gear(size));
    painter.end();
    return image;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : kProgramIconSizes)
        icon.addPixmap(QPixmap::fromImage(paintProgramIcon(size)));
    return icon;
}

} // namespace ravel
