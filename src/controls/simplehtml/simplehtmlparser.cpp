/*
 * Turns markup into a TSimpleHTMLNode tree in one forward pass. Reader walks the text;
 * readOpeningTag and readClosingTag read tags; Parse keeps the innermost open element, a depth
 * count and a buffer of pending text. Pending text is flushed as a text child when a tag or
 * comment follows, or becomes an element's own text when the element closes with no children.
 * Element names are upper-cased, so closing tags match whatever their case.
 */
#include "simplehtmlparser.h"

#include "htmlreferences.h"
#include "simplehtmlnode.h"

namespace ravel {

namespace {

// Only ASCII letters and digits; in "<my-tag>" the name is "MY", then '-' gives an empty attribute
// name and the tag fails.
bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Reads the markup; every step moves forward, so the work is linear in the
// length of the text. A method returning false has met a malformed tag.
class Reader {
public:
    explicit Reader(QStringView s) : m_s(s) {}

    bool atEnd() const { return m_i >= m_s.size(); }
    QChar peek(qsizetype ahead = 0) const
    {
        // Past the end this gives a null QChar, so tests against '>', '/' or '=' simply fail.
        return m_i + ahead < m_s.size() ? m_s[m_i + ahead] : QChar();
    }
    void skip(qsizetype count = 1) { m_i += count; }
    bool startsWith(QStringView what) const { return m_s.sliced(m_i).startsWith(what); }

    void skipBlanks()
    {
        while (!atEnd() && isBlank(m_s[m_i]))
            ++m_i;
    }

    QStringView name()
    {
        const qsizetype first = m_i;
        while (!atEnd() && isNameChar(m_s[m_i]))
            ++m_i;
        return m_s.sliced(first, m_i - first);
    }

    // Text up to the next "<", with character references replaced.
    void text(QString &out)
    {
        while (!atEnd() && m_s[m_i] != u'<') {
            if (m_s[m_i] == u'&') {
                // A nonzero count is how many characters the reference used; zero means none was
                // recognised, so the '&' is copied as it stands and scanning goes on after it.
                if (const qsizetype used = AppendHtmlReference(m_s, m_i, out)) {
                    m_i += used;
                    continue;
                }
                out += m_s[m_i++];
                continue;
            }
            const qsizetype first = m_i;
            // Copies a run of plain characters at once, up to the next '<' or '&'.
            while (!atEnd() && m_s[m_i] != u'<' && m_s[m_i] != u'&')
                ++m_i;
            out += m_s.sliced(first, m_i - first);
        }
    }

    // Skips "<!--" ... "-->"; false when the comment never ends.
    bool comment()
    {
        // Searching from after "<!--" means "<!-->" does not end itself; m_i is at the '<' here.
        const qsizetype end = m_s.indexOf(u"-->", m_i + 4);
        if (end < 0)
            return false;
        m_i = end + 3;
        return true;
    }

