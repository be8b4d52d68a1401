#pragma once
// The "Bakiyeler" tab page: holds the open-balances window while the tab
// is shown. Every showing creates the window on the main connection and
// the main user record, set up by the customer type, and loads it; hiding
// the tab releases it.

#include "pagecontext.h"

#include <QPointer>
#include <QWidget>

namespace ravel {

class Tbakiyesiparisler;

class BalancesPage : public QWidget {
    Q_OBJECT
public:
    explicit BalancesPage(const PageContext &context, QWidget *parent = nullptr);

    // The window while the tab is shown, else nullptr.
    Tbakiyesiparisler *benimbakiyesiparisler() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    PageContext m_context;
    QPointer<Tbakiyesiparisler> m_window;
};

} // namespace ravel
