#pragma once
// The order history window of one stock, opened from the stock list's
// "Siparişleri Göster". The window that shows it is installed on the main
// window; without one the entry does nothing.

class QWidget;

namespace ravel {

class StockOrderHistory {
public:
    virtual ~StockOrderHistory() = default;
    // Shows the history modally over owner (the main window).
    virtual void show(QWidget *owner, int stokno) = 0;
};

} // namespace ravel
