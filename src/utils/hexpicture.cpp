/*
 * Decodes picture text two characters at a time into bytes, discarding the whole result at the
 * first character that is not a hexadecimal digit.
 */
#include "hexpicture.h"

namespace ravel {

namespace {

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QByteArray DecodeHexPicture(const QString &text)
{
    QByteArray bytes;
    // Rounds up for an odd length: 5 digits need 3 bytes.
    bytes.reserve((text.size() + 1) / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int high = digitValue(text.at(i));
        if (high < 0)
            return {};
        // A trailing odd digit becomes a byte of its own value: "1F4" gives 0x1F then 0x04.
        if (i + 1 == text.size()) {
            bytes.append(char(high));
            break;
        }
        const int low = digitValue(text.at(i + 1));
        if (low < 0)
            return {};
        bytes.append(char(high * 16 + low));
    }
    return bytes;
}

} // namespace ravel
