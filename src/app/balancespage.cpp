#include "balancespage.h"

#include "forms/balances/tbakiyesiparisler.h"
#include "utils/errorreport.h"

#include <QHideEvent>
#include <QVBoxLayout>

namespace ravel {

BalancesPage::BalancesPage(const PageContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("sTabbakiyeler"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

Tbakiyesiparisler *BalancesPage::benimbakiyesiparisler() const
{
    return m_window;
}

void BalancesPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_window)
        return;
    m_window = new Tbakiyesiparisler(m_context.bagc, m_context.sbilgi, this);
    SetUpBalances(*m_window, m_context.sbilgi.MusteriTipi, BalancesOpener::Tab);
    m_window->setCloseShown(false);
    layout()->addWidget(m_window);
    // Created after the page was shown, so it shows itself.
    m_window->show();
    // A failed load leaves the window empty; the tab stays usable.
    RunReported([this] { m_window->BakiyeAlalim(); });
}

void BalancesPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimizing the main window hides the page too; only leaving the tab
    // releases the window.
    if (!event->spontaneous())
        delete m_window;
}

} // namespace ravel
