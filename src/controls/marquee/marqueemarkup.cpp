/*
 * Renders a markup item's text. The document is measured on a 1×1 scratch pixmap with the look
 * applied, and the result is widened by one average character width. The document is then drawn
 * inset by half that width, and the link regions found in the picture are stored on the item.
 */
#include "marqueerender.h"

#include "controls/simplehtml/simplehtml.h"

#include <QFontMetrics>
#include <QPainter>

namespace ravel {

void PrepareMarkupItem(TMarqueeItem &item, const MarqueeLook &look, const MarqueeImageProvider &images)
{
    const TSimpleHTML document(item.Text(), images);
    const int average = QFontMetrics(look.font).averageCharWidth();
    QSize needed;
    {
        QPixmap scratch(1, 1);
        QPainter measure(&scratch);
        ApplyLook(measure, look);
        needed = document.Extend(measure);
    }
    const QSize size(needed.width() + average, needed.height());
    QPixmap picture = BlankItemPicture(size, look);
    QList<MarqueeLinkRegion> links;
    if (!picture.isNull()) {
        QPainter painter(&picture);
        ApplyLook(painter, look);
        // With an average width of 7, the picture is needed width + 7 wide, and the area starts at
        // 3 and is 6 narrower.
        const QRect area(average / 2, 0, size.width() - 2 * (average / 2), size.height());
        document.Draw(painter, area);
        QList<HtmlLinkRegion> regions;
        document.CollectLinks(painter, area, regions);
        for (const HtmlLinkRegion &r : regions)
            links.append({r.area, r.href});
    }
    item.setRendering(picture, size, links);
}

} // namespace ravel
