/*
 * Draws small pictograms of vehicle part groups and gives each group a hue number. A group name is
 * folded by partGroupKey into an uppercase ASCII key, which is looked up in the table built by
 * groups() to get a drawing function and a hue. drawPartGroup maps the drawings' fixed 100 × 100
 * design box onto the largest centred square of the target area. Unknown groups fall back to the
 * parcel drawing and hue 35. Each drawing sets its own pens and brushes, and drawPartGroup saves
 * and restores the painter around the whole call.
 */
#include "partdrawings.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

namespace ravel::server {

namespace {

// Every drawing works in a 100 x 100 box; the caller's transform scales it.
using Drawing = std::function<void(QPainter &, const QColor &)>;

// The shared dark outline. Round caps and joins keep thick strokes soft at corners when scaled.
QPen outline(qreal width = 2.5)
{
    return QPen(QColor(40, 40, 48), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void filter(QPainter &p, const QColor &c)   // cylindrical oil/air filter with pleats
{
    p.setPen(outline());
    p.setBrush(c);
    p.drawRoundedRect(QRectF(25, 22, 50, 62), 6, 6);
    // The darker top ellipse overlaps the body's upper edge, giving the cylinder a lid; the
    // smaller ellipse on it is drawn afterwards so it lies on top.
    p.setBrush(c.darker(130));
    p.drawEllipse(QRectF(25, 14, 50, 16));
    p.setBrush(QColor(70, 70, 80));
    p.drawEllipse(QRectF(40, 18, 20, 8));
    p.setPen(QPen(c.darker(160), 1.5));
    // Nine pleat lines, at x = 30, 35, …, 70, inside the 25–75 body.
    for (int x = 30; x <= 70; x += 5)
        p.drawLine(QPointF(x, 32), QPointF(x, 80));
}

void brake(QPainter &p, const QColor &c)   // vented disc with caliper
{
    p.setPen(outline());
    p.setBrush(QColor(190, 190, 198));
    p.drawEllipse(QPointF(50, 52), 38, 38);
    p.setBrush(QColor(150, 150, 160));
    p.drawEllipse(QPointF(50, 52), 16, 16);
    p.setBrush(QColor(60, 60, 70));
    // Five small holes on a radius of 9 around the hub, each 72° apart.
    for (int i = 0; i < 5; ++i) {
        const qreal a = i * 2 * M_PI / 5;
        p.drawEllipse(QPointF(50 + 9 * qCos(a), 52 + 9 * qSin(a)), 2.2, 2.2);
    }
    // Twelve vent holes on a radius of 27, each 30° apart, between the hub and the disc edge.
    for (int i = 0; i < 12; ++i) {
        const qreal a = i * 2 * M_PI / 12;
        p.drawEllipse(QPointF(50 + 27 * qCos(a), 52 + 27 * qSin(a)), 1.8, 1.8);
    }
    p.setBrush(c);
    p.drawRoundedRect(QRectF(62, 18, 20, 34), 5, 5);
}

void clutch(QPainter &p, const QColor &c)   // friction plate with damper springs
{
    p.setPen(outline());
    p.setBrush(QColor(120, 100, 80));
    p.drawEllipse(QPointF(50, 50), 40, 40);
    p.setBrush(c);
    p.drawEllipse(QPointF(50, 50), 26, 26);
    p.setBrush(QColor(200, 200, 205));
    for (int i = 0; i < 6; ++i) {
        // save/restore around each translate and rotate makes every spring start from the
        // unrotated frame, so the six land at 0°, 60°, …, 300° around the centre.
        p.save();
        p.translate(50, 50);
        p.rotate(i * 60);
        p.drawRoundedRect(QRectF(13, -4, 10, 8), 2, 2);
        p.restore();
    }
    p.setBrush(QColor(60, 60, 70));
    p.drawEllipse(QPointF(50, 50), 7, 7);
}

void suspension(QPainter &p, const QColor &c)   // shock absorber inside a coil spring
{
    p.setPen(outline());
    p.setBrush(QColor(80, 80, 90));
    p.drawRect(QRectF(44, 8, 12, 40));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(38, 44, 24, 46), 4, 4);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c.darker(170), 4, Qt::SolidLine, Qt::RoundCap));
    QPainterPath coil;
    coil.moveTo(30, 20);
    // Seven zigzags of 9 units, each crossing to x = 70 and back to 30, running from y = 20 down
    // to y = 83.
    for (int i = 0; i < 7; ++i) {
        const qreal y = 20 + i * 9;
        coil.lineTo(70, y + 4.5);
        coil.lineTo(30, y + 9);
    }
    p.drawPath(coil);
}

void steering(QPainter &p, const QColor &c)   // steering wheel
{
    // The rim uses a 9-wide stroke with no fill, so only the ring is drawn.
    p.setPen(QPen(QColor(40, 40, 48), 9));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 50), 38, 38);
    p.setPen(QPen(QColor(40, 40, 48), 7, Qt::SolidLine, Qt::RoundCap));
    // Three spokes, left, right and down, drawn before the hub so the hub covers their inner ends.
    p.drawLine(QPointF(50, 50), QPointF(14, 50));
    p.drawLine(QPointF(50, 50), QPointF(86, 50));
    p.drawLine(QPointF(50, 50), QPointF(50, 88));
    p.setPen(outline());
    p.setBrush(c);
    p.drawEllipse(QPointF(50, 50), 13, 13);
}

