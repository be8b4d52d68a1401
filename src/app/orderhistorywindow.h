#pragma once
// The order history the program installs on the main window: the
// "Sipariş Hareketleri" window over the main connection and user record.

#include "stockorderhistory.h"

namespace ravel {

class ServiceConnection;
class TSonucBilgisi;

class OrderHistoryWindow : public StockOrderHistory {
public:
    // Both are the main window's and outlive this object; the account is
    // read at each showing.
    OrderHistoryWindow(const ServiceConnection &bagc, const TSonucBilgisi &sbilgi)
        : m_bagc(bagc), m_sbilgi(sbilgi)
    {
    }
    void show(QWidget *owner, int stokno) override;

private:
    const ServiceConnection &m_bagc;
    const TSonucBilgisi &m_sbilgi;
};

} // namespace ravel
