#pragma once
// Where an announcement or opening advertisement leads: its target text
// (Arama) is active when it is not blank; compared untrimmed and with its
// letter case, "#KAMPANYA#" and "#YENİ#" name the campaign and new-items
// tabs, and any other active text is searched for in the stock list.

#include <QString>

namespace ravel {

enum class AdTarget { None, CampaignTab, NewItemsTab, Search };

bool IsActiveTarget(const QString &target);
AdTarget TargetOf(const QString &target);

} // namespace ravel
