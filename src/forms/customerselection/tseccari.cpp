/*
 * Lets a representative pick the customer account he acts for. Ac builds the dialog, fills the
 * seven counter buttons through two server calls and shows it modally. Searches and counter lists
 * both go through fill, which fetches a table on one ServiceCall and moves it into m_cariler, the
 * table the grid holds by address; the focused row drives the details panel. Seç writes the
 * focused row's number, code and name into the caller's record and accepts, while Vazgeç ends the
 * whole process. The pop-up menu opens reports and the balances window for the focused account.
 */
#include "tseccari.h"

#include "customercolumns.h"
#include "customerdetails.h"
#include "widestfit.h"

#include "controls/grid/datagrid.h"
#include "controls/grid/gridicons.h"
#include "controls/grid/memtablemodel.h"
#include "forms/balances/tbakiyesiparisler.h"
#include "forms/reports/reportcommands.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "service/transferrecords.h"
#include "utils/dialoghost.h"
#include "utils/errorreport.h"
#include "utils/shell.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace ravel {

namespace {

// The counters: large red bold figures beside a picture.
QToolButton *counterButton(const char *name, const QString &hint, const QPixmap &picture, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    // The fixed 155 x 60 size keeps the row of eight buttons at a steady width; the counter
    // figures are set later by SepetSayisiYaz and TusSonuclari.
    b->setFixedSize(155, 60);
    b->setIcon(picture);
    b->setIconSize(QSize(40, 40));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setStyleSheet(QStringLiteral("QToolButton { color: #E00000; font-weight: bold; font-size: 24px; }"));
    return b;
}

QAction *namedAction(QMenu *menu, const char *name, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

QString CariAramaMetni(const QString &text)
{
    // Every dotless ı becomes i and the ends are trimmed, so " kılıç " gives "kiliç"; every other
    // letter, İ included, stays as typed.
    QString s = text;
    return s.replace(QChar(0x0131), QLatin1Char('i')).trimmed();
}

bool Tseccari::Ac(ServiceConnection &bagim, TSonucBilgisi &bilgi, QWidget *parent)
{
    // The window lives on the stack for the one modal run. The counters are filled before it is
    // shown, and each runs its own server call, whose failure is reported without stopping the
    // opening.
    Tseccari window(bagim, bilgi, parent);
    window.SepetSayisiYaz();
    window.TusSonuclari();
    // True only when Sec accepted, after it wrote the account into bilgi; closing the window any
    // other way gives false.
    return dialogs().showModal(&window) == QDialog::Accepted;
}

Tseccari::Tseccari(ServiceConnection &bagim, TSonucBilgisi &bilgi, QWidget *parent)
    : QDialog(parent), m_bagim(bagim), m_bilgi(bilgi)
{
    setObjectName(QStringLiteral("seccari"));
    setWindowTitle(QStringLiteral("Cari Seçimi"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    // The work area decides the size, even one narrower than the buttons.
    root->setSizeConstraint(QLayout::SetNoConstraint);
    root->addWidget(buildTop());
    root->addWidget(buildCentre(), 1);
    root->addWidget(buildBottom());
    // popcari is made here, after the grid whose context-menu handler uses it; that handler can
    // only run once the window is up.
    buildMenu();
    place();
}

Tseccari::~Tseccari() = default;

// The eight buttons and, under them, the search box.
QWidget *Tseccari::buildTop()
{
    auto *top = new QWidget(this);
    auto *column = new QVBoxLayout(top);
    column->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    sBitBtn2 = counterButton("sBitBtn2", QStringLiteral("Tüm Carileri Listeler"), TabPicture(2, 40), top);
    sepettus = counterButton("sepettus", QStringLiteral("Sipariş sepetinde \nstok olan carileri listeler."),
                             TabPicture(8, 40), top);
    alinditus = counterButton("alinditus", QStringLiteral("Yeni Alınan \nSiparişleri Listeler"), TabPicture(9, 40), top);
    onaylanditus = counterButton("onaylanditus", QStringLiteral("Onaylanan Siparişler"), YesIcon(40), top);
    goruldutus = counterButton("goruldutus", QStringLiteral("Görülen Siparişler"), TabPicture(0, 40), top);
    // Only goruldutus starts at 0; the other counters stay blank until the server's figures
    // arrive.
    goruldutus->setText(QStringLiteral("0"));
    parcalihazirlandi = counterButton("parcalihazirlandi", QStringLiteral("Eksik Hazırlanan siparişler"),
                                      TabPicture(4, 40), top);
    hazirlanditus = counterButton("hazirlanditus", QStringLiteral("Hazırlanan Siparişler"), TabPicture(1, 40), top);
    sevktus = counterButton("sevktus", QStringLiteral("Sevk Edilen Siparişler"), TabPicture(14, 40), top);

    connect(sBitBtn2, &QToolButton::clicked, this, &Tseccari::TumCariler);
    // lists[n - 1] ties each button to its status number, from sepettus as 1 to sevktus as 7; that
    // n is what CariSepetVer receives.
    const QToolButton *lists[] = {sepettus, alinditus, onaylanditus, goruldutus,
                                  parcalihazirlandi, hazirlanditus, sevktus};
    for (int n = 1; n <= 7; ++n)
        connect(lists[n - 1], &QToolButton::clicked, this, [this, n] { DurumListesi(n); });
    for (QToolButton *b : {sBitBtn2, sepettus, alinditus, onaylanditus, goruldutus, parcalihazirlandi,
                           hazirlanditus, sevktus})
        buttons->addWidget(b);
    buttons->addStretch(1);
    column->addLayout(buttons);

    auto *search = new QHBoxLayout;
    auto *picture = new QLabel(top);
    picture->setPixmap(TabPicture(0, 24));
    NEdit1 = new QLineEdit(top);
    NEdit1->setObjectName(QStringLiteral("NEdit1"));
    NEdit1->setFixedWidth(620);
    QFont big = NEdit1->font();
    big.setPixelSize(20);
    // Shown in capitals; the text itself stays as typed, since the search
    // folds case on the server and "ı" must still be seen to be replaced.
    big.setCapitalization(QFont::AllUppercase);
    NEdit1->setFont(big);
    NEdit1->installEventFilter(this);
    search->addWidget(picture);
    search->addWidget(NEdit1);
    search->addStretch(1);
    column->addLayout(search);
    return top;
}

// The grid and, behind a splitter, the 380-pixel details panel.
QWidget *Tseccari::buildCentre()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    DataGrid *g = cxGrid1DBTableView1 = new DataGrid(splitter);
    g->setObjectName(QStringLiteral("CARILER"));
    GridOptions options;
    options.rowHeight = 26;
    options.focusRectangle = false;
    options.footer = true;
    options.groupByBox = false;
    g->setOptions(options);
    QFont font = g->view()->font();
    font.setPixelSize(15);
    g->view()->setFont(font);
    g->setColumns(CustomerColumns());
    g->setSummaries({GridSummary{QStringLiteral("CARIKOD"), SummaryKind::Count}});
    // The grid keeps the address of m_cariler, so fill changes the table by assigning into this
    // member and never points the grid at another table.
    g->setTable(&m_cariler);
    // Every focus change refills the details panel from the same table.
    connect(g, &DataGrid::focusedRowChanged, this, [this](int row) { caribilgileri->showRow(m_cariler, row); });
    connect(g, &DataGrid::rowDoubleClicked, this, [this] { Sec(); });
    // The menu opens at the point the grid reports.
    connect(g, &DataGrid::contextMenuRequested, this, [this](const QPoint &at) { popcari->popup(at); });

    auto *panel = new QWidget(splitter);
    panel->setObjectName(QStringLiteral("sagpanel"));
    panel->setFixedWidth(380);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 0, 0, 0);
    caribilgileri = new CustomerDetails(panel);
    layout->addWidget(caribilgileri);
    layout->addStretch(1);
    splitter->addWidget(g);
    splitter->addWidget(panel);
    // Extra width goes to the grid only; the panel keeps its fixed 380 pixels.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    return splitter;
}

// "Seç" at the left, "Vazgeç" at the right.
QWidget *Tseccari::buildBottom()
{
    auto *bottom = new QWidget(this);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(4, 4, 4, 4);
    sec = new QPushButton(QStringLiteral("Seç"), bottom);
    sec->setObjectName(QStringLiteral("sec"));
    vazgec = new QPushButton(QStringLiteral("Vazgeç"), bottom);
    vazgec->setObjectName(QStringLiteral("vazgec"));
    for (QPushButton *b : {sec, vazgec}) {
        b->setAutoDefault(false);   // Enter belongs to the search box
        b->setMinimumSize(140, 40);
    }
    row->addWidget(sec);
    row->addStretch(1);
    row->addWidget(vazgec);
    connect(sec, &QPushButton::clicked, this, &Tseccari::Sec);
    connect(vazgec, &QPushButton::clicked, this, &Tseccari::Vazgec);
    return bottom;
}

void Tseccari::buildMenu()
{
    popcari = new QMenu(this);
    popcari->setObjectName(QStringLiteral("popcari"));
    QAction *ozet = namedAction(popcari, "CariOzetiGoster1", QStringLiteral("Cari Özeti Göster"));
    popcari->addSeparator();
    QAction *bakiye = namedAction(popcari, "BakiyeleriniGoster1", QStringLiteral("Bakiyelerini Göster"));
    popcari->addSeparator();
    QAction *alisSatis = namedAction(popcari, "CariAlisSatis1", QStringLiteral("Cari Alış Satış Tablosu (Satıcılı)"));
    QAction *vadeler = namedAction(popcari, "CariTopluAlacak1", QStringLiteral("Cari Toplu Alacak Vadeleri"));
    connect(bakiye, &QAction::triggered, this, &Tseccari::BakiyeleriniGoster);
    // The report entries run through RunReported, so their errors reach the error report. With no
    // focused row they get CARINO 0 and an empty seller.
    connect(ozet, &QAction::triggered, this, [this] {
        RunReported([this] {
            CariOzetiGoster(m_bagim, m_bilgi, focusedCarino(), focusedText("SATICISI"), this);
        });
    });
    connect(alisSatis, &QAction::triggered, this, [this] {
        RunReported([this] {
            CariAlisSatisTablosu(m_bagim, m_bilgi, focusedCarino(), focusedText("SATICISI"), this);
        });
    });
    connect(vadeler, &QAction::triggered, this, [this] {
        RunReported([this] { CariTopluAlacakVadeleri(m_bagim, m_bilgi, this); });
    });
}

// At 50, 50 with the screen's work area less 100 in each direction.
void Tseccari::place()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1280 x 1024 area is assumed. A 1920 x 1040 work area gives a
    // 1820 x 940 window at 50, 50.
    const QSize area = screen ? screen->availableGeometry().size() : QSize(1280, 1024);
    setGeometry(50, 50, area.width() - 100, area.height() - 100);
}

void Tseccari::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The base class handles the show first; then the focus goes to the search box each time the
    // window is shown.
    NEdit1->setFocus();
}

