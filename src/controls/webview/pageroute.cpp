/*
 * Decides at each call: the embedded browser first, then the shell, else none.
 */
#include "pageroute.h"

#include "embeddedbrowser.h"
#include "utils/shell.h"

namespace ravel {

PageRoute ChoosePageRoute()
{
    if (EmbeddedBrowser::available())
        return PageRoute::Embedded;
    return shell().canOpenAddresses() ? PageRoute::DesktopBrowser : PageRoute::None;
}

} // namespace ravel
