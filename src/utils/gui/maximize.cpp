/*
 * Sizes the window to its screen's available area, falling back to the primary screen, then adds
 * the maximized flag to its existing state.
 */
#include "maximize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ravel {

void Maximize(QWidget *window)
{
    if (QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

} // namespace ravel
