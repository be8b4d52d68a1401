#pragma once
// Where a web page of the firm opens on this workstation.

namespace ravel {

enum class PageRoute {
    Embedded,         // inside the window, in the embedded browser
    DesktopBrowser,   // handed to the desktop's browser through the shell
    None,             // nowhere: no engine and no desktop browser
};

// The embedded browser when available, else the desktop's browser when the
// shell can open addresses, else none.
PageRoute ChoosePageRoute();

} // namespace ravel
