#pragma once
// Rendering the items of the scrolling strip once into their own pictures:
// plain text and markup. Owner-drawn items are drawn by the strip's owner.

#include "marqueeitem.h"

#include <QColor>
#include <QFont>
#include <QImage>

#include <functional>

namespace ravel {

// What the strip lends the items: its font, colours, reading order, the
// direction of movement and the client width that wraps vertical text.
struct MarqueeLook {
    QFont font;
    QColor background;
    QColor text;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    TMarqueeOrientation orientation = TMarqueeOrientation::moHorizontal;
    int clientWidth = 0;
    qreal devicePixelRatio = 1;
};

// Fills the picture of an inline IMG of a markup item; a null picture shows nothing.
using MarqueeImageProvider = std::function<void(const QString &source, QImage &picture)>;

// One line when moving horizontally; moving vertically the text wraps
// within the client width less one average character and lines up after
// the item's alignment. The picture is one average character wider than
// the text, which sits in its middle.
void PrepareTextItem(TMarqueeItem &item, const MarqueeLook &look);

// The item's markup laid out on one line, one average character wider than
// it needs, with the regions of its links.
void PrepareMarkupItem(TMarqueeItem &item, const MarqueeLook &look, const MarqueeImageProvider &images);

// A picture of the size in the look's colour, at its pixel ratio, and a
// painter setup that matches the look.
QPixmap BlankItemPicture(QSize size, const MarqueeLook &look);
void ApplyLook(QPainter &painter, const MarqueeLook &look);

} // namespace ravel
