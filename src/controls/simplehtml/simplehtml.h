#pragma once
// A small markup document for the items of the scrolling strip: bold,
// italic, fonts and colours, links and inline pictures on one line. The
// document is the root node "HTML" of its tree (simplehtmlnode.h); it keeps
// the pictures it has loaded, by source text, and the last layout it made,
// so that measuring, drawing and collecting the links of one item measure
// its text once.

#include "simplehtmlnode.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

namespace ravel {

// Fills `picture` for the source text of an IMG; leaving it null shows nothing.
using HtmlImageProvider = std::function<void(const QString &source, QImage &picture)>;

struct HtmlLinkRegion {
    QRect area;
    QString href;
};

class TSimpleHTML : public TSimpleHTMLNode {
public:
    explicit TSimpleHTML(const QString &markup, HtmlImageProvider imageProvider = {});
    ~TSimpleHTML() override;

    // Pictures already loaded are asked for again after a change.
    void setImageProvider(HtmlImageProvider provider);

    // Appends the link regions of the document drawn in `rect` as Draw
    // would place it: each A with HREF covers its content's width and the
    // height of `rect`. Inner links come before the links around them.
    void CollectLinks(QPainter &painter, const QRect &rect, QList<HtmlLinkRegion> &links) const;

    // The picture for an IMG source (case-sensitive). The first use asks the
    // image provider; without one it loads the file of that name if there is
    // one. Errors leave the picture null.
    QImage Picture(const QString &source) const;

private:
    friend class TSimpleHTMLNode;
    struct CachedLayout;

    const HtmlLayout &layoutFor(const TSimpleHTMLNode &node, const QPainter &painter) const;

    HtmlImageProvider m_imageProvider;
    mutable QHash<QString, QImage> m_pictures;
    mutable std::unique_ptr<CachedLayout> m_layout;
};

} // namespace ravel
