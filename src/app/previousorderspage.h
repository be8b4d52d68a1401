#pragma once
// The "Önceki Siparişler" tab page: the orders the acting account has
// placed, in the record set ONCEKILER, reloaded in the background every
// time the tab is shown. A double click or "Siparişi İncele" opens the
// order's detail; the pop-up menu poponceki also leads to the open
// balances and to every order line of the account.

#include "pagecontext.h"

#include "service/memtable.h"

#include <QWidget>

class QMenu;
class QProgressBar;
class QShowEvent;

namespace ravel {

class DataGrid;

class PreviousOrdersPage : public QWidget {
    Q_OBJECT
public:
    explicit PreviousOrdersPage(const PageContext &context, QWidget *parent = nullptr);

    // OncekiSiparisler on a clone of bagc on a worker, the grid detached
    // meanwhile. On failure the rows stay as they were and the error dialog
    // tells the user. Ignored while a load runs.
    void OncekileriGetir();
    bool loading() const { return m_loading; }

    // "Siparişi İncele": the detail of the focused row; nothing without one.
    void SiparisiIncele();
    // The detail of a table row of ONCEKILER.
    void showOrderDetail(int tableRow);

    const MemTable &ONCEKILER() const { return m_onceki; }

signals:
    // After a load's result is on screen; ok false on failure.
    void loaded(bool ok);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildMenu();
    void fitColumns();

    PageContext m_context;
    MemTable m_onceki;
    bool m_loading = false;

    QProgressBar *gifoncekiler;
    DataGrid *m_grid;   // ONCEKILER
    QMenu *poponceki;
};

} // namespace ravel
