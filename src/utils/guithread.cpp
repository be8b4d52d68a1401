/*
 * Compares the calling thread with the application object's thread. Off that thread, fn is queued
 * to the application object and the caller blocks, so the GUI thread must not itself be waiting on
 * that caller.
 */
#include "guithread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace ravel {

bool isGuiThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

void runOnGuiThread(const std::function<void()> &fn)
{
    if (isGuiThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), fn,
                              Qt::BlockingQueuedConnection);
}

} // namespace ravel
