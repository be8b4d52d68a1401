#pragma once
// What screen readers and automated GUI tools see of the main window's tab
// strip: the strip as a page tab list and each tab as a page tab, named as
// the tab shows it (the title, and the count when the badge shows:
// "Sepet (3)"). Pressing a tab's action selects it.

#include <QString>

class QAccessibleInterface;
class QObject;

namespace ravel {

// For QAccessible::installFactory: the interface of a BadgeTabStrip.
QAccessibleInterface *BadgeTabAccessibleFactory(const QString &className, QObject *object);

// The accessible name of a tab caption: "3=Sepet" gives "Sepet (3)",
// "0=Sepet" and "Sepet" give "Sepet".
QString BadgeTabAccessibleName(const QString &caption);

} // namespace ravel
