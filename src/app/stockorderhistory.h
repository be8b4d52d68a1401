#pragma once
// The order history window of one stock, opened from the stock list's
// "Siparişleri Göster". The window that shows it is installed on the main
// window; without one the entry does nothing.

namespace ravel {

class TForm1;

class StockOrderHistory {
public:
    virtual ~StockOrderHistory() = default;
    virtual void show(TForm1 &form, int stokno) = 0;
};

} // namespace ravel
