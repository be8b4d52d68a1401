#pragma once
// Builds the node tree of a markup text in one pass. Text between tags
// becomes text nodes (the text directly before the closing tag of a childless
// element becomes that element's own text); "<!-- -->" comments are skipped;
// "<X/>" adds an empty element, "<X>" an element that takes what follows
// until "</X>". A closing tag of another name, a malformed tag or the end of
// the text inside an open element ends parsing: the tree built so far stays
// and the text after the last tag is dropped.

#include <QStringView>

namespace ravel {

class TSimpleHTMLNode;

class SimpleHtmlParser {
public:
    // Elements nested deeper than this end parsing like a malformed tag, so
    // that measuring and drawing, which recurse over the tree, stay within
    // a bounded stack whatever the markup.
    static constexpr int kMaxDepth = 256;

    static void Parse(QStringView markup, TSimpleHTMLNode &root);
};

} // namespace ravel