void engine(QPainter &p, const QColor &c)   // piston with rings and connecting rod
{
    p.setPen(outline());
    p.setBrush(QColor(170, 170, 178));
    p.drawRect(QRectF(44, 50, 12, 36));
    p.drawEllipse(QPointF(50, 86), 9, 9);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(28, 12, 44, 44), 5, 5);
    p.setPen(QPen(c.darker(170), 2.5));
    // Three ring lines, at y = 20, 26 and 32, across the piston head.
    for (int y = 20; y <= 32; y += 6)
        p.drawLine(QPointF(29, y), QPointF(71, y));
    p.setPen(outline());
    p.setBrush(QColor(90, 90, 100));
    p.drawEllipse(QPointF(50, 44), 5, 5);
}

void cooling(QPainter &p, const QColor &c)   // radiator core with tanks
{
    p.setPen(outline());
    p.setBrush(c.darker(140));
    p.drawRect(QRectF(12, 18, 76, 10));
    p.drawRect(QRectF(12, 74, 76, 10));
    p.setBrush(c.lighter(130));
    p.drawRect(QRectF(16, 28, 68, 46));
    p.setPen(QPen(c.darker(170), 1.5));
    // Thirteen fin lines, x = 20 to 80 in steps of 5, between the two tanks.
    for (int x = 20; x < 84; x += 5)
        p.drawLine(QPointF(x, 28), QPointF(x, 74));
    p.setPen(outline());
    p.setBrush(QColor(60, 60, 70));
    p.drawEllipse(QPointF(80, 13), 5, 5);
}

void electrical(QPainter &p, const QColor &c)   // battery
{
    p.setPen(outline());
    p.setBrush(QColor(50, 50, 58));
    p.drawRoundedRect(QRectF(14, 30, 72, 52), 4, 4);
    p.setBrush(c);
    p.drawRect(QRectF(14, 30, 72, 12));
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(22, 22, 12, 8));
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(66, 22, 12, 8));
    p.setPen(QPen(Qt::white, 3));
    // The first two lines cross at (34, 58) to form a plus sign; the third is a single bar.
    p.drawLine(QPointF(28, 58), QPointF(40, 58));
    p.drawLine(QPointF(34, 52), QPointF(34, 64));
    p.drawLine(QPointF(62, 58), QPointF(74, 58));
}

