#include "ravelcall.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ravel-call"));
    return ravel::tools::runRavelCall(app.arguments(), stdout, stderr);
}
