/*
 * Reads colour attribute values. The hash forms are decoded digit by digit here, and any other
 * text must be a colour name that QColor accepts. On failure the output colour is left untouched.
 */
#include "htmlcolor.h"

namespace ravel {

namespace {

// Only ASCII hexadecimal digits in either case count; any other character gives -1.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

bool ParseHtmlColor(QStringView text, QColor &color)
{
    if (text.startsWith(u'#')) {
        // Only the two hash forms: QColor would also read "#AARRGGBB" and others.
        const QStringView digits = text.sliced(1);
        if (digits.size() != 6 && digits.size() != 3)
            return false;
        int values[6];
        for (qsizetype i = 0; i < digits.size(); ++i) {
            values[i] = hexDigit(digits[i]);
            if (values[i] < 0)
                return false;
        }
        if (digits.size() == 6)
            color = QColor(values[0] * 16 + values[1], values[2] * 16 + values[3], values[4] * 16 + values[5]);
        else
            color = QColor(values[0] * 17, values[1] * 17, values[2] * 17);
        return true;
    }
    // The name is checked before `color` is written, so an unknown name leaves the caller's colour
    // as it was.
    if (text.isEmpty() || !QColor::isValidColorName(text))
        return false;
    color = QColor::fromString(text);
    return true;
}

} // namespace ravel
