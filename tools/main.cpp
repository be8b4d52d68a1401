/*
 * Entry point of ravel-call: keeps large frame buffers, names the application, and returns
 * runRavelCall's exit code.
 */
#include "ravelcall.h"

#include "service/largebuffers.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    ravel::KeepLargeFrameBuffers();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ravel-call"));
    return ravel::tools::runRavelCall(app.arguments(), stdout, stderr);
}
