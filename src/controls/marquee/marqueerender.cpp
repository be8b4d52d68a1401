/*
 * Renders plain-text items into their own pixmaps and supplies the blank picture and painter setup
 * that item rendering shares. PrepareTextItem measures the text with the look's font and adds half
 * an average character of padding on each side. It fills the picture through BlankItemPicture,
 * draws the text with ApplyLook's font, pen and direction, and hands the picture and its logical
 * size to the item.
 */
#include "marqueerender.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace ravel {

namespace {

int alignmentFlag(TMarqueeAlignment alignment)
{
    switch (alignment) {
    case TMarqueeAlignment::maLeftOrTop: return Qt::AlignLeft;
    case TMarqueeAlignment::maRightOrBottom: return Qt::AlignRight;
    case TMarqueeAlignment::maCenter: break;
    }
    return Qt::AlignHCenter;
}

} // namespace

QPixmap BlankItemPicture(QSize size, const MarqueeLook &look)
{
    if (size.isEmpty())
        return QPixmap();
    // The pixmap holds device pixels and the ratio makes it paint at the logical size, so 100x20
    // at ratio 2 is 200x40 pixels.
    QPixmap picture(size * look.devicePixelRatio);
    picture.setDevicePixelRatio(look.devicePixelRatio);
    picture.fill(look.background);
    return picture;
}

void ApplyLook(QPainter &painter, const MarqueeLook &look)
{
    painter.setFont(look.font);
    painter.setPen(look.text);
    painter.setLayoutDirection(look.direction);
}

void PrepareTextItem(TMarqueeItem &item, const MarqueeLook &look)
{
    const QFontMetrics metrics(look.font);
    const int average = metrics.averageCharWidth();
    int flags = Qt::TextExpandTabs | Qt::AlignTop
              | (look.direction == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    QRect area;   // where the text is drawn in the picture
    QSize textSize;
    if (look.orientation == TMarqueeOrientation::moHorizontal) {
        flags |= Qt::TextSingleLine | Qt::AlignLeft;
        textSize = metrics.size(flags, item.Text());
        area = QRect(QPoint(average / 2, 0), textSize);
    } else {
        flags |= Qt::TextWordWrap | alignmentFlag(item.Alignment());
        const int wrapWidth = std::max(1, look.clientWidth - average);
        // A very tall rectangle leaves the height unbounded, so only the wrap width breaks the
        // lines.
        const QRect bounds = metrics.boundingRect(QRect(0, 0, wrapWidth, 1 << 20), flags, item.Text());
        textSize = bounds.size();
        // The same wrap width keeps the same line breaks; the shift puts the
        // widest line at the left of the text's area.
        area = QRect(average / 2 - bounds.left(), 0, wrapWidth, textSize.height());
    }
    const QSize size(textSize.width() + average, textSize.height());
    QPixmap picture = BlankItemPicture(size, look);
    // When the size is empty the picture is null; it is stored without drawing.
    if (!picture.isNull()) {
        QPainter painter(&picture);
        ApplyLook(painter, look);
        painter.drawText(area, flags, item.Text());
    }
    item.setRendering(picture, size);
}

} // namespace ravel