bool Tseccari::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter both run the search and reselect the text for the next query. The key
        // is consumed, so the dialog itself never handles it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Ara();
            selectSearchBox();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tseccari::selectSearchBox()
{
    NEdit1->selectAll();
    NEdit1->setFocus();
}

void Tseccari::SepetSayisiYaz()
{
    RunReported([this] {
        ServiceCall call(m_bagim, ServiceCall::Same);
        // Each request sends its own copy of m_bilgi in a new TSonucBilgisi.
        const int n = call.client().SepetSayisi(std::make_unique<TSonucBilgisi>(m_bilgi));
        // A count below 1 leaves the basket button blank instead of showing 0.
        sepettus->setText(n < 1 ? QString() : QString::number(n));
    });
}

void Tseccari::TusSonuclari()
{
    RunReported([this] {
        ServiceCall call(m_bagim, ServiceCall::Same);
        const TTusSonuclari *t = call.client().TusSonuclariVer(std::make_unique<TSonucBilgisi>(m_bilgi));
        // With no result, the six counters keep their previous text.
        if (t == nullptr)
            return;
        alinditus->setText(QString::number(t->Alindi));
        onaylanditus->setText(QString::number(t->Onaylandi));
        goruldutus->setText(QString::number(t->Goruldu));
        parcalihazirlandi->setText(QString::number(t->ParcaliHazirlandi));
        hazirlanditus->setText(QString::number(t->Hazirlandi));
        sevktus->setText(QString::number(t->SevkEdildi));
    });
}