void ignition(QPainter &p, const QColor &c)   // spark plug
{
    p.setPen(outline());
    p.setBrush(QColor(235, 235, 240));
    p.drawRoundedRect(QRectF(40, 6, 20, 36), 6, 6);
    p.setBrush(c);
    p.drawRect(QRectF(34, 42, 32, 14));
    p.setBrush(QColor(170, 170, 178));
    p.drawRect(QRectF(42, 56, 16, 24));
    p.setPen(QPen(QColor(90, 90, 100), 1.5));
    // Six slanted thread lines, y = 59 to 79 in steps of 4, each dropping 2 units across.
    for (int y = 59; y < 80; y += 4)
        p.drawLine(QPointF(42, y), QPointF(58, y + 2));
    p.setPen(QPen(QColor(40, 40, 48), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 80), QPointF(50, 88));
    p.drawLine(QPointF(44, 92), QPointF(56, 92));
    p.setPen(QPen(QColor(255, 190, 0), 2));
    p.drawLine(QPointF(60, 90), QPointF(70, 84));
    p.drawLine(QPointF(60, 92), QPointF(72, 94));
}

void lighting(QPainter &p, const QColor &c)   // headlamp with beams
{
    p.setPen(outline());
    p.setBrush(c);
    // Angles are in 1/16 degree: a 180° span from 90° gives the left half of a circle centred at x
    // = 38. Its flat edge meets the strip drawn next.
    p.drawChord(QRectF(8, 20, 60, 60), 90 * 16, 180 * 16);
    p.setBrush(QColor(255, 240, 170));
    p.drawRect(QRectF(38, 20, 6, 60));
    p.setPen(QPen(QColor(230, 180, 0), 4, Qt::SolidLine, Qt::RoundCap));
    // Four beams fanning rightwards; their right ends spread 15 units apart against 13 at the
    // lamp.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(52, 30 + i * 13), QPointF(90, 26 + i * 15));
}

void sensor(QPainter &p, const QColor &c)   // sensor head with cable and plug
{
    p.setPen(outline());
    p.setBrush(QColor(170, 170, 178));
    p.drawRect(QRectF(16, 40, 26, 20));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(40, 34, 18, 32), 4, 4);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 40, 48), 4, Qt::SolidLine, Qt::RoundCap));
    QPainterPath cable;
    cable.moveTo(58, 50);
    // The curve ends at (82, 82), inside the plug square drawn next.
    cable.cubicTo(80, 50, 60, 85, 82, 82);
    p.drawPath(cable);
    p.setPen(outline());
    p.setBrush(QColor(60, 60, 70));
    p.drawRect(QRectF(78, 74, 14, 14));
}

void exhaust(QPainter &p, const QColor &c)   // silencer with pipes
{
    p.setPen(QPen(QColor(40, 40, 48), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 50), QPointF(24, 50));
    p.drawLine(QPointF(76, 56), QPointF(94, 62));
    p.setPen(outline());
    p.setBrush(c);
    // Corner radii of 14 on a 32-high body make the silencer ends almost round.
    p.drawRoundedRect(QRectF(22, 34, 56, 32), 14, 14);
    p.setPen(QPen(c.darker(160), 2));
    p.drawLine(QPointF(38, 36), QPointF(38, 64));
    p.drawLine(QPointF(62, 36), QPointF(62, 64));
    p.setPen(QPen(QColor(150, 150, 160), 2, Qt::DotLine));
    p.drawLine(QPointF(94, 52), QPointF(98, 40));
}

