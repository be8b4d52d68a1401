#pragma once
// A window shown maximized: the window manager maximizes it; where there is
// none (a bare X server, a kiosk session) it still covers the work area of
// its screen instead of opening at its small default size.

class QWidget;

namespace ravel {

void Maximize(QWidget *window);

} // namespace ravel
