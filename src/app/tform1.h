#pragma once
// The main window: owns the one user record `sbilgi` and the service
// connection `bagc` for the whole run, runs the login, applies the user
// kind, holds the header, the search bar, the nine tabs and the legend, and
// starts the start-up job. Its pages own their widgets; it hands them a
// PageContext and answers what they ask through PageHost. Tests find the
// widgets by their object names.

#include "clientoptions.h"
#include "maintabs.h"
#include "pagehost.h"
#include "startupsteps.h"

#include "service/serviceconnection.h"
#include "service/transferrecords.h"

#include <QMainWindow>

#include <array>

class QAction;
class QLabel;
class QPushButton;

namespace ravel {

class BadgeTabWidget;
class BasketPage;
class BottomPanel;
class CustomerSelection;
class GifBanner;
class OpeningAdvertisements;
class PromotedListPage;
class RememberedLayouts;
class ReachableArea;
class SearchBar;
class StockListPage;
class StockOrderHistory;

class TForm1 : public QMainWindow, private PageHost, private StartupView {
    Q_OBJECT
public:
    // Creation steps 1 to 4: title, message font, the user record with the
    // workstation fields, bagc pointed at the service host.
    explicit TForm1(const ClientOptions &options, QWidget *parent = nullptr);
    ~TForm1() override;

    // Installed before Giris(); the defaults keep the account as it is and
    // show no advertisements and no order history. The caller keeps
    // ownership.
    void setCustomerSelection(CustomerSelection *selection) { m_customerSelection = selection; }
    void setOpeningAdvertisements(OpeningAdvertisements *ads) { m_openingAds = ads; }
    void setOrderHistory(StockOrderHistory *history);

    // The login: returns only after a successful one (every other outcome
    // ends the process), then applies the user kind.
    void Giris();
    // Starts the start-up job; its continuation offers the advertisements.
    void BaslangicYukle();
    // True while the start-up job runs.
    bool startupRunning() const { return m_startupRunning; }

    void ApplyUserKind(int kind);
    // The window's minimum is the content's, at which every control has its
    // room; a screen smaller than that bounds it (the content then scrolls).
    void fitMinimumToScreen(const QSize &available);
    // The header labels from the user record.
    void AnaBilgiAl() override;
    // What the opening advertisement the user chose leads to.
    void AcilisReklamSecildi(const QString &searchText) { followTarget(searchText); }
    // The number of opening advertisements, 0 until fetched.
    int acilisadet() const { return _acilisadet; }
    const ClientOptions &options() const { return m_options; }

    ServiceConnection bagc;
    TSonucBilgisi sbilgi;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // PageHost
    void setPageCaption(QWidget *page, const QString &caption) override;
    void showPage(QWidget *page) override;
    void focusSearchBox() override;
    void followTarget(const QString &target) override;
    // StartupView
    void setTabCaption(MainTab tab, const QString &caption) override;
    void fillBrands(const QStringList &entries) override;
    void setScrollingText(const QString &text) override;
    void showTopBanner(const QByteArray &gif) override;
    void showUpperBanner(const QByteArray &gif) override;
    void collapseUpperBanner() override;
    void showLowerBanner(const QByteArray &bmp) override;
    void noLowerBanner() override;

    QWidget *buildHeader();
    void buildTabs();
    void startupFinished(int acilisadet);
    QWidget *page(MainTab tab) const { return m_pages[size_t(tab)]; }

    ClientOptions m_options;
    int _acilisadet = 0;
    CustomerSelection *m_customerSelection = nullptr;
    OpeningAdvertisements *m_openingAds = nullptr;
    bool m_startupRunning = false;

    ReachableArea *m_area = nullptr;   // everything under the title
    // Header.
    QLabel *kullanicilbl;
    QLabel *cariadilbl;
    QLabel *saticilbl;
    QPushButton *BaskaCariSec;
    QAction *Raporlar1;
    SearchBar *m_searchBar;
    // Banners and scrolling text (filled by the start-up job).
    GifBanner *RxGIFAnimator1;   // right end of the header
    GifBanner *RxGIFAnimator2;   // full width under the header
    BottomPanel *Panel5;         // scrolling text and lower banner
    // Tabs, in order; a page still to come is empty.
    BadgeTabWidget *sayfalar;
    std::array<QWidget *, kMainTabCount> m_pages{};
    StockListPage *m_stockList;
    BasketPage *m_basket;
    PromotedListPage *m_newItems;        // syeniler
    PromotedListPage *m_campaignItems;   // skampanyali
    RememberedLayouts *m_layouts;        // the user's grid layouts, from login to the end
};

// Fills the workstation fields of a user record from the installed workstation.
void FillWorkstationFields(TSonucBilgisi &record);

// The caption and address of the firm's web site: "www." + host (a bare
// name such as "localhost" or an IP address is used as it is).
QString WebSiteCaption(const HostPort &webHost);

} // namespace ravel
