/*
 * Classifies target texts. For example " #KAMPANYA#", padded with a blank, is active but matches
 * no marker, so it is a Search.
 */
#include "adtarget.h"

namespace ravel {

bool IsActiveTarget(const QString &target)
{
    return !target.trimmed().isEmpty();
}

AdTarget TargetOf(const QString &target)
{
    if (!IsActiveTarget(target))
        return AdTarget::None;
    if (target == QLatin1String("#KAMPANYA#"))
        return AdTarget::CampaignTab;
    if (target == QStringLiteral("#YENİ#"))
        return AdTarget::NewItemsTab;
    return AdTarget::Search;
}

} // namespace ravel
