/*
 * Opens the order history window for one stock number over the owner.
 */
#include "orderhistorywindow.h"

#include "forms/orderhistory/ttumsiparisler.h"

namespace ravel {

void OrderHistoryWindow::show(QWidget *owner, int stokno)
{
    Ttumsiparisler::Ac(m_bagc, m_sbilgi, stokno, owner);
}

} // namespace ravel
