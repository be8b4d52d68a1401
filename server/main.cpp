#include "server/net/memoryreturn.h"
#include "server/net/workerpool.h"
#include "serverrun.h"

#include "service/largebuffers.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    // Pictures and PDFs are drawn with fonts, which need a GUI application;
    // the server never shows a window, so it needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own event dispatcher instead of GLib's: GLib aborts the process
    // when a descriptor for a thread's wake-up cannot be had.
    qputenv("QT_NO_GLIB", "1");
    ravel::AvoidFastBinSweeps();
    // Before any thread exists: the C library fixes its heap count at the
    // first thread's first allocation.
    ravel::server::fixAllocatorThresholds(ravel::server::defaultWorkerCount());
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ravel-appserver"));
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss} %{if-warning}warning: %{endif}"
                                      "%{if-critical}error: %{endif}%{message}"));
    return ravel::server::runAppServer(app);
}
