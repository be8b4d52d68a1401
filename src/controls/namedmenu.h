#pragma once
// Pop-up menus built from a table of named entries: every action carries
// its name as object name, so code and tests reach it by that name.

#include <QList>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace ravel {

struct MenuEntry {
    const char *name;
    QString caption;
};

// The entries in order, a separator between each two.
QMenu *NamedMenu(QWidget *parent, const char *menuName, const QList<MenuEntry> &entries);
// The menu's action of that name; nullptr when it has none.
QAction *MenuAction(const QMenu *menu, const char *name);

} // namespace ravel
