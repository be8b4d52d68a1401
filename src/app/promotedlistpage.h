#pragma once
// The "Yeni Stoklar" and "Kampanyalı Stoklar" tab pages: the stocks the
// distributor promotes, each row with its picture, reloaded on a worker every
// time the tab is shown (the new items `YENILER` from YenilerVer2Resimli,
// the campaign items `kampstok` from KampanyaliVer2Resimli). A double click
// opens the row in "Sepete Ekle", or the stock's basket line when it is
// already in the basket.

#include "pagecontext.h"

#include "service/memtable.h"

#include <QWidget>

class QProgressBar;

namespace ravel {

class BasketPage;
class DataGrid;

enum class PromotedList { NewItems, CampaignItems };

class PromotedListPage : public QWidget {
    Q_OBJECT
public:
    // `busy` is the page's busy animation (beside the brand box); the caller
    // owns it.
    PromotedListPage(const PageContext &context, BasketPage &basket, PromotedList which, QProgressBar *busy,
                     QWidget *parent = nullptr);

    // The load each showing of the tab starts (syenilerShow, skampanyaliShow).
    void TabShown();
    bool loading() const { return m_loading; }
    const MemTable &list() const { return m_list; }
    DataGrid *grid() const { return m_grid; }
    PromotedList which() const { return m_which; }

signals:
    void loaded();   // after a load has been put on screen, failed or not

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumns();
    void openFocused();

    PageContext m_context;
    BasketPage &m_basket;
    const PromotedList m_which;
    MemTable m_list;   // YENILER or kampstok
    bool m_loading = false;

    DataGrid *m_grid;   // cxGridDBTableView5 or cxGridDBTableViewkampanyali
    QProgressBar *m_busy;   // gifyeniler or gifkampanyali
};

} // namespace ravel
