#pragma once
// The style markup elements give their content: font, colours, reading
// order and the place of the text in the line. Each element changes a copy
// of its parent's style, so leaving the element undoes its change.

#include <QColor>
#include <QFont>

namespace ravel {

class TSimpleHTMLNode;

enum class HtmlPlacement { Centre, Top, Bottom };

struct HtmlStyle {
    QFont font;
    QColor color;
    QColor background;   // invalid: no background of its own
    Qt::LayoutDirection direction = Qt::LeftToRight;
    HtmlPlacement placement = HtmlPlacement::Centre;

    bool operator==(const HtmlStyle &) const = default;
};

// Font sizes stay within these bounds (points, or pixels for a font sized in
// pixels), whatever the markup asks for.
inline constexpr qreal kHtmlMinFontSize = 1;
inline constexpr qreal kHtmlMaxFontSize = 400;

// Applies the element's own style (DIR, FONT, B, STRONG, I, U, S, STRIKE,
// SUP, SUB, SMALL, BIG); other elements leave the style as it is.
void ApplyHtmlElementStyle(const TSimpleHTMLNode &element, HtmlStyle &style);

} // namespace ravel
