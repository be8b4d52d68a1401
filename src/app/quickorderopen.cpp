/*
 * Shows the quick order window modally over the basket page's window, and reloads the basket only
 * when that window added lines.
 */
#include "quickorderopen.h"

#include "basketpage.h"

#include "forms/quickorder/quickorderwindow.h"
#include "utils/dialoghost.h"

namespace ravel {

void OpenQuickOrder(BasketPage &basket)
{
    QuickOrderWindow window(basket.context().bagc, basket.context().sbilgi, basket.window());
    dialogs().showModal(&window);
    if (window.addedCount() > 0)
        basket.SepetGetir();
}

} // namespace ravel
