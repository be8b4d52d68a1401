/*
 * Draws the program's icons with QPainter into transparent square pixmaps and caches each one in
 * QPixmapCache under its name and pixel size. Each public function checks its code or index, then
 * passes render a lambda that draws the glyph. render scales the painter so that every glyph is
 * drawn in the same 32 x 32 unit space whatever the pixel size. Glyphs are layered: a background
 * (disc, tile, squareBadge or warning's triangle) is painted first and a white shape on top, so
 * the order of the calls inside each lambda decides what stays visible.
 */
#include "gridicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QtMath>

#include <functional>

namespace ravel {

namespace {

using Glyph = std::function<void(QPainter &)>;

// Draws on a size x size pixmap through a 32-unit coordinate system.
QPixmap render(const QString &key, int size, const Glyph &draw)
{
    // The size is part of the key, so an icon asked for at 18 and at 32 pixels is drawn and cached
    // twice; if the cache has evicted an entry, the icon is simply drawn again.
    const QString cacheKey = QStringLiteral("ravel-icon:%1:%2").arg(key).arg(size);
    QPixmap pm;
    if (QPixmapCache::find(cacheKey, &pm))
        return pm;
    pm = QPixmap(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling by size/32 maps the 32-unit drawing onto the pixmap: at size 18 the factor is
    // 0.5625, so the disc's 1.5..30.5 span lands at about 0.84..17.2 pixels.
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    // The painter is ended before the pixmap is cached and returned, so no painter is still active
    // on it when it is copied out.
    p.end();
    QPixmapCache::insert(cacheKey, pm);
    return pm;
}

// Round caps and joins keep short strokes soft and make drawPoint, used for the dots of the
// warning and information glyphs, draw a round dot as wide as the pen.
QPen whitePen(qreal w)
{
    return QPen(Qt::white, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void disc(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c.darker(130), 1.5));
    p.setBrush(c);
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
}

void tile(QPainter &p, const QColor &c)
{
    // The gradient runs from top to bottom, lighter above and darker below.
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, c.lighter(125));
    g.setColorAt(1, c.darker(110));
    p.setPen(QPen(c.darker(135), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
}

void check(QPainter &p, qreal w)
{
    p.setPen(whitePen(w));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(8.5, 16.5), QPointF(14, 22), QPointF(23.5, 10)}));
}

void cross(QPainter &p, qreal w)
{
    p.setPen(whitePen(w));
    p.drawLine(QPointF(10, 10), QPointF(22, 22));
    p.drawLine(QPointF(22, 10), QPointF(10, 22));
}

QPolygonF star(QPointF c, qreal outer, qreal inner)
{
    QPolygonF poly;
    // Ten points alternate between the outer and inner radius, starting straight up (angle -π/2,
    // since y grows downwards) and stepping 36°; with centre (16, 17) and outer radius 10 the
    // first point is (16, 7).
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? inner : outer;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        poly << QPointF(c.x() + r * qCos(a), c.y() + r * qSin(a));
    }
    return poly;
}

void handset(QPainter &p)
{
    QPainterPath path;
    path.moveTo(10, 8);
    path.cubicTo(7, 14, 13, 23, 22, 23);
    p.setPen(whitePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(7, 6, 6, 5), 2, 2);
    p.drawRoundedRect(QRectF(20, 20, 5, 6), 2, 2);
}

void truck(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 10, 12, 9));
    p.drawPolygon(QPolygonF({QPointF(19, 13), QPointF(23, 13), QPointF(26, 16.5), QPointF(26, 19), QPointF(19, 19)}));
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0x2D, 0x7F, 0xD0), 1.5));
    p.drawEllipse(QPointF(10.5, 21), 3, 3);
    p.drawEllipse(QPointF(22, 21), 3, 3);
}

void hourglass(QPainter &p)
{
    p.setPen(whitePen(2));
    p.setBrush(Qt::white);
    p.drawLine(QPointF(10, 7.5), QPointF(22, 7.5));
    p.drawLine(QPointF(10, 24.5), QPointF(22, 24.5));
    // The six points cross at (16, 16), so the one filled polygon forms the two white triangles of
    // the hourglass between the bars drawn above it.
    p.drawPolygon(QPolygonF({QPointF(11, 8), QPointF(21, 8), QPointF(16, 16), QPointF(21, 24), QPointF(11, 24), QPointF(16, 16)}));
}

