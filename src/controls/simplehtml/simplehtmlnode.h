#pragma once
// One node of a markup document (simplehtml.h): an element with an upper-case
// tag name ("B", "FONT", "A"), or a text node with an empty tag name. An
// element has either its own text (the text directly inside a childless
// element) or child nodes; attribute names are matched without regard to case.
// Nodes are built only by the parser, which bounds their depth.

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QRect;

namespace ravel {

class TSimpleHTML;
struct HtmlLayout;

class TSimpleHTMLNode {
public:
    TSimpleHTMLNode(const TSimpleHTMLNode &) = delete;
    TSimpleHTMLNode &operator=(const TSimpleHTMLNode &) = delete;
    virtual ~TSimpleHTMLNode();

    const QString &tagName() const { return m_tag; }
    bool isText() const { return m_tag.isEmpty(); }
    const QString &text() const { return m_text; }
    TSimpleHTMLNode *parent() const { return m_parent; }
    int childCount() const { return int(m_children.size()); }
    TSimpleHTMLNode *child(int index) const { return m_children[size_t(index)].get(); }

    // Name/value pairs as written, in order.
    const QList<QPair<QString, QString>> &attributes() const { return m_attributes; }
    bool hasAttribute(QStringView name) const;
    // The value of the first attribute of that name (empty when missing).
    QString attribute(QStringView name) const;

    // The size the node and its content need on one line, measured with the
    // painter's font, pen colour and layout direction as the starting style.
    QSize Extend(QPainter &painter) const;
    // Draws the content on one line in `rect` (from its right edge when
    // reading right to left), vertically centred, without clipping.
    void Draw(QPainter &painter, const QRect &rect) const;
    // The runs as Extend and Draw see them, for callers that place them
    // themselves (and for tests).
    HtmlLayout Layout(const QPainter &painter) const;

    const TSimpleHTML &document() const { return *m_document; }

protected:
    TSimpleHTMLNode(TSimpleHTML *document, TSimpleHTMLNode *parent, QString tag);

private:
    friend class SimpleHtmlParser;

    TSimpleHTMLNode *addChild(QString tag);
    void setText(QString text) { m_text = std::move(text); }
    void addAttribute(QString name, QString value);

    TSimpleHTML *m_document;
    TSimpleHTMLNode *m_parent;
    QString m_tag;
    QString m_text;
    std::vector<std::unique_ptr<TSimpleHTMLNode>> m_children;
    QList<QPair<QString, QString>> m_attributes;
};

} // namespace ravel
