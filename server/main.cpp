#include "serverrun.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ravel-appserver"));
    return ravel::server::runAppServer(app);
}
