#pragma once
// "Hızlı Sipariş" from the basket's bottom bar.

namespace ravel {

class BasketPage;

// Shows the quick order window modally over the main window on the page's
// connection and user; reloads the basket when lines were added to it.
void OpenQuickOrder(BasketPage &basket);

} // namespace ravel