    // An attribute value after "=": quoted, or up to a blank or ">".
    bool value(QString &out)
    {
        skipBlanks();
        if (atEnd())
            return false;
        const QChar quote = m_s[m_i];
        if (quote == u'"' || quote == u'\'') {
            // A quoted value may hold blanks and '>'; it ends only at the same quote character,
            // and an unclosed quote fails the tag.
            const qsizetype end = m_s.indexOf(quote, m_i + 1);
            if (end < 0)
                return false;
            out = DecodeHtmlReferences(m_s.sliced(m_i + 1, end - m_i - 1));
            m_i = end + 1;
            return true;
        }
        const qsizetype first = m_i;
        while (!atEnd() && !isBlank(m_s[m_i]) && m_s[m_i] != u'>')
            ++m_i;
        // An unquoted value that runs to the end of the text has no '>' after it, so the tag is
        // malformed.
        if (atEnd())
            return false;
        out = DecodeHtmlReferences(m_s.sliced(first, m_i - first));
        return true;
    }

private:
    QStringView m_s;
    qsizetype m_i = 0;
};

struct OpeningTag {
    QString name;
    QList<QPair<QString, QString>> attributes;
    bool empty = false;   // "/>"
};

// After "<": the name, the attributes and ">" or "/>".
bool readOpeningTag(Reader &r, OpeningTag &tag)
{
    // Attribute names below keep their case; only element names are upper-cased.
    tag.name = r.name().toString().toUpper();
    if (tag.name.isEmpty())
        return false;
    r.skipBlanks();
    for (;;) {
        if (r.atEnd())
            return false;
        const QChar c = r.peek();
        if (c == u'>') {
            r.skip();
            return true;
        }
        if (c == u'/') {
            // The '/' must be followed directly by '>': "<BR / >" fails.
            if (r.peek(1) != u'>')
                return false;
            r.skip(2);
            tag.empty = true;
            return true;
        }
        const QString name = r.name().toString();
        if (name.isEmpty())
            return false;
        r.skipBlanks();
        QString value;
        // An attribute without '=' is kept with an empty value: "<TD nowrap>" gives ("nowrap",
        // "").
        if (r.peek() == u'=') {
            r.skip();
            if (!r.value(value))
                return false;
        }
        tag.attributes.append({name, value});
        r.skipBlanks();
    }
}

// After "</": the name and ">".
bool readClosingTag(Reader &r, QString &name)
{
    name = r.name().toString().toUpper();
    if (name.isEmpty())
        return false;
    r.skipBlanks();
    // Nothing but blanks may stand between the name and '>' in a closing tag.
    if (r.peek() != u'>')
        return false;
    r.skip();
    return true;
}

} // namespace

void SimpleHtmlParser::Parse(QStringView markup, TSimpleHTMLNode &root)
{
    Reader r(markup);
    TSimpleHTMLNode *current = &root;
    int depth = 0;
    QString text;
    // Adds the pending text as an unnamed child of the current element and leaves the buffer
    // empty; empty text adds nothing.
    const auto addTextChild = [&] {
        if (!text.isEmpty())
            current->addChild(QString())->setText(std::exchange(text, QString()));
    };

    while (!r.atEnd()) {
        r.text(text);
        if (r.atEnd())
            break;
        if (r.startsWith(u"<!--")) {
            // Flushing here means a comment splits the surrounding text into two text nodes.
            addTextChild();
            if (!r.comment())
                break;
            continue;
        }
        // peek(0) is '<' here, because text() stops only at '<' or at the end.
        if (r.peek(1) == u'/') {
            r.skip(2);
            QString name;
            // Only the innermost open element can be closed: in "<B><I>x</B>" parsing stops at
            // "</B>", leaving both open and dropping "x".
            if (!readClosingTag(r, name) || name != current->tagName())
                return;
            if (current->childCount() == 0)
                current->setText(std::exchange(text, QString()));
            else
                addTextChild();
            // Nothing after the end of the document itself is read.
            if (current == &root)
                return;
            current = current->parent();
            --depth;
            continue;
        }
        r.skip();
        OpeningTag tag;
        // The check comes before the flush, so the text just before a rejected tag is lost.
        if (!readOpeningTag(r, tag) || depth + 1 > kMaxDepth)
            return;
        addTextChild();
        TSimpleHTMLNode *child = current->addChild(std::move(tag.name));
        for (auto &a : tag.attributes)
            child->addAttribute(std::move(a.first), std::move(a.second));
        // A "/>" tag adds a childless element without descending into it.
        if (!tag.empty) {
            current = child;
            ++depth;
        }
    }
    // Ending inside an open element drops the trailing text.
    if (current != &root)
        return;
    // Markup without tags, such as "abc", leaves the root with own text "abc" and no children.
    if (root.childCount() == 0)
        root.setText(std::move(text));
    else
        addTextChild();
}

} // namespace ravel
