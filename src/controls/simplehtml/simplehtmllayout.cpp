/*
 * Builds a one-line HtmlLayout by walking the node tree depth-first with a Layouter. Left-to-right
 * text of equal style is gathered as pending text and shaped into a run only when the style
 * changes, a picture or link boundary comes, or the walk ends. Each run takes its x from a running
 * pen position, and link spans record the pen position before and after their content.
 * PaintHtmlLayout then places each run vertically by its placement and draws shaped text and
 * stretched pictures, right-aligned when the layout starts right to left.
 */
#include "simplehtmllayout.h"

#include "simplehtml.h"
#include "simplehtmlnode.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ravel {

namespace {

// Picture sizes from the markup stay within these bounds.
constexpr int kMaxPictureSide = 4096;
constexpr int kMaxPictureSpace = 1024;

// Missing, unreadable or negative values give the fallback, and larger values are capped; for
// example, WIDTH="9000" gives 4096.
int sizeAttribute(const TSimpleHTMLNode &e, QStringView name, int fallback, int most)
{
    bool ok = false;
    const int value = e.attribute(name).trimmed().toInt(&ok);
    if (!ok || value < 0)
        return fallback;
    return std::min(value, most);
}

// The text of a line: tabs and line breaks show as blanks.
QString oneLine(const QString &text)
{
    const auto isBreak = [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; };
    // Text without breaks is returned unchanged and is not copied.
    if (std::none_of(text.begin(), text.end(), isBreak))
        return text;
    QString line = text;
    // A "\r\n" pair becomes one blank rather than two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : line) {
        if (isBreak(c))
            c = u' ';
    }
    return line;
}

class Layouter {
public:
    explicit Layouter(const QPainter &painter) : m_device(painter.device()) {}

    // The style is taken by value, so an element's changes reach its descendants but not its
    // siblings.
    void node(const TSimpleHTMLNode &n, HtmlStyle style)
    {
        if (n.isText()) {
            text(n.text(), style);
            return;
        }
        // The element style is applied to IMG too, so a SUP or FONT on an image sets its placement
        // or background.
        ApplyHtmlElementStyle(n, style);
        if (n.tagName() == u"IMG") {
            picture(n, style);
            return;
        }
        const bool link = n.tagName() == u"A" && n.hasAttribute(u"HREF");
        // Flushing first makes the start the exact pen position, so pending text from before the
        // link is not counted inside it.
        const qreal start = link ? flush() : 0;
        // The element's own text comes before its children.
        text(n.text(), style);
        // Right to left, the first child sits at the right end.
        if (style.direction == Qt::RightToLeft) {
            for (int i = n.childCount() - 1; i >= 0; --i)
                node(*n.child(i), style);
        } else {
            for (int i = 0; i < n.childCount(); ++i)
                node(*n.child(i), style);
        }
        if (link) {
            const qreal end = flush();
            // A span is appended once its content is done, so inner links come before the links
            // around them.
            m_layout.links.append({start, end - start, n.attribute(u"HREF")});
        }
    }

    HtmlLayout finish()
    {
        // The layout's width is the pen position after the last run.
        m_layout.width = flush();
        return std::move(m_layout);
    }

private:
    void text(const QString &t, const HtmlStyle &style)
    {
        if (t.isEmpty())
            return;
        // Right-to-left text is never merged; each such text becomes its own run.
        if (m_pending && style.direction == Qt::LeftToRight && style == m_pendingStyle) {
            m_pendingText += oneLine(t);
            return;
        }
        flush();
        m_pending = true;
        m_pendingText = oneLine(t);
        m_pendingStyle = style;
    }

    void picture(const TSimpleHTMLNode &img, const HtmlStyle &style)
    {
        // Pending text is flushed so that it stays to the left of the picture.
        flush();
        HtmlRun run;
        run.picture = img.document().Picture(img.attribute(u"SRC"));
        // A 100x50 picture with WIDTH="200", no HEIGHT and HSPACE="4" gives w 200, h 50 and a run
        // 208 wide and 50 high.
        const int w = sizeAttribute(img, u"WIDTH", std::min(run.picture.width(), kMaxPictureSide), kMaxPictureSide);
        const int h = sizeAttribute(img, u"HEIGHT", std::min(run.picture.height(), kMaxPictureSide), kMaxPictureSide);
        run.hspace = sizeAttribute(img, u"HSPACE", 0, kMaxPictureSpace);
        run.vspace = sizeAttribute(img, u"VSPACE", 0, kMaxPictureSpace);
        run.style = style;
        run.x = m_x;
        run.width = w + 2 * run.hspace;
        run.height = h + 2 * run.vspace;
        add(std::move(run));
    }

