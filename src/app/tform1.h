#pragma once
// The main window: owns the one user record `sbilgi` and the service
// connection `bagc` for the whole run, runs the login, applies the user
// kind, holds the header, the search bar, the nine tabs and the legend, and
// starts the start-up job.

#include "clientoptions.h"
#include "userkind.h"

#include "service/serviceconnection.h"
#include "service/transferrecords.h"

#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace ravel {

class BadgeTabWidget;
class BasketTab;
class StockListTab;
class StockOrderHistory;
class CustomerSelection;
class DataGrid;
class OpeningAdvertisements;
class ReachableArea;
class StockLegend;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Creation steps 1 to 4: title, message font, the user record with the
    // workstation fields, bagc pointed at the service host.
    explicit TForm1(const ClientOptions &options, QWidget *parent = nullptr);
    ~TForm1() override;

    // Installed before Giris(); the defaults keep the account as it is and
    // show no advertisements. The caller keeps ownership.
    void setCustomerSelection(CustomerSelection *selection) { m_customerSelection = selection; }
    void setOpeningAdvertisements(OpeningAdvertisements *ads) { m_openingAds = ads; }
    void setOrderHistory(StockOrderHistory *history) { m_orderHistory = history; }
    StockOrderHistory *orderHistory() const { return m_orderHistory; }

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
    void AnaBilgiAl();
    void setTabCaption(QWidget *page, const QString &caption);
    QString tabCaption(QWidget *page) const;
    // What an opening advertisement's search text leads to.
    void AcilisReklamSecildi(const QString &searchText);
    DataGrid *grid(MainList list) const;
    const ClientOptions &options() const { return m_options; }

    ServiceConnection bagc;
    TSonucBilgisi sbilgi;
    int _acilisadet = 0;

    // Header.
    QLabel *kullanicilbl;
    QLabel *cariadilbl;
    QLabel *saticilbl;
    QPushButton *BaskaCariSec;
    QToolButton *genelmenu;
    QMenu *genelpopup;
    QAction *MailGonder1;
    QAction *SifreDegistirme1;
    QAction *WebAdres1;
    QAction *Cikis1;
    QAction *Raporlar1;
    // Search bar.
    QLineEdit *araedit;
    QPushButton *SpeedButton2;   // "Ara"
    QPushButton *SpeedButton1;   // "Temizle"
    QComboBox *comdepartman;
    QProgressBar *aramaanimasyon;
    // Tabs, in order.
    BadgeTabWidget *sayfalar;
    QWidget *sstoklistesi;
    QWidget *ssepet;
    QWidget *sonceki;
    QWidget *sccariekstre;
    QWidget *syeniler;
    QWidget *skampanyali;
    QWidget *sTabSheetduyuru;
    QWidget *sTabbakiyeler;
    QWidget *ss;
    DataGrid *cxGrid1DBTableView1;          // stock list
    DataGrid *cxGridDBTableView1;           // basket
    DataGrid *cxGridDBTableView5;           // new items
    DataGrid *cxGridDBTableViewkampanyali;  // campaign items
    StockLegend *legend;
    // The behaviour of the "Stok Listesi" and "Sepet" tabs.
    StockListTab *stockList;
    BasketTab *basket;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildSearchBar();
    void buildTabs();
    void startupFinished(int acilisadet);

    ClientOptions m_options;
    ReachableArea *m_area = nullptr;   // everything under the title
    CustomerSelection *m_customerSelection = nullptr;
    OpeningAdvertisements *m_openingAds = nullptr;
    StockOrderHistory *m_orderHistory = nullptr;
    bool m_startupRunning = false;
};

// Fills the workstation fields of a user record from the installed workstation.
void FillWorkstationFields(TSonucBilgisi &record);

// The caption and address of the firm's web site: "www." + host (a bare
// name such as "localhost" or an IP address is used as it is).
QString WebSiteCaption(const HostPort &webHost);

} // namespace ravel
