/*
 * Turns one markup element into changes to the style it inherited. DIR is read on any element that
 * has attributes; FONT reads face, size and colours; the emphasis tags set font flags or scale the
 * size. Sizes change in the font's own unit and are clamped to the header's bounds. Unknown tags
 * and unreadable values leave the style unchanged.
 */
#include "htmlstyle.h"

#include "htmlcolor.h"
#include "simplehtmlnode.h"

#include <algorithm>

namespace ravel {

namespace {

// Fonts from a painter may be sized in points or in pixels; sizes change in
// whichever unit the font uses.
qreal fontSize(const QFont &font)
{
    // QFont reports a point size of -1 for a font sized in pixels, which selects the pixel size.
    return font.pointSizeF() > 0 ? font.pointSizeF() : qreal(font.pixelSize());
}

void setFontSize(QFont &font, qreal size)
{
    // For example, SIZE="1000" gives 400, and "-20" on a 10-point font gives 1.
    size = std::clamp(size, kHtmlMinFontSize, kHtmlMaxFontSize);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(size);
    else
        font.setPixelSize(qRound(size));
}

void scaleFont(QFont &font, int percent)
{
    // A 10-point font at 70% becomes 7 points; a 13-pixel font becomes 9.1, rounded to 9 pixels.
    // Nested SUP elements compound: 10, then 7, then 4.9.
    setFontSize(font, fontSize(font) * percent / 100);
}

// "12" sets 12 points, "+2" and "-2" change the size by 2; anything else keeps it.
void applyFontSize(QFont &font, const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // toInt accepts a leading sign, so "+2" reads as 2 and "-2" as -2. Text such as "12pt" fails
    // and keeps the size. An absolute number is set in the font's own unit.
    const int number = trimmed.toInt(&ok);
    if (!ok)
        return;
    const bool relative = trimmed.startsWith(u'+') || trimmed.startsWith(u'-');
    setFontSize(font, relative ? fontSize(font) + number : qreal(number));
}

void applyFont(const TSimpleHTMLNode &e, HtmlStyle &style)
{
    // Attributes are handled in order and names are matched in any case, so a later readable COLOR
    // replaces an earlier one. An empty FACE keeps the inherited family.
    for (const auto &[name, value] : e.attributes()) {
        if (name.compare(u"FACE", Qt::CaseInsensitive) == 0) {
            if (!value.isEmpty())
                style.font.setFamily(value);
        } else if (name.compare(u"SIZE", Qt::CaseInsensitive) == 0) {
            applyFontSize(style.font, value);
        } else if (name.compare(u"COLOR", Qt::CaseInsensitive) == 0) {
            // An unreadable colour keeps the inherited one.
            ParseHtmlColor(value, style.color);
        } else if (name.compare(u"BGCOLOR", Qt::CaseInsensitive) == 0) {
            ParseHtmlColor(value, style.background);
        }
    }
}

void applyDirection(const TSimpleHTMLNode &e, HtmlStyle &style)
{
    const QString dir = e.attribute(u"DIR");
    // Only LTR and RTL, in any case, change the direction; other values keep the inherited one.
    if (dir.compare(u"LTR", Qt::CaseInsensitive) == 0)
        style.direction = Qt::LeftToRight;
    else if (dir.compare(u"RTL", Qt::CaseInsensitive) == 0)
        style.direction = Qt::RightToLeft;
}

} // namespace

void ApplyHtmlElementStyle(const TSimpleHTMLNode &e, HtmlStyle &style)
{
    // Elements without attributes skip the DIR lookup.
    if (!e.attributes().isEmpty())
        applyDirection(e, style);
    const QString &tag = e.tagName();
    // Tag names are matched exactly, in uppercase.
    if (tag == u"FONT") {
        applyFont(e, style);
    } else if (tag == u"B" || tag == u"STRONG") {
        style.font.setBold(true);
    } else if (tag == u"I") {
        style.font.setItalic(true);
    } else if (tag == u"U") {
        style.font.setUnderline(true);
    } else if (tag == u"S" || tag == u"STRIKE") {
        style.font.setStrikeOut(true);
    } else if (tag == u"SUP") {
        scaleFont(style.font, 70);
        style.placement = HtmlPlacement::Top;
    } else if (tag == u"SUB") {
        scaleFont(style.font, 70);
        style.placement = HtmlPlacement::Bottom;
    } else if (tag == u"SMALL") {
        scaleFont(style.font, 75);
    } else if (tag == u"BIG") {
        scaleFont(style.font, 125);
    }
}

} // namespace ravel