// The result replaces the rows only once it has fully arrived; the first
// fill's columns stay (a later result may only add columns behind them).
void Tseccari::fill(const std::function<const MemTable *(TServerMethods1Client &)> &fetch)
{
    RunReported([&] {
        ServiceCall call(m_bagim, ServiceCall::Same);
        const MemTable *result = fetch(call.client());
        // Working on a copy keeps the first fill's columns. If the fetch or the copy throws,
        // RunReported reports it, and m_cariler and the grid stay as they were.
        MemTable next = m_cariler;
        // A null result empties the rows but keeps the columns.
        if (result)
            next.copyFromReader(*result);
        else
            next.clearRows();
        next.open();
        ApplyFloatDisplayFormat(next);
        DataGrid *g = cxGrid1DBTableView1;
        g->beginUpdate();
        m_cariler = std::move(next);
        g->refresh();
        g->endUpdate();
        // Column widths are fitted after the new rows are in, so they follow the new texts.
        FitColumnsToWidestTexts(*g);
        // tableRowAt turns the first displayed row into its table row for the focus. With no rows,
        // the details panel is hidden directly.
        if (g->rowCount() > 0)
            g->setFocusedRow(g->model()->tableRowAt(0));
        else
            caribilgileri->showRow(m_cariler, -1);
    });
}

