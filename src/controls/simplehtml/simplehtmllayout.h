#pragma once
// One-line layout of a markup node: the text runs and pictures with their
// styles and horizontal places, measured once and then drawn into any
// rectangle. Adjacent text of the same style (left to right) is one run, and
// each run is shaped once, so a document costs one shaping and one drawing
// call per change of style.

#include "htmlstyle.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

class QPainter;
class QRect;
class QTextLayout;

namespace ravel {

class TSimpleHTMLNode;
class TSimpleHTML;

struct HtmlRun {
    QString text;        // empty for a picture
    // The shaped text, laid out when measured and drawn as it is.
    std::shared_ptr<const QTextLayout> shaped;
    QImage picture;      // the picture of an IMG, drawn stretched
    HtmlStyle style;
    qreal x = 0;         // from the left of the content
    qreal width = 0;     // pictures: with twice the horizontal space
    qreal height = 0;    // pictures: with twice the vertical space
    int hspace = 0;
    int vspace = 0;

    bool isPicture() const { return text.isEmpty(); }
};

// The horizontal span of an A element with HREF.
struct HtmlLinkSpan {
    qreal x = 0;
    qreal width = 0;
    QString href;
};

struct HtmlLayout {
    QList<HtmlRun> runs;
    QList<HtmlLinkSpan> links;   // inner links before the links around them
    qreal width = 0;
    qreal height = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;   // the starting reading order

    QSize size() const;
    // Where the content starts when drawn into `rect`.
    qreal left(const QRect &rect) const;
};

// Lays out `node` starting from the painter's font, pen colour and layout
// direction, measured for the painter's device.
HtmlLayout BuildHtmlLayout(const TSimpleHTMLNode &node, const QPainter &painter);

// Draws the runs in `rect`: text vertically centred (top for SUP, bottom for
// SUB), without clipping. The painter's state is restored afterwards.
void PaintHtmlLayout(const HtmlLayout &layout, QPainter &painter, const QRect &rect);

} // namespace ravel