void warning(QPainter &p)
{
    const QColor c(0xC0, 0x39, 0x2B);
    p.setPen(QPen(c.darker(130), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c);
    p.drawPolygon(QPolygonF({QPointF(16, 2), QPointF(30.5, 28.5), QPointF(1.5, 28.5)}));
    p.setPen(whitePen(3.5));
    p.drawLine(QPointF(16, 11), QPointF(16, 19));
    p.drawPoint(QPointF(16, 24.5));
}

void stateGlyph(QPainter &p, int code)
{
    // Codes 0 to 5 are a coloured disc with a white glyph; code 6 draws its own red triangle with
    // no disc, and any other code draws nothing, though StockStateIcon already turns those away.
    switch (code) {
    case 0: disc(p, QColor(0xD9, 0x3B, 0x3B)); cross(p, 3.5); break;
    case 1: disc(p, QColor(0x2E, 0x9E, 0x4A)); check(p, 3.5); break;
    case 2: disc(p, QColor(0xF0, 0x9A, 0x1A)); handset(p); break;
    case 3: disc(p, QColor(0x2D, 0x7F, 0xD0)); truck(p); break;
    case 4:
        disc(p, QColor(0x8E, 0x44, 0xAD));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(star(QPointF(16, 17), 10, 4.2));
        break;
    case 5: disc(p, QColor(0x13, 0x9C, 0x9C)); hourglass(p); break;
    case 6: warning(p); break;
    default: break;
    }
}

void squareBadge(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c.darker(135), 1.5));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
}

void photo(QPainter &p, const QRectF &r, const QColor &sky)
{
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(sky);
    p.drawRoundedRect(r, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(r.left() + 2, r.bottom() - 2), QPointF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.45),
                             QPointF(r.left() + r.width() * 0.6, r.top() + r.height() * 0.7), QPointF(r.left() + r.width() * 0.75, r.top() + r.height() * 0.55),
                             QPointF(r.right() - 2, r.bottom() - 2)}));
    // The mountain and sun are placed as fractions of r so they scale with the frame; with r = (6,
    // 8, 20, 16) the sun sits at (21, 12.48) with radius 1.8.
    p.drawEllipse(QPointF(r.right() - r.width() * 0.25, r.top() + r.height() * 0.28), r.width() * 0.09, r.width() * 0.09);
}

