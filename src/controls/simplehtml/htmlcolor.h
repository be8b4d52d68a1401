#pragma once
// Colours in markup attributes: "#RRGGBB", "#RGB" (each digit doubled) or
// one of the toolkit's colour names ("red", "navy", "silver").

#include <QColor>
#include <QString>

namespace ravel {

// Sets `color` and returns true for a readable colour; anything else leaves
// `color` as it was and returns false.
bool ParseHtmlColor(QStringView text, QColor &color);

} // namespace ravel
