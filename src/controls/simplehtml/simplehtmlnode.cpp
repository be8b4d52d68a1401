/*
 * Stores one parsed node and the children it owns, and hands all measuring and drawing to the
 * owning document's layoutFor. Layout, Extend and Draw therefore see the same runs for the same
 * painter state. Attributes are kept as written and looked up by a linear, case-blind scan.
 */
#include "simplehtmlnode.h"

#include "simplehtml.h"
#include "simplehtmllayout.h"

#include <QPainter>

namespace ravel {

TSimpleHTMLNode::TSimpleHTMLNode(TSimpleHTML *document, TSimpleHTMLNode *parent, QString tag)
    : m_document(document), m_parent(parent), m_tag(std::move(tag))
{
}

TSimpleHTMLNode::~TSimpleHTMLNode() = default;

bool TSimpleHTMLNode::hasAttribute(QStringView name) const
{
    // The first name that matches in written order wins, so a repeated attribute name answers from
    // its first occurrence.
    for (const auto &a : m_attributes) {
        if (name.compare(a.first, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TSimpleHTMLNode::attribute(QStringView name) const
{
    for (const auto &a : m_attributes) {
        if (name.compare(a.first, Qt::CaseInsensitive) == 0)
            return a.second;
    }
    return {};
}

TSimpleHTMLNode *TSimpleHTMLNode::addChild(QString tag)
{
    // The child shares this node's document and is owned by m_children; the returned pointer stays
    // valid while this node lives, because vector growth moves the unique_ptrs, not the nodes.
    m_children.push_back(std::unique_ptr<TSimpleHTMLNode>(new TSimpleHTMLNode(m_document, this, std::move(tag))));
    return m_children.back().get();
}

void TSimpleHTMLNode::addAttribute(QString name, QString value)
{
    m_attributes.append({std::move(name), std::move(value)});
}

HtmlLayout TSimpleHTMLNode::Layout(const QPainter &painter) const
{
    return m_document->layoutFor(*this, painter);
}

QSize TSimpleHTMLNode::Extend(QPainter &painter) const
{
    // Builds the whole layout only to read its size.
    return m_document->layoutFor(*this, painter).size();
}

void TSimpleHTMLNode::Draw(QPainter &painter, const QRect &rect) const
{
    PaintHtmlLayout(m_document->layoutFor(*this, painter), painter, rect);
}

} // namespace ravel
