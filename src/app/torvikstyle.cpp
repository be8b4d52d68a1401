/*
 * Switches the application to the Fusion style with the program's palette and the style sheet read
 * from a linked resource. If either the style or the sheet is missing, nothing changes.
 */
#include "torvikstyle.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

// `Q_INIT_RESOURCE` cannot be used inside a namespace, so it is wrapped in a function at global
// scope.
static void initTorvikResource() { Q_INIT_RESOURCE(torvik); }

namespace ravel {

bool ApplyTorvikStyle(QApplication &app)
{
    // The style sheet lives in a static library's resources.
    initTorvikResource();
    QFile sheet(QStringLiteral(":/ravel/torvik.qss"));
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!fusion || !sheet.open(QIODevice::ReadOnly)) {
        // On failure the style was never handed to the application, so it is deleted here.
        delete fusion;
        qWarning("ravel: the visual style \"Torvik\" cannot be applied; the default look stays");
        return false;
    }
    QApplication::setStyle(fusion);
    // Starts from Fusion's standard palette and replaces only the window, highlight and button
    // colours.
    QPalette palette = fusion->standardPalette();
    palette.setColor(QPalette::Window, QColor(0xF4, 0xF8, 0xFA));
    palette.setColor(QPalette::Highlight, QColor(0x1E, 0xB4, 0xDF));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Button, QColor(0xEA, 0xF3, 0xF7));
    QApplication::setPalette(palette);
    app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    return true;
}

} // namespace ravel
