/*
 * Shows a customer's balance order lines in a DataGrid bound to the m_bakiyesepet table, together
 * with the totals of all lines, the focused line's order footer and a context menu of changes.
 * BakiyeAlalim loads the lines from the service and repaints the grid, totals and footer; moving
 * the focus fetches that line's order details into m_asagi. Each change action reads the focused
 * line, asks for confirmation or new values, sends one service request and then reloads through
 * BakiyeAlalim. Handlers run through RunReported, so a failing call ends in the error report while
 * the window stays open.
 */
#include "tbakiyesiparisler.h"

#include "balancecolumns.h"
#include "forms/orderdetail/ordertotals.h"
#include "tbakiyedegistir.h"
#include "tfiyatdegistir.h"

#include "controls/grid/datagrid.h"
#include "controls/grid/gridexport.h"
#include "controls/namedmenu.h"
#include "controls/shortcutkeys.h"
#include "controls/stocklegend.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "utils/dialoghost.h"
#include "utils/errorreport.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ravel {

namespace {

// Bold value label; the given horizontal alignment is combined with vertical centring.
QLabel *valueLabel(QWidget *parent, const char *name, Qt::Alignment align = Qt::AlignLeft)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setAlignment(align | Qt::AlignVCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPlainTextEdit *noteBox(QWidget *parent, const char *name)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setReadOnly(true);
    return box;
}

// Width of the primary screen, or 0 when there is none; used to fit the grid columns.
int screenWidth()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

// The keys and values of the focused line that the change requests send.
struct FocusedLine {
    // readLine fills stokno from STOK_STOKNO, sepetsirano from SIRANO and siparissirano from
    // STOKHAR_NO.
    int stokno, sepetsirano, siparissirano;
    double miktar, kalan;
    QString barkod;
};

FocusedLine readLine(const MemTable &t, int row)
{
    auto v = [&](const char *field) { return t.value(row, QString::fromUtf8(field)); };
    return {v("STOK_STOKNO").toInt(), v("SIRANO").toInt(), v("STOKHAR_NO").toInt(),
            v("MIKTAR").toDouble(), v("KALAN").toDouble(), v("BARKOD").toString()};
}

} // namespace

