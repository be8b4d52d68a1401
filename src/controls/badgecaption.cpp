/*
 * Splits and builds tab captions of the form count=title, splitting at the first "=".
 */
#include "badgecaption.h"

namespace ravel {

BadgeCaption ParseBadgeCaption(const QString &caption)
{
    BadgeCaption b;
    const qsizetype eq = caption.indexOf(QLatin1Char('='));
    if (eq < 0) {
        b.title = caption;
        return b;
    }
    b.countText = caption.left(eq);
    // mid caps the title at kBadgeTitleLimit characters. For example, "12=abc=d" gives countText
    // "12", title "abc=d" and count 12.
    b.title = caption.mid(eq + 1, kBadgeTitleLimit);
    bool ok = false;
    const int n = b.countText.toInt(&ok);
    b.count = ok ? n : 0;
    return b;
}

QString MakeBadgeCaption(int count, const QString &name)
{
    return QString::number(count) + QLatin1Char('=') + name;
}

} // namespace ravel
