/*
 * Builds pop-up menus whose actions carry their entry names as object names, and finds an action
 * again by that name among the menu's direct children.
 */
#include "namedmenu.h"

#include <QMenu>

namespace ravel {

QMenu *NamedMenu(QWidget *parent, const char *menuName, const QList<MenuEntry> &entries)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(menuName));
    for (const MenuEntry &entry : entries) {
        // The first entry finds the menu empty, so separators only ever fall between entries.
        if (!menu->actions().isEmpty())
            menu->addSeparator();
        menu->addAction(entry.caption)->setObjectName(QString::fromLatin1(entry.name));
    }
    return menu;
}

QAction *MenuAction(const QMenu *menu, const char *name)
{
    return menu->findChild<QAction *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

} // namespace ravel