Tbakiyesiparisler::Tbakiyesiparisler(ServiceConnection &bagim, const TSonucBilgisi &bilgi, QWidget *parent)
    : QWidget(parent), m_bagim(bagim), m_bilgi(bilgi)
{
    setObjectName(QStringLiteral("bakiyesiparisler"));
    setWindowTitle(QStringLiteral("Bakiye Siparişler"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    DataGrid *g = cxGrid1DBTableView1 = new DataGrid(this);
    g->setObjectName(QStringLiteral("cxGridDBTableViewbakiye"));
    GridOptions options;
    options.headerHeight = 40;
    options.rowHeight = 40;
    options.footer = true;
    g->setOptions(options);
    g->setColumns(BalanceColumns());
    // Footer summaries: a count over VERILISTARIHI and the sums of MIKTAR and KALAN.
    g->setSummaries({{QStringLiteral("VERILISTARIHI"), SummaryKind::Count},
                     {QStringLiteral("MIKTAR"), SummaryKind::Sum},
                     {QStringLiteral("KALAN"), SummaryKind::Sum}});
    // The grid keeps a pointer to the member table. BakiyeAlalim replaces the table's contents in
    // place, so the pointer stays valid across reloads.
    g->setTable(&m_bakiyesepet);
    // Resize events of the grid reach eventFilter, which refits its columns.
    g->installEventFilter(this);
    root->addWidget(g, 1);
    root->addWidget(buildLegend());
    root->addWidget(buildBottomPanel());
    buildMenu();

    // A row of -1 means no focused line: nothing is fetched and the footer stays as it is.
    connect(g, &DataGrid::focusedRowChanged, this, [this](int row) {
        if (row >= 0)
            RunReported([&] { focusedRowChanged(row); });
    });
}

Tbakiyesiparisler::~Tbakiyesiparisler() = default;

QWidget *Tbakiyesiparisler::buildLegend()
{
    auto *legend = new StockLegend({1, 2, 3, 5, 4, 0}, this);
    legend->setObjectName(QStringLiteral("durumaciklama"));
    return legend;
}

// The order info, the two notes and the totals share the width in the ratio 3:2:2:2, with the
// Kapat and Excel buttons stacked on the right.
QWidget *Tbakiyesiparisler::buildBottomPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("altpanel"));
    auto *row = new QHBoxLayout(panel);
    row->addWidget(buildOrderGroup(panel), 3);
    auto *mesaj = new QGroupBox(QStringLiteral("Mesajınız:"), panel);
    (new QVBoxLayout(mesaj))->addWidget(sizinmesaj = noteBox(mesaj, "sizinmesaj"));
    auto *not_ = new QGroupBox(QStringLiteral("Siparişi Alanın Notu:"), panel);
    (new QVBoxLayout(not_))->addWidget(bizimmesaj = noteBox(not_, "bizimmesaj"));
    row->addWidget(mesaj, 2);
    row->addWidget(not_, 2);
    row->addWidget(buildTotalsGroup(panel), 2);

    auto *buttons = new QVBoxLayout;
    kapat = new QPushButton(QStringLiteral("Kapat"), panel);
    kapat->setObjectName(QStringLiteral("bakiyekapat"));
    excel = new QPushButton(QStringLiteral("Excel Kaydet"), panel);
    excel->setObjectName(QStringLiteral("bakiyeexcel"));
    for (QPushButton *b : {kapat, excel}) {
        b->setAutoDefault(false);
        b->setMinimumSize(120, 40);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    row->addLayout(buttons);
    // Kapat only emits closeRequested; the host decides what closing means, as ShowBalancesModal
    // does by accepting its dialog.
    connect(kapat, &QPushButton::clicked, this, &Tbakiyesiparisler::closeRequested);
    connect(excel, &QPushButton::clicked, this, &Tbakiyesiparisler::exportGrid);
    BindExportKey(excel);
    return panel;
}

QWidget *Tbakiyesiparisler::buildOrderGroup(QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), parent);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("Sipariş Durumu:"), lbldurum = valueLabel(group, "lbldurum"));
    form->addRow(QStringLiteral("Teslim Cinsi:"), lblteslim = valueLabel(group, "lblteslim"));
    form->addRow(QStringLiteral("Kargo Cinsi:"), lblkargocinsi = valueLabel(group, "lblkargocinsi"));
    form->addRow(QStringLiteral("Kargo:"), lblkargo = valueLabel(group, "lblkargo"));
    form->addRow(QStringLiteral("Veren:"), lblveren = valueLabel(group, "lblveren"));
    return group;
}

QWidget *Tbakiyesiparisler::buildTotalsGroup(QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("Tutar"), parent);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("Toplam:"), lbltoplam = valueLabel(group, "bakiyetoplam", Qt::AlignRight));
    form->addRow(QStringLiteral("İndirim Toplam:"), lblindirim = valueLabel(group, "bakiyeindirim", Qt::AlignRight));
    form->addRow(QStringLiteral("Ara Toplam:"), lblara = valueLabel(group, "bakiyeara", Qt::AlignRight));
    form->addRow(QStringLiteral("Vergi:"), lblvergi = valueLabel(group, "bakiyevergi", Qt::AlignRight));
    form->addRow(QStringLiteral("Genel Toplam:"), lblgenel = valueLabel(group, "bakiyegenel", Qt::AlignRight));
    return group;
}

void Tbakiyesiparisler::buildMenu()
{
    // The actions are found again by the object names given here, so these names and the
    // MenuAction lookups must match.
    popbakiye = NamedMenu(this, "popbakiye", {
        {"BakiyeyiSil1", QStringLiteral("Bakiyeyi Sil")},
        {"BakiyeDegistir1", QStringLiteral("Bakiye Değiştir")},
        {"FiyatDegistir1", QStringLiteral("Fiyat Değiştir")},
    });
    m_priceChange = MenuAction(popbakiye, "FiyatDegistir1");
    // Price change stays hidden until setPriceChangeShown(true), which SetUpBalances calls for
    // customer type 2.
    m_priceChange->setVisible(false);
    // Errors of a change end in the program's error report; the list stays.
    connect(MenuAction(popbakiye, "BakiyeyiSil1"), &QAction::triggered, this,
            [this] { RunReported([this] { BakiyeyiSil(); }); });
    connect(MenuAction(popbakiye, "BakiyeDegistir1"), &QAction::triggered, this,
            [this] { RunReported([this] { BakiyeDegistir(); }); });
    connect(m_priceChange, &QAction::triggered, this, [this] { RunReported([this] { FiyatDegistir(); }); });
    connect(cxGrid1DBTableView1, &DataGrid::contextMenuRequested, popbakiye,
            [this](const QPoint &p) { popbakiye->popup(p); });
}