void airConditioning(QPainter &p, const QColor &c)   // snowflake over a fan
{
    p.setPen(outline());
    p.setBrush(c.lighter(140));
    p.drawEllipse(QPointF(50, 50), 40, 40);
    p.setPen(QPen(c.darker(170), 5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(50, 50);
        p.rotate(i * 60);
        p.drawLine(QPointF(-30, 0), QPointF(30, 0));
        for (int s : {-1, 1}) {
            p.drawLine(QPointF(s * 18, 0), QPointF(s * 26, -8));
            p.drawLine(QPointF(s * 18, 0), QPointF(s * 26, 8));
        }
        p.restore();
    }
}

void oil(QPainter &p, const QColor &c)   // oil can with a drop
{
    p.setPen(outline());
    p.setBrush(c);
    QPainterPath can;
    can.moveTo(20, 40);
    can.lineTo(60, 40);
    can.lineTo(70, 52);
    can.lineTo(70, 86);
    can.lineTo(20, 86);
    can.closeSubpath();
    p.drawPath(can);
    p.setBrush(QColor(60, 60, 70));
    p.drawRect(QRectF(28, 30, 14, 10));
    p.setBrush(QColor(230, 180, 20));
    QPainterPath drop;
    drop.moveTo(82, 20);
    // Two cubic curves meet at the point (82, 20) and bulge out to about x = 72–92, giving a drop
    // shape.
    drop.cubicTo(92, 36, 92, 46, 82, 46);
    drop.cubicTo(72, 46, 72, 36, 82, 20);
    p.drawPath(drop);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(30, 62), QPointF(58, 62));
}

void transmission(QPainter &p, const QColor &c)   // two meshing gears
{
    // Builds a gear outline of teeth × 2 flat segments, alternating the full radius and 78 % of
    // it. Each segment spans π/teeth; e.g. 12 teeth gives 24 segments of 15°.
    auto gear = [&](QPointF centre, qreal radius, int teeth, qreal rotation, const QColor &fill) {
        QPainterPath path;
        for (int i = 0; i < teeth * 2; ++i) {
            const qreal a = rotation + i * M_PI / teeth;
            const qreal r = (i % 2 == 0) ? radius : radius * 0.78;
            const QPointF a1 = centre + QPointF(r * qCos(a - M_PI / teeth / 2), r * qSin(a - M_PI / teeth / 2));
            const QPointF a2 = centre + QPointF(r * qCos(a + M_PI / teeth / 2), r * qSin(a + M_PI / teeth / 2));
            if (i == 0)
                path.moveTo(a1);
            else
                path.lineTo(a1);
            path.lineTo(a2);
        }
        path.closeSubpath();
        p.setBrush(fill);
        p.drawPath(path);
        p.setBrush(QColor(240, 240, 240));
        p.drawEllipse(centre, radius * 0.25, radius * 0.25);
    };
    p.setPen(outline(2));
    gear(QPointF(38, 42), 28, 12, 0, c);
    // The smaller gear is turned 0.2 rad and drawn darker.
    gear(QPointF(72, 72), 20, 9, 0.2, c.darker(130));
}

