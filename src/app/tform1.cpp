/*
 * The main window. The constructor fills the workstation fields of `sbilgi`, points `bagc` at the
 * service host, and stacks these inside a ReachableArea: the header, the upper banner, the search
 * bar, the tabs, the legend and the bottom panel. Every page gets one PageContext holding `bagc`,
 * `sbilgi` and the window. The search bar's requests drive the stock list page, and that page's
 * busy state flows back to the bar. The expected order is construction, then `Giris` (login, user
 * kind, the user's remembered layouts), then `BaslangicYukle`, which hands the window as the
 * StartupView to the start-up steps and offers the opening advertisements when they finish.
 */
#include "tform1.h"

#include "announcementspage.h"
#include "balancespage.h"
#include "basketpage.h"
#include "bottompanel.h"
#include "gifbanner.h"
#include "mainshortcuts.h"
#include "openingadvertisements.h"
#include "pagecontext.h"
#include "previousorderspage.h"
#include "promotedlistpage.h"
#include "reachablearea.h"
#include "rememberedlayouts.h"
#include "searchbar.h"
#include "statementpage.h"
#include "stocklistpage.h"
#include "userkind.h"
#include "virtualpospage.h"

#include "forms/customerselection/customerselection.h"
#include "forms/customerselection/tseccari.h"
#include "forms/login/tgirisform.h"
#include "forms/mail/tkullanicikayit.h"
#include "forms/mail/tmailform.h"
#include "forms/openingads/adtarget.h"
#include "forms/reports/traporform.h"

#include "controls/badgetabwidget.h"
#include "controls/namedmenu.h"
#include "controls/stocklegend.h"
#include "utils/async.h"
#include "utils/dialoghost.h"
#include "utils/gui/messagedialog.h"
#include "utils/identity.h"
#include "utils/machineid.h"
#include "utils/shell.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ravel {

namespace {

// Fixed height of the header row; the top banner is stretched to fill it.
constexpr int kHeaderHeight = 100;
// The top banner's place until a picture arrives.
constexpr int kTopBannerWidth = 409;

// Bold is taken from the label's own font, so the caption keeps the family and size it inherits
// and only gains weight.
QLabel *headerCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// shortened: a long text is cut rather than widening the window's minimum.
QLabel *headerValue(const char *name, QWidget *parent, bool shortened)
{
    // The object name lets the widget be found by name; the text is selectable so the user can
    // copy a name, phone or mail.
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A minimum of 40 pixels lets the layout squeeze the label below its text width instead of
    // raising the window's minimum.
    if (shortened)
        label->setMinimumWidth(40);
    return label;
}

} // namespace

QString WebSiteCaption(const HostPort &webHost)
{
    const QString host = webHost.host;
    const bool bareName = !host.contains(QLatin1Char('.')) || !QHostAddress(host).isNull();
    return bareName ? webHost.text() : QStringLiteral("www.") + webHost.text();
}