// An unknown field is ignored. Shown and offered are set together, so a column switched on can
// also be chosen, and a column switched off is withdrawn from the choice.
void Tbakiyesiparisler::setColumnShown(const QString &field, bool shown)
{
    const int c = cxGrid1DBTableView1->findColumn(field);
    if (c < 0)
        return;
    cxGrid1DBTableView1->setColumnShown(c, shown);
    cxGrid1DBTableView1->setColumnOffered(c, shown);
}

void Tbakiyesiparisler::setPriceChangeShown(bool shown)
{
    m_priceChange->setVisible(shown);
}

void Tbakiyesiparisler::setCloseShown(bool shown)
{
    kapat->setVisible(shown);
}

void Tbakiyesiparisler::BakiyeAlalim()
{
    {
        // The call object lives only for the fetch, and a null result keeps the current list.
        ServiceCall call(m_bagim, ServiceCall::Same);
        const MemTable *rows = call.client().BakiyelerVer2(m_bilgi.CARINO);
        if (rows) {
            // A failed copy (columns that do not fit) leaves the list as it was.
            MemTable copy = m_bakiyesepet;
            copy.copyFromReader(*rows);
            ApplyFloatDisplayFormat(copy);
            cxGrid1DBTableView1->beginUpdate();
            m_bakiyesepet = std::move(copy);
            cxGrid1DBTableView1->refresh();
            cxGrid1DBTableView1->endUpdate();
        }
    }
    // Totals are redrawn even when the fetch returned nothing.
    showTotals();
    // Like a reopened data set the list stands on its first line, whose
    // order footer then shows.
    if (m_bakiyesepet.recordCount() > 0)
        cxGrid1DBTableView1->setFocusedRow(0);
    // With an empty list m_asagi is not cleared, so the footer keeps showing the last order it
    // showed.
    showFooter();
}

void Tbakiyesiparisler::showTotals()
{
    // SepetHesapla computes the totals over every line of the table, and the results are then
    // formatted.
    const OrderTotalTexts t = FormatOrderTotals(SepetHesapla(m_bakiyesepet));
    lbltoplam->setText(t.toplam);
    lblindirim->setText(t.indirim);
    lblara->setText(t.ara);
    lblvergi->setText(t.vergi);
    lblgenel->setText(t.genel);
}

void Tbakiyesiparisler::showFooter()
{
    lbldurum->setText(m_asagi.Durumu);
    lblteslim->setText(m_asagi.TeslimCinsi);
    lblkargocinsi->setText(m_asagi.KargoCinsi);
    lblkargo->setText(m_asagi.Kargo);
    lblveren->setText(m_asagi.Veren);
    sizinmesaj->setPlainText(m_asagi.SizinMesaj);
    bizimmesaj->setPlainText(m_asagi.BizimMesaj);
}

void Tbakiyesiparisler::focusedRowChanged(int row)
{
    // The order is looked up by the line's IDNO. When the service returns nothing, m_asagi keeps
    // its previous details and showFooter repaints those.
    const int idno = m_bakiyesepet.value(row, QStringLiteral("IDNO")).toInt();
    {
        ServiceCall call(m_bagim, ServiceCall::Same);
        if (const TSiparisDipAyrinti *dip = call.client().SiparisAytintisiDip(0, idno))
            m_asagi.Kopyala(*dip);
    }
    showFooter();
}

