/*
 * Makes a hidden progress bar without text, fixed at the given width and 12 pixels high; its range
 * of 0..0 makes Qt animate it as busy.
 */
#include "busyindicator.h"

#include <QProgressBar>

namespace ravel {

QProgressBar *BusyIndicator(const char *objectName, QWidget *parent, int width)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(objectName));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(width, 12);
    bar->hide();
    return bar;
}

} // namespace ravel
