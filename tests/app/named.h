#pragma once
// Finding a window's widgets by their object names, as a person finds them
// by what they are called.

#include <QObject>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include "controls/badgetabwidget.h"

namespace ravel::test {

// The child of root called name; a missing one ends the test run with the
// name, rather than a crash somewhere later.
template <typename T = QWidget> T *named(const QObject *root, const char *name)
{
    T *found = root->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s called \"%s\"", T::staticMetaObject.className(), name);
    return found;
}

// The caption of the main window's tab whose page is called page.
inline QString tabCaption(const QObject *window, const char *page)
{
    const auto *tabs = named<BadgeTabWidget>(window, "sayfalar");
    return tabs->tabText(tabs->indexOf(named(window, page)));
}

} // namespace ravel::test