void Tbakiyesiparisler::BakiyeyiSil()
{
    const int row = cxGrid1DBTableView1->focusedRow();
    if (row < 0)
        return;
    // The line is read before the question is asked. The request sends a copy of m_bilgi together
    // with the line's quantity and remaining balance.
    const FocusedLine line = readLine(m_bakiyesepet, row);
    // The question defaults to No.
    if (AskYesNo(QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"), MsgButton::No) != mrYes)
        return;
    {
        ServiceCall call(m_bagim, ServiceCall::Same);
        call.client().BakiyeDuzenle(std::make_unique<TSonucBilgisi>(m_bilgi), line.stokno, line.sepetsirano, line.siparissirano, line.miktar,
                                    line.kalan, line.barkod);
    }
    // Reloads so the list, the totals and the footer follow the service's state after the
    // deletion.
    BakiyeAlalim();
}

void Tbakiyesiparisler::BakiyeDegistir()
{
    const int row = cxGrid1DBTableView1->focusedRow();
    if (row < 0)
        return;
    const FocusedLine line = readLine(m_bakiyesepet, row);
    // Here the default answer is Yes.
    if (AskYesNo(QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"), MsgButton::Yes) != mrYes)
        return;
    Tbakiyedegistir dialog(this);
    // Stock in hand is shown for every customer type except 0.
    dialog.showLine(m_bakiyesepet, row, m_bilgi.MusteriTipi != 0);
    if (dialogs().showModal(&dialog) != QDialog::Accepted)
        return;
    // The integer from yeniBakiye, 1 to 1000, is sent as both quantity arguments of the request.
    const double yeni = dialog.yeniBakiye();
    {
        ServiceCall call(m_bagim, ServiceCall::Same);
        call.client().BakiyeDegistir(std::make_unique<TSonucBilgisi>(m_bilgi), line.stokno, line.sepetsirano, line.siparissirano, yeni, yeni,
                                     line.barkod);
    }
    BakiyeAlalim();
    // The message comes after the reload, so the list already shows the new balance.
    ShowMessage(QStringLiteral("Bakiye Değiştirildi !"), MsgKind::Information);
}

void Tbakiyesiparisler::FiyatDegistir()
{
    const int row = cxGrid1DBTableView1->focusedRow();
    if (row < 0)
        return;
    // No confirmation is asked before the price dialog, which starts from the line's BIRIMFIYAT
    // and INDIRIMORANI1.
    const FocusedLine line = readLine(m_bakiyesepet, row);
    Tfiyatdegistir dialog(this);
    dialog.setValues(m_bakiyesepet.value(row, QStringLiteral("BIRIMFIYAT")).toDouble(),
                     m_bakiyesepet.value(row, QStringLiteral("INDIRIMORANI1")).toDouble());
    if (dialogs().showModal(&dialog) != QDialog::Accepted)
        return;
    const double fiyat = dialog.fiyat();
    const double ind = dialog.iskonto();
    {
        ServiceCall call(m_bagim, ServiceCall::Same);
        // The stock number is sent as 0, and the line's MIKTAR fills both quantity arguments.
        call.client().BakiyeFiyatDegistir(std::make_unique<TSonucBilgisi>(m_bilgi), 0, line.sepetsirano, line.siparissirano, line.miktar,
                                          line.miktar, line.barkod, fiyat, ind);
    }
    BakiyeAlalim();
    ShowMessage(QStringLiteral("Fiyat Değiştirildi !"), MsgKind::Information);
}

// Sizes the top-level window to the primary screen less 100 in width and 150 in height, at x 50
// with its y kept: on a 1920×1080 screen it becomes 1820×930. Without a screen nothing changes.
void Tbakiyesiparisler::Goster()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect screen = s->geometry();
    QWidget *w = window();
    w->move(50, w->y());
    w->resize(screen.width() - 100, screen.height() - 150);
}

void Tbakiyesiparisler::exportGrid()
{
    ExportGridToXls(*cxGrid1DBTableView1);
}

bool Tbakiyesiparisler::eventFilter(QObject *watched, QEvent *event)
{
    // The columns are fitted to the primary screen's width, not the grid's own width, and the
    // event is then passed on unchanged.
    if (watched == cxGrid1DBTableView1 && event->type() == QEvent::Resize)
        cxGrid1DBTableView1->fitColumnsForScreen(screenWidth());
    return QWidget::eventFilter(watched, event);
}

} // namespace ravel
