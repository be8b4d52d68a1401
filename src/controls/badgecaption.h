#pragma once
// The badge caption form of the main window's tabs: "3=Sepet" carries the
// count 3 and the title "Sepet". Without "=" the whole caption is the title.

#include <QString>

namespace ravel {

inline constexpr int kBadgeTitleLimit = 100;

struct BadgeCaption {
    QString title;       // at most 100 characters after the "="
    QString countText;   // the text before the first "=" (empty without one)
    int count = 0;       // 0 when countText is no whole number ("-3" gives -3)
    bool showBadge() const { return count > 0; }
    QString badgeText() const { return QStringLiteral("(%1)").arg(count); }
};

// Never fails: a count that is not a whole number ("1250,75", "abc") counts
// as 0, so the tab shows its title without a badge.
BadgeCaption ParseBadgeCaption(const QString &caption);

// The caption for a count: "3=Sepet".
QString MakeBadgeCaption(int count, const QString &name);

} // namespace ravel
