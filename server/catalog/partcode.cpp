/*
 * Builds a part code's search key by folding the text the Turkish way and keeping only a–z and
 * 0–9, so "ARM.00.09070" becomes "arm0009070".
 */
#include "partcode.h"

#include "turkishfold.h"

namespace ravel::server {

QString partCodeKey(const QString &text)
{
    QString out;
    const QString folded = turkishFold(text);
    out.reserve(folded.size());
    for (const QChar c : folded)
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            out.append(c);
    return out;
}

} // namespace ravel::server