    // Measures the pending text; returns the right end of everything laid out.
    qreal flush()
    {
        // With nothing pending the position is returned unchanged, so flush also serves to read
        // the pen position.
        if (!m_pending)
            return m_x;
        m_pending = false;
        HtmlRun run;
        run.text = std::move(m_pendingText);
        run.style = std::move(m_pendingStyle);
        run.x = m_x;
        // shape writes the run's width and height through its reference arguments.
        run.shaped = shape(run.text, run.style, run.width, run.height);
        add(std::move(run));
        m_pendingText = QString();
        return m_x;
    }

    void add(HtmlRun &&run)
    {
        m_x += run.width;
        // The layout is as tall as its tallest run.
        m_layout.height = std::max(m_layout.height, run.height);
        m_layout.runs.append(std::move(run));
    }

    // Shaping once and keeping the result makes drawing cheap: a run costs
    // one shaping instead of one to measure and another to draw.
    std::shared_ptr<const QTextLayout> shape(const QString &text, const HtmlStyle &style, qreal &width,
                                             qreal &height) const
    {
        auto layout = std::make_shared<QTextLayout>(text, style.font, m_device);
        // Absolute left alignment ignores the text direction; with no wrapping and no line width,
        // the whole text fits one line.
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(style.direction);
        layout->setTextOption(option);
        // The cache keeps the shaped glyphs for drawing later.
        layout->setCacheEnabled(true);
        layout->beginLayout();
        const QTextLine line = layout->createLine();
        layout->endLayout();
        width = line.horizontalAdvance();
        height = line.height();
        return layout;
    }

    const QPaintDevice *m_device;
    HtmlLayout m_layout;
    qreal m_x = 0;
    bool m_pending = false;
    QString m_pendingText;
    HtmlStyle m_pendingStyle;
};

qreal runTop(const HtmlRun &run, qreal height, const QRect &rect)
{
    // For a picture, the vertical space is excluded from the height it is placed by.
    const qreal inner = run.isPicture() ? height - 2 * run.vspace : height;
    switch (run.style.placement) {
    case HtmlPlacement::Top:
        // Top and Bottom keep a picture's vertical space from the edge; Centre ignores it.
        // Example: a rect 30 high at top 0 and text 20 high gives a top of 5.
        return rect.top() + (run.isPicture() ? run.vspace : 0);
    case HtmlPlacement::Bottom:
        return rect.top() + rect.height() - inner - (run.isPicture() ? run.vspace : 0);
    case HtmlPlacement::Centre:
        break;
    }
    return rect.top() + (rect.height() - inner) / 2;
}

int boundedCeil(qreal v)
{
    // Capped at half the int range, so a huge measure still gives a usable QSize.
    return int(std::min<qreal>(std::ceil(v), std::numeric_limits<int>::max() / 2));
}

} // namespace

QSize HtmlLayout::size() const
{
    return QSize(boundedCeil(width), boundedCeil(height));
}

qreal HtmlLayout::left(const QRect &rect) const
{
    // Right to left, the content is right-aligned: a rect from 0 that is 200 wide, with content
    // 150 wide, starts at 50.
    if (direction == Qt::RightToLeft)
        return rect.left() + rect.width() - width;
    return rect.left();
}

HtmlLayout BuildHtmlLayout(const TSimpleHTMLNode &node, const QPainter &painter)
{
    HtmlStyle style;
    style.font = painter.font();
    style.color = painter.pen().color();
    style.direction = painter.layoutDirection();
    Layouter layouter(painter);
    layouter.node(node, style);
    HtmlLayout layout = layouter.finish();
    // Records the starting direction that left() aligns by.
    layout.direction = style.direction;
    return layout;
}

void PaintHtmlLayout(const HtmlLayout &layout, QPainter &painter, const QRect &rect)
{
    // With no runs the painter is not touched at all.
    if (layout.runs.isEmpty())
        return;
    painter.save();
    const qreal left = layout.left(rect);
    const HtmlStyle *drawn = nullptr;
    for (const HtmlRun &run : layout.runs) {
        const qreal x = left + run.x;
        const qreal top = runTop(run, run.height, rect);
        if (run.isPicture()) {
            const QRectF target(x + run.hspace, top, run.width - 2 * run.hspace, run.height - 2 * run.vspace);
            // A null or empty picture draws nothing, but its space stays in the line.
            if (!run.picture.isNull() && !target.isEmpty())
                painter.drawImage(target, run.picture);
            continue;
        }
        // The background fills the run's own box, not the whole height of the rect.
        if (run.style.background.isValid())
            painter.fillRect(QRectF(x, top, run.width, run.height), run.style.background);
        // The pen is set for the first text run and afterwards only when the colour changes.
        if (!drawn || drawn->color != run.style.color)
            painter.setPen(run.style.color);
        drawn = &run.style;
        // The shaped line starts at y 0, so drawing at the run's top places it there.
        run.shaped->draw(&painter, QPointF(x, top));
    }
    painter.restore();
}

} // namespace ravel