TForm1::TForm1(const ClientOptions &options, QWidget *parent)
    : QMainWindow(parent), m_options(options)
{
    // Stays 0 until `startupFinished` stores the count reported by the start-up job.
    _acilisadet = 0;
    setObjectName(QStringLiteral("Form1"));
    // No display name: the window system would append it to every title.
    QApplication::setApplicationName(QStringLiteral("Ravel Otomotiv B2B"));
    setWindowTitle(QStringLiteral("Ravel Otomotiv B2B Programı"));
    MessageDialog::setMessageFontPointSize(15);

    // The workstation fields are in the record before the login dialog or any page receives it.
    FillWorkstationFields(sbilgi);
    bagc.setHostName(m_options.service.host);
    // The configured port is narrowed to `quint16`.
    bagc.setPort(quint16(m_options.service.port));

    auto *central = new QWidget;
    central->setObjectName(QStringLiteral("icerik"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->setSpacing(6);
    layout->addWidget(buildHeader());
    // The upper banner starts at zero height; `showUpperBanner` opens it to the picture's height
    // and `collapseUpperBanner` returns it to zero.
    RxGIFAnimator2 = new GifBanner(GifBanner::Centre, central);
    RxGIFAnimator2->setObjectName(QStringLiteral("RxGIFAnimator2"));
    RxGIFAnimator2->setFixedHeight(0);
    layout->addWidget(RxGIFAnimator2);
    // The search bar must exist before `buildTabs`, which asks it for busy indicators and connects
    // its signals.
    m_searchBar = new SearchBar(this);
    layout->addWidget(m_searchBar);
    buildTabs();
    // MainShortcuts needs `sayfalar` and a filled `m_pages`, so it comes after `buildTabs`.
    new MainShortcuts(this, *sayfalar, *m_searchBar, m_pages);
    // Stretch 1 gives the tabs all spare height.
    layout->addWidget(sayfalar, 1);
    auto *legend = new StockLegend(central);
    legend->setObjectName(QStringLiteral("legend"));
    layout->addWidget(legend);
    // The scrolling text runs along the bottom edge, under the legend.
    Panel5 = new BottomPanel(central);
    layout->addWidget(Panel5);
    // ReachableArea is the central widget, so the content scrolls when `fitMinimumToScreen` limits
    // the minimum below the content's own.
    m_area = new ReachableArea(central, this);
    m_area->setObjectName(QStringLiteral("kaydirma"));
    setCentralWidget(m_area);
    resize(1280, 800);
    // The layouts are also saved on `aboutToQuit`, not only after the close question.
    m_layouts = new RememberedLayouts(this);
    connect(qApp, &QCoreApplication::aboutToQuit, m_layouts, &RememberedLayouts::save);
}

TForm1::~TForm1() = default;

QWidget *TForm1::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("baslik"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(6);

    kullanicilbl = headerValue("kullanicilbl", header, false);   // a short login name
    cariadilbl = headerValue("cariadilbl", header, true);
    saticilbl = headerValue("saticilbl", header, true);
    row->addWidget(headerCaption(QStringLiteral("Kullanıcı: "), header));
    row->addWidget(kullanicilbl);
    row->addSpacing(18);
    row->addWidget(headerCaption(QStringLiteral("Firma: "), header));
    row->addWidget(cariadilbl);
    row->addSpacing(18);
    row->addWidget(headerCaption(QStringLiteral("Temsilci: "), header));
    row->addWidget(saticilbl);
    row->addStretch(1);

    // Hidden until `ApplyUserKind` shows it for the kinds that get it.
    BaskaCariSec = new QPushButton(QStringLiteral("Başka Cari Seç"), header);
    BaskaCariSec->setObjectName(QStringLiteral("BaskaCariSec"));
    BaskaCariSec->hide();
    row->addWidget(BaskaCariSec);
    // Without a pick the same account is refreshed; "Vazgeç" ends the program.
    connect(BaskaCariSec, &QPushButton::clicked, this, [this] {
        // The header, basket and list refresh only after the selection dialog returns, so they
        // follow whatever account `sbilgi` holds at that point.
        Tseccari::Ac(bagc, sbilgi, this);
        AnaBilgiAl();
        m_basket->SepetGetir();
        m_stockList->accountChanged();
    });

    // The actions are fetched back by the names given here, so each name must match in both
    // places.
    QMenu *genelpopup = NamedMenu(this, "genelpopup", {
        {"MailGonder1", QStringLiteral("Mail Gönder")},
        {"SifreDegistirme1", QStringLiteral("Şifre Değiştirme İsteği")},
        {"WebAdres1", WebSiteCaption(m_options.webHost)},
        {"Cikis1", QStringLiteral("Çıkış")},
        {"Raporlar1", QStringLiteral("Raporlar")},
    });
    QAction *MailGonder1 = MenuAction(genelpopup, "MailGonder1");
    QAction *SifreDegistirme1 = MenuAction(genelpopup, "SifreDegistirme1");
    QAction *WebAdres1 = MenuAction(genelpopup, "WebAdres1");
    QAction *Cikis1 = MenuAction(genelpopup, "Cikis1");
    // Kept as a member because `ApplyUserKind` sets its visibility; it stays hidden until then.
    Raporlar1 = MenuAction(genelpopup, "Raporlar1");
    Raporlar1->setVisible(false);
    connect(WebAdres1, &QAction::triggered, this, [this] {
        shell().openDocument(QStringLiteral("http://") + WebSiteCaption(m_options.webHost));
        m_searchBar->focusBox();
    });
    connect(MailGonder1, &QAction::triggered, this, [this] {
        // The dialog returned by `Ac` lives until the end of this statement, which covers the
        // whole modal run.
        dialogs().showModal(Tmailform::Ac(this, bagc, sbilgi).get());
    });
    connect(SifreDegistirme1, &QAction::triggered, this, [this] {
        dialogs().showModal(Tkullanicikayit::Ac(this, bagc, sbilgi).get());
    });
    // Closing goes through `closeEvent`, so "Çıkış" also asks before quitting.
    connect(Cikis1, &QAction::triggered, this, &QWidget::close);
    connect(Raporlar1, &QAction::triggered, this, [this] { Traporform::Ac(bagc, sbilgi, this); });

    auto *genelmenu = new QToolButton(header);
    genelmenu->setObjectName(QStringLiteral("genelmenu"));
    genelmenu->setText(QStringLiteral("Menü"));
    genelmenu->setPopupMode(QToolButton::MenuButtonPopup);
    genelmenu->setMenu(genelpopup);
    row->addWidget(genelmenu);

    // The top banner fills the header's height at its right end.
    header->setFixedHeight(kHeaderHeight);
    // Clears the top, bottom and right margins set earlier so the banner touches those edges of
    // the header.
    row->setContentsMargins(4, 0, 0, 0);
    RxGIFAnimator1 = new GifBanner(GifBanner::Stretch, header);
    RxGIFAnimator1->setObjectName(QStringLiteral("RxGIFAnimator1"));
    // Reserves `kTopBannerWidth` until `showTopBanner` sets the width to the loaded picture's
    // width.
    RxGIFAnimator1->setFixedWidth(kTopBannerWidth);
    row->addWidget(RxGIFAnimator1);
    return header;
}

void TForm1::buildTabs()
{
    sayfalar = new BadgeTabWidget(this);
    sayfalar->setObjectName(QStringLiteral("sayfalar"));
    // A single context shared by all pages, so they all work on the same connection and user
    // record.
    const PageContext context{bagc, sbilgi, *this};
    m_basket = new BasketPage(context);
    m_stockList = new StockListPage(context, *m_basket);
    m_newItems = new PromotedListPage(context, *m_basket, PromotedList::NewItems,
                                      m_searchBar->addBusyIndicator("gifyeniler"));
    m_campaignItems = new PromotedListPage(context, *m_basket, PromotedList::CampaignItems,
                                           m_searchBar->addBusyIndicator("gifkampanyali"));
    auto *virtualPos = new VirtualPosPage(context, m_options.webHost.address());
    // When the virtual POS page reports its site unreachable, the window falls back to the stock
    // list.
    connect(virtualPos, &VirtualPosPage::unreachable, this, [this] { showPage(m_stockList); });
    struct Tab {
        MainTab tab;
        QWidget *page;
        const char *caption;
        int picture;
    };
    // The array order is the tab order; `picture` is the image number passed with each tab.
    const Tab tabs[] = {
        {MainTab::StockList, m_stockList, "Stok Listesi", 0},
        {MainTab::Basket, m_basket, "Sepet", 8},
        {MainTab::PreviousOrders, new PreviousOrdersPage(context), "Önceki Siparişler", 3},
        {MainTab::Statement, new StatementPage(context), "Cari Ekstre", 1},
        {MainTab::NewItems, m_newItems, "Yeni Stoklar", 10},
        {MainTab::CampaignItems, m_campaignItems, "Kampanyalı Stoklar", 6},
        {MainTab::Announcements, new AnnouncementsPage(context, m_searchBar->addBusyIndicator("gifduyuru")),
         "Duyurular", 5},
        {MainTab::Balances, new BalancesPage(context), "Bakiyeler", 7},
        {MainTab::VirtualPos, virtualPos, "Sanal Pos", 12},
    };
    for (const Tab &tab : tabs) {
        // `m_pages` is indexed by the MainTab value, which is what lets `page(tab)` find a tab's
        // widget.
        m_pages[size_t(tab.tab)] = tab.page;
        sayfalar->addTab(tab.page, tab.picture, QString::fromUtf8(tab.caption));
    }

    connect(m_searchBar, &SearchBar::searchRequested, m_stockList, &StockListPage::Search);
    connect(m_searchBar, &SearchBar::clearRequested, m_stockList, &StockListPage::Clear);
    connect(m_stockList, &StockListPage::searchingChanged, m_searchBar, &SearchBar::setSearching);
    // The basket is told each time it becomes the current tab.
    connect(sayfalar, &BadgeTabWidget::currentChanged, this, [this](int index) {
        if (sayfalar->widget(index) == m_basket)
            m_basket->TabShown();
    });
}

void TForm1::Giris()
{
    LoginSettings settings;
    settings.serviceHost = m_options.service.host;
    settings.webHost = m_options.webHost.address();
    settings.downloadHost = m_options.downloadHost.text();
    settings.customerSelection = m_customerSelection;
    {
        // The dialog lives in its own scope, so it is destroyed before the user kind is applied.
        Tgirisform girisform(bagc, sbilgi, settings);
        if (dialogs().showModal(&girisform) != QDialog::Accepted) {
            // Any result other than Accepted ends the process with code 0.
            shell().terminate(0);
            return;
        }
    }
    ApplyUserKind(sbilgi.MusteriTipi);
}

void TForm1::ApplyUserKind(int kind)
{
    m_stockList->ApplyUserKind(kind);
    m_basket->ApplyUserKind(kind);
    // The new-items and campaign lists get their columns here directly; the stock list and basket
    // pages apply the kind themselves.
    ApplyUserKindColumns(kind, MainList::NewItems, m_newItems->grid());
    ApplyUserKindColumns(kind, MainList::CampaignItems, m_campaignItems->grid());
    const UserKindControls controls = ControlsForUserKind(kind);
    BaskaCariSec->setVisible(controls.otherCustomerButton);
    Raporlar1->setVisible(controls.reportsEntry);
    // Only kind 4 loses the campaign tab, through `ControlsForUserKind`.
    if (!controls.campaignTab)
        sayfalar->setTabVisible(sayfalar->indexOf(page(MainTab::CampaignItems)), false);
    // The user's layouts go over what the kind left, never past it.
    m_layouts->open(bagc.userName());
    m_layouts->adoptAll(this);
}

void TForm1::fitMinimumToScreen(const QSize &available)
{
    m_area->setMinimumLimit(available);
}

void TForm1::AnaBilgiAl()
{
    kullanicilbl->setText(sbilgi.ADI);
    cariadilbl->setText(sbilgi.CariAdi);
    // The representative label joins name, phone and mail; for example, name "A", phone "1" and
    // mail "m" give "A Telefonu: 1 email: m".
    saticilbl->setText(sbilgi.SaticiAdi + QStringLiteral(" Telefonu: ") + sbilgi.SaticiTelefon
                       + QStringLiteral(" email: ") + sbilgi.SaticiMail);
}

void TForm1::setOrderHistory(StockOrderHistory *history)
{
    m_stockList->setOrderHistory(history);
}

void TForm1::setPageCaption(QWidget *tabPage, const QString &caption)
{
    sayfalar->setTabText(sayfalar->indexOf(tabPage), caption);
}

void TForm1::showPage(QWidget *tabPage)
{
    sayfalar->setCurrentWidget(tabPage);
}

void TForm1::focusSearchBox()
{
    // While a search runs the box is not focused.
    if (m_searchBar->idle())
        m_searchBar->focusBox();
}

void TForm1::setTabCaption(MainTab tab, const QString &caption)
{
    setPageCaption(page(tab), caption);
}

void TForm1::fillBrands(const QStringList &entries)
{
    m_searchBar->fillBrands(entries);
}

void TForm1::setScrollingText(const QString &text)
{
    Panel5->setScrollingText(text);
}

void TForm1::showTopBanner(const QByteArray &gif)
{
    // The width follows the picture only when loading succeeds; a failed load keeps the previous
    // width.
    if (RxGIFAnimator1->load(gif))
        RxGIFAnimator1->setFixedWidth(RxGIFAnimator1->pictureSize().width());
}

void TForm1::showUpperBanner(const QByteArray &gif)
{
    // As with the top banner, a failed load leaves the height unchanged (zero until a picture
    // arrives).
    if (RxGIFAnimator2->load(gif))
        RxGIFAnimator2->setFixedHeight(RxGIFAnimator2->pictureSize().height());
}

void TForm1::collapseUpperBanner()
{
    // The picture is cleared and the height set to zero, so the banner takes no space.
    RxGIFAnimator2->clear();
    RxGIFAnimator2->setFixedHeight(0);
}

void TForm1::showLowerBanner(const QByteArray &bmp)
{
    Panel5->showLowerBanner(bmp);
}

void TForm1::noLowerBanner()
{
    Panel5->noLowerBanner();
}

void TForm1::BaslangicYukle()
{
    // The context is shared by the job and its continuation, so it lives until both finish. The
    // job gets its own connection from `bagc.Clone()` and the record as it is at this moment.
    auto context = std::make_shared<StartupContext>();
    context->prototype = bagc.Clone();
    context->record = sbilgi;
    context->window = this;
    context->view = this;
    m_startupRunning = true;
    // If the window is gone by the time the job ends, the QPointer is null and the continuation
    // does nothing.
    Async([context] { RunStartupSteps(*context); })->Await([self = QPointer<TForm1>(this), context] {
        if (self)
            self->startupFinished(context->acilisadet);
    });
}

void TForm1::startupFinished(int acilisadet)
{
    m_startupRunning = false;
    _acilisadet = acilisadet;
    // No offer is made when the count is 0 or no advertisement provider was installed.
    if (_acilisadet == 0 || m_openingAds == nullptr)
        return;
    QString searchText;
    // `offer` fills `searchText` with the chosen advertisement's target, which
    // `AcilisReklamSecildi` passes on to `followTarget`.
    if (m_openingAds->offer(this, &searchText))
        AcilisReklamSecildi(searchText);
}

void TForm1::followTarget(const QString &target)
{
    // `TargetOf` picks the action: a tab to show, a search to run, or nothing.
    switch (TargetOf(target)) {
    case AdTarget::CampaignTab:
        showPage(page(MainTab::CampaignItems));
        break;
    case AdTarget::NewItemsTab:
        showPage(page(MainTab::NewItems));
        break;
    case AdTarget::Search:
        // Nothing happens while a search runs (the box is disabled).
        if (m_searchBar->idle())
            m_searchBar->searchFor(target);
        break;
    case AdTarget::None:
        break;
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // The event is ignored first, so answering no keeps the window open; on yes the layouts are
    // saved and the process ends instead of a normal close.
    event->ignore();
    if (AskYesNo(QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"), MsgButton::Yes) == mrYes) {
        m_layouts->save();
        shell().terminate(0);
    }
}

void FillWorkstationFields(TSonucBilgisi &record)
{
    record.BILGISAYARID = MachineId();
    record.BilgiSayarAdi = ComputerName();
    record.BilgisayarKullanici = UserName();
    record.Icip = LocalAddress();
}

} // namespace ravel
