#pragma once
// The small busy animation shown while a background call runs: an
// indeterminate bar without text, hidden until the caller shows it.

class QProgressBar;
class QWidget;

namespace ravel {

QProgressBar *BusyIndicator(const char *objectName, QWidget *parent, int width = 64);

} // namespace ravel
