/*
 * The document object. The constructor parses the markup into the document itself as the root
 * node, Picture loads and keeps each IMG source, and layoutFor keeps a single layout keyed on the
 * node, the painter's font, pen colour, direction and device resolution. CollectLinks reuses that
 * layout to turn link spans into whole-pixel rectangles, so repeated calls with an unchanged
 * painter lay out nothing again. Changing the image provider drops both caches.
 */
#include "simplehtml.h"

#include "simplehtmllayout.h"
#include "simplehtmlparser.h"

#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace ravel {

// The layout depends on the node, the painter's starting style and the
// resolution of its device.
struct TSimpleHTML::CachedLayout {
    // Compared by address only; a different node always gets a new layout.
    const TSimpleHTMLNode *node = nullptr;
    QFont font;
    QColor color;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    int dpiX = 0;
    int dpiY = 0;
    HtmlLayout layout;

    static int dpi(const QPainter &p, bool x)
    {
        const QPaintDevice *d = p.device();
        // A painter without a device gives resolution 0, which still takes part in the comparison.
        return d ? (x ? d->logicalDpiX() : d->logicalDpiY()) : 0;
    }

    bool matches(const TSimpleHTMLNode &n, const QPainter &p) const
    {
        return node == &n && direction == p.layoutDirection() && color == p.pen().color()
            && dpiX == dpi(p, true) && dpiY == dpi(p, false) && font == p.font();
    }
};

TSimpleHTML::TSimpleHTML(const QString &markup, HtmlImageProvider imageProvider)
    : TSimpleHTMLNode(this, nullptr, QStringLiteral("HTML")), m_imageProvider(std::move(imageProvider))
{
    // Parsing appends children to this node, so the base node must already be constructed.
    SimpleHtmlParser::Parse(markup, *this);
}

TSimpleHTML::~TSimpleHTML() = default;

void TSimpleHTML::setImageProvider(HtmlImageProvider provider)
{
    m_imageProvider = std::move(provider);
    // Runs in the cached layout hold pictures from the old provider, so both caches go.
    m_pictures.clear();
    m_layout.reset();
}

QImage TSimpleHTML::Picture(const QString &source) const
{
    const auto found = m_pictures.constFind(source);
    if (found != m_pictures.cend())
        return *found;
    QImage picture;
    // A provider, when set, is the only source; the file fallback applies only without one.
    if (m_imageProvider)
        m_imageProvider(source, picture);
    else if (QFileInfo(source).isFile())
        picture.load(source);
    // Null results are kept too, so a failing source is not tried again until the provider
    // changes.
    m_pictures.insert(source, picture);
    return picture;
}

const HtmlLayout &TSimpleHTML::layoutFor(const TSimpleHTMLNode &node, const QPainter &painter) const
{
    // Only one layout is kept: alternating between two nodes or two painter states rebuilds it
    // each time.
    if (!m_layout || !m_layout->matches(node, painter)) {
        auto cached = std::make_unique<CachedLayout>();
        cached->node = &node;
        cached->font = painter.font();
        cached->color = painter.pen().color();
        cached->direction = painter.layoutDirection();
        cached->dpiX = CachedLayout::dpi(painter, true);
        cached->dpiY = CachedLayout::dpi(painter, false);
        cached->layout = BuildHtmlLayout(node, painter);
        m_layout = std::move(cached);
    }
    return m_layout->layout;
}

void TSimpleHTML::CollectLinks(QPainter &painter, const QRect &rect, QList<HtmlLinkRegion> &links) const
{
    const HtmlLayout &layout = layoutFor(*this, painter);
    const qreal left = layout.left(rect);
    for (const HtmlLinkSpan &span : layout.links) {
        // The edges widen to whole pixels: with left 0, x 10.4 and width 20.2, the region runs
        // from 10 to 31.
        const int x1 = int(std::floor(left + span.x));
        const int x2 = int(std::ceil(left + span.x + span.width));
        // A link with no width, such as an empty A, gets no region.
        if (x2 > x1)
            links.append({QRect(x1, rect.top(), x2 - x1, rect.height()), span.href});
    }
}

} // namespace ravel