// Tab pictures: a coloured tile with a white glyph each.
void tabGlyph(QPainter &p, int index)
{
    // One colour per tab index, sized by kTabPictureCount; the index is used here without a check,
    // so TabPicture's range test must stay in front of every call.
    static const QColor kColors[kTabPictureCount] = {
        QColor(0x1E, 0x88, 0xC7), QColor(0x3F, 0x51, 0xB5), QColor(0x60, 0x7D, 0x8B), QColor(0xE6, 0x7E, 0x22),
        QColor(0x8E, 0x44, 0xAD), QColor(0xD3, 0x2F, 0x2F), QColor(0xC2, 0x18, 0x5B), QColor(0xC9, 0x9A, 0x06),
        QColor(0x2E, 0x9E, 0x4A), QColor(0x1F, 0x77, 0xB4), QColor(0xF5, 0xA6, 0x23), QColor(0x75, 0x75, 0x75),
        QColor(0x1A, 0x3A, 0x6B), QColor(0x00, 0x97, 0xA7), QColor(0x9E, 0x2A, 0x2B)};
    tile(p, kColors[index]);
    p.setBrush(Qt::NoBrush);
    // The default is a 2.5-unit white outline with no fill; the cases that draw solid shapes
    // switch to no pen and a white brush themselves.
    p.setPen(whitePen(2.5));
    switch (index) {
    case 0: // stock list: magnifier
        p.drawEllipse(QPointF(14, 14), 6.5, 6.5);
        p.setPen(whitePen(4));
        p.drawLine(QPointF(19, 19), QPointF(25, 25));
        break;
    case 1: // account statement: ledger page
        p.drawRoundedRect(QRectF(8, 5, 16, 22), 2, 2);
        p.setPen(whitePen(2));
        // Three rule lines, at y = 11, 16 and 21.
        for (int y = 11; y <= 21; y += 5)
            p.drawLine(QPointF(12, y), QPointF(20, y));
        break;
    case 2: // customer: person
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 11), 5, 5);
        // Qt pie angles are in sixteenths of a degree, so 0 to 180 * 16 is the upper half of the
        // ellipse, the shoulders below the head.
        p.drawPie(QRectF(7, 17, 18, 16), 0, 180 * 16);
        break;
    case 3: // previous orders: clock
        p.drawEllipse(QPointF(16, 16), 10, 10);
        p.drawPolyline(QPolygonF({QPointF(16, 10), QPointF(16, 16), QPointF(21, 19)}));
        break;
    case 4: // reports: bar chart
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 17, 4, 9));
        p.drawRect(QRectF(14, 9, 4, 17));
        p.drawRect(QRectF(21, 13, 4, 13));
        break;
    case 5: // announcements: megaphone
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(6, 13), QPointF(12, 13), QPointF(24, 6), QPointF(24, 26), QPointF(12, 19), QPointF(6, 19)}));
        p.drawRect(QRectF(10, 19, 4, 7));
        break;
    case 6: // campaign: percent
        p.drawEllipse(QPointF(11, 11), 3.5, 3.5);
        p.drawEllipse(QPointF(21, 21), 3.5, 3.5);
        p.setPen(whitePen(3));
        p.drawLine(QPointF(23, 7), QPointF(9, 25));
        break;
    case 7: // balances: stacked coins
        // Each coin is filled with the tile colour and drawn from the bottom (y 18) up to y 8, so
        // every later coin covers the top of the one below and the outlines show the stack.
        p.setBrush(kColors[7]);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QRectF(7, 18 - i * 5, 18, 8));
        break;
    case 8: // basket: shopping cart
        p.drawPolyline(QPolygonF({QPointF(4, 7), QPointF(8, 7), QPointF(11, 20), QPointF(24, 20), QPointF(27, 11), QPointF(9.5, 11)}));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12.5, 24.5), 2.3, 2.3);
        p.drawEllipse(QPointF(22, 24.5), 2.3, 2.3);
        break;
    case 9: // mail: envelope
        p.drawRoundedRect(QRectF(5, 9, 22, 15), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(6, 10), QPointF(16, 18), QPointF(26, 10)}));
        break;
    case 10: // new stocks: star
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(star(QPointF(16, 17), 12, 5));
        break;
    case 11: // settings: gear
        p.setPen(whitePen(4));
        // Eight spokes at 45° steps, each from radius 7 to 11; the ring drawn after them (radius
        // 6.5, pen 3) covers their inner ends.
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            p.drawLine(QPointF(16 + 7 * qCos(a), 16 + 7 * qSin(a)), QPointF(16 + 11 * qCos(a), 16 + 11 * qSin(a)));
        }
        p.setPen(whitePen(3));
        p.drawEllipse(QPointF(16, 16), 6.5, 6.5);
        break;
    case 12: // virtual POS: credit card
        p.drawRoundedRect(QRectF(5, 8, 22, 16), 2, 2);
        p.setPen(whitePen(3.5));
        p.drawLine(QPointF(6, 13), QPointF(26, 13));
        p.setPen(whitePen(2));
        p.drawLine(QPointF(9, 20), QPointF(15, 20));
        break;
    case 13: // information
        p.drawEllipse(QPointF(16, 16), 11, 11);
        p.setPen(whitePen(3.5));
        p.drawLine(QPointF(16, 15), QPointF(16, 22));
        p.drawPoint(QPointF(16, 10));
        break;
    case 14: // exit: door and arrow
        p.drawPolyline(QPolygonF({QPointF(17, 8), QPointF(8, 8), QPointF(8, 24), QPointF(17, 24)}));
        p.drawLine(QPointF(13, 16), QPointF(26, 16));
        p.drawPolyline(QPolygonF({QPointF(21, 11), QPointF(26, 16), QPointF(21, 21)}));
        break;
    default:
        break;
    }
}

} // namespace

QPixmap StockStateIcon(int code, int size)
{
    // Invalid codes return before render, so no cache entry is made for them.
    if (code < 0 || code > 6)
        return QPixmap();
    return render(QStringLiteral("state%1").arg(code), size, [code](QPainter &p) { stateGlyph(p, code); });
}

QPixmap YesIcon(int size)
{
    // The key is a fixed string, so this icon is drawn once per size.
    return render(QStringLiteral("yes"), size, [](QPainter &p) {
        squareBadge(p, QColor(0x2E, 0x9E, 0x4A));
        check(p, 3.5);
    });
}

QPixmap NoIcon(int size)
{
    return render(QStringLiteral("no"), size, [](QPainter &p) {
        squareBadge(p, QColor(0xB0, 0xB7, 0xBD));
        p.setPen(whitePen(4));
        p.drawLine(QPointF(9, 16), QPointF(23, 16));
    });
}

QPixmap PictureAvailableIcon(int size)
{
    return render(QStringLiteral("picture"), size, [](QPainter &p) {
        squareBadge(p, QColor(0x1E, 0x88, 0xC7));
        photo(p, QRectF(6, 8, 20, 16), QColor(0x1E, 0x88, 0xC7));
    });
}

QPixmap TabPicture(int index, int size)
{
    if (index < 0 || index >= kTabPictureCount)
        return QPixmap();
    return render(QStringLiteral("tab%1").arg(index), size, [index](QPainter &p) { tabGlyph(p, index); });
}

} // namespace ravel
