/*
 * Decodes character references in markup text. DecodeHtmlReferences copies the text through, and
 * at each '&' asks AppendHtmlReference to recognise either a decimal reference or a name from the
 * fixed table. A refused reference is copied character by character as plain text. Code points
 * above 0xFFFF are appended as surrogate pairs.
 */
#include "htmlreferences.h"

#include <array>

namespace ravel {

namespace {

struct NamedReference {
    const char *name;
    char32_t character;
};

// Searched in order by HtmlNamedReference; the comparison is case-sensitive, so "dagger" and
// "Dagger" are different entries.
constexpr std::array<NamedReference, kHtmlNamedReferenceCount> kNamed{{
    {"nbsp", 0x00A0},   {"copy", 0x00A9},   {"reg", 0x00AE},    {"trade", 0x2122},
    {"sup1", 0x00B9},   {"sup2", 0x00B2},   {"sup3", 0x00B3},   {"quot", 0x0022},
    {"amp", 0x0026},    {"lt", 0x003C},     {"gt", 0x003E},     {"ndash", 0x2013},
    {"mdash", 0x2014},  {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"ldquo", 0x201C},
    {"rdquo", 0x201D},  {"bull", 0x2022},   {"dagger", 0x2020}, {"Dagger", 0x2021},
    {"prime", 0x2032},  {"Prime", 0x2033},  {"lsaquo", 0x2039}, {"rsaquo", 0x203A},
    {"tilde", 0x02DC},  {"circ", 0x02C6},   {"spades", 0x2660}, {"clubs", 0x2663},
    {"hearts", 0x2665}, {"diams", 0x2666},  {"loz", 0x25CA},    {"larr", 0x2190},
    {"rarr", 0x2192},   {"uarr", 0x2191},   {"darr", 0x2193},   {"harr", 0x2194},
    {"not", 0x00AC},    {"frac14", 0x00BC}, {"frac12", 0x00BD}, {"frac34", 0x00BE},
    {"plusmn", 0x00B1}, {"laquo", 0x00AB},  {"raquo", 0x00BB},  {"deg", 0x00B0},
    {"ordf", 0x00AA},   {"ordm", 0x00BA},   {"iexcl", 0x00A1},  {"iquest", 0x00BF},
    {"euro", 0x20AC},   {"cent", 0x00A2},   {"pound", 0x00A3},  {"yen", 0x00A5},
    {"curren", 0x00A4}, {"sect", 0x00A7},   {"para", 0x00B6},   {"macr", 0x00AF},
    {"middot", 0x00B7}, {"micro", 0x00B5},  {"times", 0x00D7},  {"divide", 0x00F7},
}};

// The longest names in the table have six letters ("dagger", "frac14"); the scan stops one letter
// past this, so longer names are refused without reading further.
constexpr qsizetype kLongestName = 6;
// Enough for any code point; longer digit runs are no reference.
constexpr qsizetype kMostDigits = 7;

// Only ASCII letters and digits can form a name; any other character ends it.
bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// A code point beyond 16 bits becomes two UTF-16 units; for example, 0x1F600 is written as a high
// and a low surrogate.
void appendCharacter(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

// "&#" digits ";": the code, or 0 when it is no usable character.
char32_t decimalReference(QStringView digits)
{
    // The caller passes at most seven ASCII digits, so the sum stays at or below 9,999,999 and
    // cannot overflow. "&#0;" also gives 0 and is refused.
    char32_t code = 0;
    for (QChar d : digits)
        code = code * 10 + (d.unicode() - '0');
    // Values beyond Unicode, and lone surrogate halves that would corrupt UTF-16 text, are
    // refused.
    if (code > 0x10FFFF || QChar::isSurrogate(code))
        return 0;
    return code;
}

} // namespace

char32_t HtmlNamedReference(QStringView name)
{
    for (const NamedReference &r : kNamed) {
        if (name == QLatin1StringView(r.name))
            return r.character;
    }
    return 0;
}

qsizetype AppendHtmlReference(QStringView text, qsizetype at, QString &out)
{
    // The caller guarantees that text[at] is '&'; i starts on the character after it.
    qsizetype i = at + 1;
    if (i < text.size() && text[i] == u'#') {
        const qsizetype first = ++i;
        // The scan stops after one digit too many, so an eight-digit run is refused without
        // reading it all. Non-ASCII digits are excluded.
        while (i < text.size() && i - first <= kMostDigits && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
        // The ';' must follow the digits at once; a missing or misplaced ';', or the end of the
        // text, refuses the reference. Trace: "&#65;" at 0 reads digits 2..3, finds ';' at 4,
        // appends 'A' and returns 5.
        if (i == first || i - first > kMostDigits || i >= text.size() || text[i] != u';')
            return 0;
        const char32_t code = decimalReference(text.sliced(first, i - first));
        if (code == 0)
            return 0;
        appendCharacter(out, code);
        return i + 1 - at;
    }
    const qsizetype first = i;
    while (i < text.size() && i - first <= kLongestName && isAsciiLetterOrDigit(text[i]))
        ++i;
    if (i == first || i - first > kLongestName || i >= text.size() || text[i] != u';')
        return 0;
    // Well-formed but unknown names such as "&foo;" are refused and stay as written.
    const char32_t c = HtmlNamedReference(text.sliced(first, i - first));
    if (c == 0)
        return 0;
    appendCharacter(out, c);
    return i + 1 - at;
}

QString DecodeHtmlReferences(QStringView text)
{
    QString out;
    // Decoding never lengthens the text: "&lt;" is four characters for one unit, and a surrogate
    // pair needs at least eight ("&#65536;"). This reserve is therefore enough.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u'&') {
            if (const qsizetype used = AppendHtmlReference(text, i, out)) {
                i += used;
                continue;
            }
        }
        // After a refusal only the '&' itself is copied and scanning resumes at the next
        // character, so "&&amp;" decodes to "&&".
        out += text[i++];
    }
    return out;
}

} // namespace ravel