void accessory(QPainter &p, const QColor &c)   // wiper blade over a windscreen arc
{
    p.setPen(outline());
    p.setBrush(c.lighter(150));
    // The chord's rectangle reaches y = 140, but the upper half alone spans y = 20 to 80. That
    // keeps the arc inside the 100-unit box, with its flat edge at the pivot height.
    p.drawChord(QRectF(6, 20, 88, 120), 0, 180 * 16);
    p.setPen(QPen(QColor(40, 40, 48), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 80), QPointF(22, 36));
    p.setPen(QPen(c.darker(180), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(34, 26), QPointF(12, 50));
    p.setPen(outline());
    p.setBrush(QColor(60, 60, 70));
    p.drawEllipse(QPointF(50, 80), 5, 5);
}

void parcel(QPainter &p, const QColor &c)   // anything else: a parts box
{
    p.setPen(outline());
    p.setBrush(c);
    p.drawRect(QRectF(18, 34, 64, 50));
    p.setBrush(c.lighter(125));
    QPainterPath lid;
    lid.moveTo(18, 34);
    lid.lineTo(30, 18);
    lid.lineTo(94, 18);
    lid.lineTo(82, 34);
    lid.closeSubpath();
    p.drawPath(lid);
    p.setBrush(QColor(230, 210, 160));
    // A vertical strip of tape down the middle of the box front.
    p.drawRect(QRectF(44, 34, 12, 50));
}

// One group's drawing and the hue partGroupHue returns for it.
struct GroupStyle {
    Drawing draw;
    int hue;
};

const QHash<QString, GroupStyle> &groups()
{
    // Built once on first use. The keys must be in partGroupKey's output form, uppercase ASCII, or
    // lookups never match them.
    static const QHash<QString, GroupStyle> table = {
        {QStringLiteral("FILTRE"), {filter, 30}},
        {QStringLiteral("FREN"), {brake, 0}},
        {QStringLiteral("DEBRIYAJ"), {clutch, 25}},
        {QStringLiteral("SUSPANSIYON"), {suspension, 210}},
        {QStringLiteral("DIREKSIYON"), {steering, 270}},
        {QStringLiteral("MOTOR"), {engine, 200}},
        {QStringLiteral("SOGUTMA"), {cooling, 190}},
        {QStringLiteral("ELEKTRIK"), {electrical, 120}},
        {QStringLiteral("ATESLEME"), {ignition, 15}},
        {QStringLiteral("AYDINLATMA"), {lighting, 50}},
        {QStringLiteral("SENSOR"), {sensor, 160}},
        {QStringLiteral("EGZOZ"), {exhaust, 300}},
        {QStringLiteral("KLIMA"), {airConditioning, 185}},
        {QStringLiteral("YAG"), {oil, 45}},
        {QStringLiteral("AKTARMA"), {transmission, 240}},
        {QStringLiteral("AKSESUAR"), {accessory, 330}},
    };
    return table;
}

} // namespace

QString partGroupKey(const QString &group)
{
    QString key;
    // Surrounding white space is dropped; other characters are kept and uppercased.
    for (const QChar ch : group.trimmed()) {
        switch (ch.unicode()) {
        // Both dotted and dotless I, in either case, fold to the ASCII 'I'. For example, " Soğutma
        // " becomes "SOGUTMA".
        case 0x0130: case 0x0131: key += QLatin1Char('I'); break;   // İ ı
        case 0x015E: case 0x015F: key += QLatin1Char('S'); break;   // Ş ş
        case 0x011E: case 0x011F: key += QLatin1Char('G'); break;   // Ğ ğ
        case 0x00DC: case 0x00FC: key += QLatin1Char('U'); break;   // Ü ü
        case 0x00D6: case 0x00F6: key += QLatin1Char('O'); break;   // Ö ö
        case 0x00C7: case 0x00E7: key += QLatin1Char('C'); break;   // Ç ç
        // QChar::toUpper ignores the locale, so an ASCII 'i' also becomes 'I' here.
        default: key += ch.toUpper();
        }
    }
    return key;
}

int partGroupHue(const QString &group)
{
    const auto it = groups().constFind(partGroupKey(group));
    // Unknown or empty groups get 35, the same hue for all of them.
    return it == groups().cend() ? 35 : it->hue;
}

void drawPartGroup(QPainter &painter, const QRectF &area, const QString &group, const QColor &accent)
{
    // The drawing stays square. For example, a 300 × 200 area at the origin gives side 200, a
    // shift of (50, 0) and a scale of 2, so the design box covers x = 50 to 250.
    const qreal side = qMin(area.width(), area.height());
    painter.save();
    // Antialiasing and the transform are set inside save(), so the caller's painter state returns
    // unchanged.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(area.center().x() - side / 2, area.center().y() - side / 2);
    painter.scale(side / 100.0, side / 100.0);
    const auto it = groups().constFind(partGroupKey(group));
    if (it == groups().cend())
        parcel(painter, accent);
    else
        it->draw(painter, accent);
    painter.restore();
}

} // namespace ravel::server
