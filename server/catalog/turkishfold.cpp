/*
 * Folds text for searching: Turkish letters map to plain lower-case Latin ones and everything else
 * is lower-cased, and foldedTokens splits the folded text into words at spaces.
 */
#include "turkishfold.h"

namespace ravel::server {

QString turkishFold(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'I': case u'İ': case u'ı': out.append(QChar(u'i')); break;
        case u'Ş': case u'ş': out.append(QChar(u's')); break;
        case u'Ğ': case u'ğ': out.append(QChar(u'g')); break;
        case u'Ü': case u'ü': out.append(QChar(u'u')); break;
        case u'Ö': case u'ö': out.append(QChar(u'o')); break;
        case u'Ç': case u'ç': out.append(QChar(u'c')); break;
        // Any character not listed only goes through QChar::toLower, so digits and punctuation
        // pass through unchanged.
        default: out.append(c.toLower()); break;
        }
    }
    return out;
}

QStringList foldedTokens(const QString &text)
{
    return turkishFold(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace ravel::server