void Tseccari::Ara()
{
    // The search text is folded by CariAramaMetni once, before the call, and sent as it is.
    const QString aranan = CariAramaMetni(NEdit1->text());
    fill([&](TServerMethods1Client &client) {
        return client.CariAra(std::make_unique<TSonucBilgisi>(m_bilgi), aranan);
    });
}

void Tseccari::TumCariler()
{
    // The box is cleared first, so Ara sends an empty search text; afterwards the box is focused
    // again for the next query.
    NEdit1->clear();
    Ara();
    selectSearchBox();
}

void Tseccari::DurumListesi(int n)
{
    fill([&](TServerMethods1Client &client) {
        return client.CariSepetVer(std::make_unique<TSonucBilgisi>(m_bilgi), n);
    });
    // Only the basket list (n 1) hands the focus back to the search box.
    if (n == 1)
        selectSearchBox();
}

int Tseccari::focusedCarino() const
{
    const int row = cxGrid1DBTableView1->focusedRow();
    // No focused row gives 0, and so does a row whose CARINO is null.
    return row < 0 ? 0 : m_cariler.value(row, QStringLiteral("CARINO")).toInt();
}

QString Tseccari::focusedText(const char *field) const
{
    const int row = cxGrid1DBTableView1->focusedRow();
    return row < 0 ? QString() : m_cariler.value(row, QString::fromLatin1(field)).toString();
}

void Tseccari::Sec()
{
    // A row is chosen only when one is focused and its CARINO is above 0; otherwise the click does
    // nothing and bilgi is left untouched.
    if (cxGrid1DBTableView1->focusedRow() < 0)
        return;
    const int carino = focusedCarino();
    if (carino <= 0)
        return;
    // Only the number, code and name are written into the caller's record before accepting.
    m_bilgi.CARINO = carino;
    m_bilgi.carikod = focusedText("CARIKOD");
    m_bilgi.CariAdi = focusedText("CARIADI");
    accept();
}

void Tseccari::Vazgec()
{
    // Vazgeç ends the whole process with code 0 instead of rejecting, so Ac does not return.
    shell().terminate(0);
}

void Tseccari::BakiyeleriniGoster()
{
    if (cxGrid1DBTableView1->focusedRow() < 0)
        return;
    // A copy carrying the focused account. The balances window reads it throughout its modal run,
    // while the user record keeps its own account.
    TSonucBilgisi account = m_bilgi;
    account.CARINO = focusedCarino();
    // The window opens maximized with the customer-selection setup, and ShowBalancesModal reports
    // a failed load itself.
    ShowBalancesModal(m_bagim, account, this, /*maximized*/ true, BalancesOpener::CustomerSelection);
}

} // namespace ravel
