#pragma once
// The entry of a pop-up menu by its caption, as a user picks it.

#include <QAction>
#include <QMenu>
#include <QString>

namespace ravel::test {

// The menu's action captioned `text`; null when there is none.
inline QAction *menuAction(const QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace ravel::test
