// Writes the program's icon into a hicolor icon theme folder:
//   ravel-iconwriter FOLDER  ->  FOLDER/NxN/apps/ravel-b2b.png for every size.
#include "app/programicon.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    // The offscreen platform lets the icons be painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ravel-iconwriter FOLDER\n");
        // Exit code 2 marks wrong usage and 1 marks a write failure.
        return 2;
    }
    const QDir theme(QString::fromLocal8Bit(argv[1]));
    for (int size : ravel::kProgramIconSizes) {
        // Size 48, for example, goes to FOLDER/48x48/apps/ravel-b2b.png.
        const QString folder = theme.filePath(QStringLiteral("%1x%1/apps").arg(size));
        const QString file = folder + QStringLiteral("/ravel-b2b.png");
        if (!QDir().mkpath(folder) || !ravel::paintProgramIcon(size).save(file, "PNG")) {
            std::fprintf(stderr, "ravel-iconwriter: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
