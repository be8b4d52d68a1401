#pragma once
// Character references in markup text: the 60 named references the renderer
// knows ("&amp;", "&euro;", ...; names are case-sensitive) and decimal ones
// ("&#65;"). Anything else, hexadecimal references included, stays as written.

#include <QString>
#include <QStringView>

namespace ravel {

inline constexpr int kHtmlNamedReferenceCount = 60;

// When `text` holds a known reference starting with the "&" at `at`, appends
// its character to `out` and returns the length of the reference; otherwise
// returns 0 and appends nothing. Looks at most a few characters ahead.
qsizetype AppendHtmlReference(QStringView text, qsizetype at, QString &out);

// The character of a named reference ("amp" -> '&'), or 0 when unknown.
char32_t HtmlNamedReference(QStringView name);

// `text` with every known reference replaced by its character.
QString DecodeHtmlReferences(QStringView text);

} // namespace ravel
