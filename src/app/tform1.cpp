#include "tform1.h"

#include "baskettab.h"
#include "maingrids.h"
#include "openingadvertisements.h"
#include "reachablearea.h"
#include "startupsteps.h"
#include "stocklisttab.h"

#include "utils/async.h"
#include "forms/customerselection/customerselection.h"
#include "forms/login/tgirisform.h"

#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "controls/stocklegend.h"
#include "utils/dialoghost.h"
#include "utils/gui/messagedialog.h"
#include "utils/identity.h"
#include "utils/machineid.h"
#include "utils/shell.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ravel {

namespace {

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
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (shortened)
        label->setMinimumWidth(40);
    return label;
}

QWidget *page(const char *name, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    return w;
}

DataGrid *listGrid(const char *name, const QList<GridColumn> &columns, QWidget *page, int rowHeight)
{
    auto *grid = new DataGrid(page);
    grid->setObjectName(QString::fromLatin1(name));
    GridOptions options;
    options.rowHeight = rowHeight;
    grid->setOptions(options);
    grid->setColumns(columns);
    page->layout()->addWidget(grid);
    return grid;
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
    _acilisadet = 0;
    setObjectName(QStringLiteral("Form1"));
    // No display name: the window system would append it to every title.
    QApplication::setApplicationName(QStringLiteral("Ravel Otomotiv B2B"));
    setWindowTitle(QStringLiteral("Ravel Otomotiv B2B Programı"));
    MessageDialog::setMessageFontPointSize(15);

    FillWorkstationFields(sbilgi);
    bagc.setHostName(m_options.service.host);
    bagc.setPort(quint16(m_options.service.port));

    auto *central = new QWidget;
    central->setObjectName(QStringLiteral("icerik"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->setSpacing(6);
    layout->addWidget(buildHeader());
    layout->addWidget(buildSearchBar());
    buildTabs();
    layout->addWidget(sayfalar, 1);
    legend = new StockLegend(central);
    legend->setObjectName(QStringLiteral("legend"));
    layout->addWidget(legend);
    m_area = new ReachableArea(central, this);
    m_area->setObjectName(QStringLiteral("kaydirma"));
    setCentralWidget(m_area);
    stockList = new StockListTab(*this);
    basket = new BasketTab(*this);
    resize(1280, 800);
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

    BaskaCariSec = new QPushButton(QStringLiteral("Başka Cari Seç"), header);
    BaskaCariSec->setObjectName(QStringLiteral("BaskaCariSec"));
    BaskaCariSec->hide();
    row->addWidget(BaskaCariSec);

    genelpopup = new QMenu(this);
    genelpopup->setObjectName(QStringLiteral("genelpopup"));
    auto entry = [this](const char *name, const QString &caption) {
        QAction *a = genelpopup->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    MailGonder1 = entry("MailGonder1", QStringLiteral("Mail Gönder"));
    genelpopup->addSeparator();
    SifreDegistirme1 = entry("SifreDegistirme1", QStringLiteral("Şifre Değiştirme İsteği"));
    genelpopup->addSeparator();
    WebAdres1 = entry("WebAdres1", WebSiteCaption(m_options.webHost));
    genelpopup->addSeparator();
    Cikis1 = entry("Cikis1", QStringLiteral("Çıkış"));
    genelpopup->addSeparator();
    Raporlar1 = entry("Raporlar1", QStringLiteral("Raporlar"));
    Raporlar1->setVisible(false);
    connect(WebAdres1, &QAction::triggered, this, [this] {
        shell().openDocument(QStringLiteral("http://") + WebSiteCaption(m_options.webHost));
        araedit->selectAll();
        araedit->setFocus();
    });
    connect(Cikis1, &QAction::triggered, this, &QWidget::close);

    genelmenu = new QToolButton(header);
    genelmenu->setObjectName(QStringLiteral("genelmenu"));
    genelmenu->setText(QStringLiteral("Menü"));
    genelmenu->setPopupMode(QToolButton::MenuButtonPopup);
    genelmenu->setMenu(genelpopup);
    row->addWidget(genelmenu);
    return header;
}

QWidget *TForm1::buildSearchBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("aramacubugu"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(6);

    araedit = new QLineEdit(bar);
    araedit->setObjectName(QStringLiteral("araedit"));
    araedit->setPlaceholderText(QStringLiteral("Kod, OEM no veya açıklama"));
    araedit->setMinimumWidth(220);
    SpeedButton2 = new QPushButton(QStringLiteral("Ara"), bar);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setToolTip(QStringLiteral("Ara"));
    SpeedButton1 = new QPushButton(QStringLiteral("Temizle"), bar);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Temizle"));
    comdepartman = new QComboBox(bar);
    comdepartman->setObjectName(QStringLiteral("comdepartman"));
    comdepartman->setEditable(false);
    comdepartman->setMinimumWidth(160);
    aramaanimasyon = new QProgressBar(bar);
    aramaanimasyon->setObjectName(QStringLiteral("aramaanimasyon"));
    aramaanimasyon->setRange(0, 0);
    aramaanimasyon->setTextVisible(false);
    aramaanimasyon->setFixedSize(48, 12);
    aramaanimasyon->hide();

    row->addWidget(araedit);
    row->addWidget(SpeedButton2);
    row->addWidget(SpeedButton1);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Markalar:"), bar));
    row->addWidget(comdepartman);
    row->addWidget(aramaanimasyon);
    row->addStretch(1);
    return bar;
}

void TForm1::buildTabs()
{
    sayfalar = new BadgeTabWidget(this);
    sayfalar->setObjectName(QStringLiteral("sayfalar"));
    struct Tab {
        QWidget **page;
        const char *name;
        const char *caption;
        int picture;
    };
    const Tab tabs[] = {
        {&sstoklistesi, "sstoklistesi", "Stok Listesi", 0},
        {&ssepet, "ssepet", "Sepet", 8},
        {&sonceki, "sonceki", "Önceki Siparişler", 3},
        {&sccariekstre, "sccariekstre", "Cari Ekstre", 1},
        {&syeniler, "syeniler", "Yeni Stoklar", 10},
        {&skampanyali, "skampanyali", "Kampanyalı Stoklar", 6},
        {&sTabSheetduyuru, "sTabSheetduyuru", "Duyurular", 5},
        {&sTabbakiyeler, "sTabbakiyeler", "Bakiyeler", 7},
        {&ss, "ss", "Sanal Pos", 12},
    };
    for (const Tab &tab : tabs) {
        *tab.page = page(tab.name, sayfalar);
        sayfalar->addTab(*tab.page, tab.picture, QString::fromUtf8(tab.caption));
    }
    cxGrid1DBTableView1 = listGrid("cxGrid1DBTableView1", StockListColumns(), sstoklistesi, 80);
    cxGridDBTableView1 = listGrid("cxGridDBTableView1", BasketColumns(), ssepet, 40);
    cxGridDBTableView5 = listGrid("cxGridDBTableView5", NewItemColumns(), syeniler, 80);
    cxGridDBTableViewkampanyali =
        listGrid("cxGridDBTableViewkampanyali", CampaignItemColumns(), skampanyali, 80);
}

void TForm1::Giris()
{
    LoginSettings settings;
    settings.serviceHost = m_options.service.host;
    settings.webHost = m_options.webHost.address();
    settings.downloadHost = m_options.downloadHost.text();
    settings.customerSelection = m_customerSelection;
    {
        Tgirisform girisform(bagc, sbilgi, settings);
        if (dialogs().showModal(&girisform) != QDialog::Accepted) {
            shell().terminate(0);
            return;
        }
    }
    ApplyUserKind(sbilgi.MusteriTipi);
}

DataGrid *TForm1::grid(MainList list) const
{
    switch (list) {
    case MainList::StockList: return cxGrid1DBTableView1;
    case MainList::NewItems: return cxGridDBTableView5;
    case MainList::CampaignItems: return cxGridDBTableViewkampanyali;
    case MainList::Basket: return cxGridDBTableView1;
    }
    return nullptr;
}

void TForm1::ApplyUserKind(int kind)
{
    ApplyUserKindColumns(kind, [this](MainList list) { return grid(list); });
    const UserKindControls controls = ControlsForUserKind(kind);
    BaskaCariSec->setVisible(controls.otherCustomerButton);
    Raporlar1->setVisible(controls.reportsEntry);
    if (!controls.campaignTab)
        sayfalar->setTabVisible(sayfalar->indexOf(skampanyali), false);
}

void TForm1::fitMinimumToScreen(const QSize &available)
{
    m_area->setMinimumLimit(available);
}

void TForm1::AnaBilgiAl()
{
    kullanicilbl->setText(sbilgi.ADI);
    cariadilbl->setText(sbilgi.CariAdi);
    saticilbl->setText(sbilgi.SaticiAdi + QStringLiteral(" Telefonu: ") + sbilgi.SaticiTelefon
                       + QStringLiteral(" email: ") + sbilgi.SaticiMail);
}

void TForm1::setTabCaption(QWidget *tabPage, const QString &caption)
{
    sayfalar->setTabText(sayfalar->indexOf(tabPage), caption);
}

QString TForm1::tabCaption(QWidget *tabPage) const
{
    return sayfalar->tabText(sayfalar->indexOf(tabPage));
}

void TForm1::BaslangicYukle()
{
    auto context = std::make_shared<StartupContext>();
    context->prototype = bagc.Clone();
    context->record = sbilgi;
    context->form = this;
    m_startupRunning = true;
    Async([context] { RunStartupSteps(*context); })->Await([self = QPointer<TForm1>(this), context] {
        if (self)
            self->startupFinished(context->acilisadet);
    });
}

void TForm1::startupFinished(int acilisadet)
{
    m_startupRunning = false;
    _acilisadet = acilisadet;
    if (_acilisadet == 0 || m_openingAds == nullptr)
        return;
    QString searchText;
    if (m_openingAds->offer(*this, &searchText))
        AcilisReklamSecildi(searchText);
}

void TForm1::AcilisReklamSecildi(const QString &searchText)
{
    if (searchText == QLatin1String("#KAMPANYA#")) {
        sayfalar->setCurrentWidget(skampanyali);
    } else if (searchText == QStringLiteral("#YENİ#")) {
        sayfalar->setCurrentWidget(syeniler);
    } else {
        araedit->setText(searchText);
        SpeedButton2->click();
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (AskYesNo(QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"), MsgButton::Yes) == mrYes)
        shell().terminate(0);
}

void FillWorkstationFields(TSonucBilgisi &record)
{
    record.BILGISAYARID = MachineId();
    record.BilgiSayarAdi = ComputerName();
    record.BilgisayarKullanici = UserName();
    record.Icip = LocalAddress();
}

} // namespace ravel
