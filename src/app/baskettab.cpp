/*
 * Attaches the basket tab to TForm1: it sets up the form's grid to show `sepet` with a
 * count-and-sum footer, builds the bottom strip and the totals panel into the form's ssepet page,
 * and wires the pop-up menu, the buttons and the tab change. Showing the tab detaches the grid,
 * starts the overdue check, and loads the basket on a worker over a cloned connection. The result
 * is put back on screen only if the tab still exists. Selection changes are written into the local
 * row, sent to the server over a fresh clone and followed by new totals. Deletes use the form's
 * own connection and then reload through SepetGetir.
 */
#include "baskettab.h"

#include "basketentry.h"
#include "ordersend.h"
#include "overduecheck.h"
#include "tform1.h"

#include "utils/async.h"
#include "controls/badgecaption.h"
#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "controls/grid/gridexport.h"
#include "service/retryingopen.h"
#include "service/servermethods1client.h"
#include "utils/dialoghost.h"
#include "utils/formats.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ravel {

namespace {

const QString kCaption = QStringLiteral("Sepet");
const QString kTotalFormat = QStringLiteral("#,###,##0.00");

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(32);
    return b;
}

} // namespace

bool LoadBasket(ServiceConnection &connection, int carino, MemTable &into)
{
    // When the open fails, the function returns here without calling Close.
    if (!RetryingOpen(connection, 1))
        return false;
    bool ok = true;
    try {
        TServerMethods1Client client(connection);
        TServerMethods1Client::Packet packet = client.SepetVer2(carino);
        // A null packet does not fail the load: the table is opened without new data and ok stays
        // true.
        if (packet)
            into.assignPacket(*packet);
        else
            into.open();
        // The float display format is applied on both branches, so loaded and opened tables show
        // numbers the same way.
        ApplyFloatDisplayFormat(into);
    } catch (const std::exception &) {
        ok = false;
    }
    // The catch does not return, so the connection is closed on success and after a caught
    // exception alike.
    connection.Close();
    return ok;
}

BasketTab::BasketTab(TForm1 &form) : QObject(&form), m_form(form)
{
    DataGrid *g = grid();
    GridOptions options = g->options();
    options.headerHeight = 40;
    options.rowHeight = 40;
    options.rowSelect = false;
    options.focusRectangle = false;
    options.footer = true;
    g->setOptions(options);
    // Footer: the row count is shown under VERILISTARIHI, and the sums under MIKTAR and NETTUTAR.
    g->setSummaries({GridSummary{QStringLiteral("VERILISTARIHI"), SummaryKind::Count},
                     GridSummary{QStringLiteral("MIKTAR"), SummaryKind::Sum},
                     GridSummary{QStringLiteral("NETTUTAR"), SummaryKind::Sum}});
    g->setTable(&sepet);
    // The filter lets eventFilter refit the columns whenever the grid is resized.
    g->installEventFilter(this);

    form.ssepet->layout()->addWidget(buildBottom(form.ssepet));

    PopupMenu1 = new QMenu(&form);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SatirDegistir1 = PopupMenu1->addAction(QStringLiteral("Satır Değiştir"));
    PopupMenu1->addSeparator();
    SatrSil1 = PopupMenu1->addAction(QStringLiteral("Satır Sil"));
    PopupMenu1->addSeparator();
    HepsiniSil1 = PopupMenu1->addAction(QStringLiteral("Hepsini Sil"));
    connect(SatirDegistir1, &QAction::triggered, this, [this] {
        // The focused column decides the action, so on the SEC column this item toggles the mark
        // instead of opening the line.
        lineActivated(grid()->focusedRow(), grid()->focusedColumn());
    });
    connect(SatrSil1, &QAction::triggered, this, &BasketTab::SatrSil1Click);
    connect(HepsiniSil1, &QAction::triggered, this, &BasketTab::HepsiniSil1Click);
    connect(g, &DataGrid::contextMenuRequested, PopupMenu1, [this](const QPoint &p) { PopupMenu1->popup(p); });
    connect(g, &DataGrid::rowDoubleClicked, this, [this](int row) { lineActivated(row, grid()->focusedColumn()); });

    connect(HepsiniSec, &QPushButton::clicked, this, [this] { setAllSelections(1); });
    connect(SecimleriKaldir, &QPushButton::clicked, this, [this] { setAllSelections(0); });
    connect(ExcelKaydet, &QPushButton::clicked, this, [this] { ExportGridToXls(*grid()); });
    connect(Gonder, &QPushButton::clicked, this, [this] { GonderClick(m_form); });
    connect(form.sayfalar, &BadgeTabWidget::currentChanged, this, [this](int index) {
        // Only a switch to the ssepet page starts a load; the other pages are ignored.
        if (m_form.sayfalar->widget(index) == m_form.ssepet)
            TabShown();
    });
    // Fills the five labels at once, so they hold text before the first load.
    SepetToplamHesapla();
}

QWidget *BasketTab::buildBottom(QWidget *page)
{
    auto *bottom = new QWidget(page);
    auto *col = new QVBoxLayout(bottom);
    col->setContentsMargins(0, 4, 0, 0);

    auto *strip = new QHBoxLayout;
    HepsiniSec = button("HepsiniSec", QStringLiteral("Hepsini Seç"), bottom);
    SecimleriKaldir = button("SecimleriKaldir", QStringLiteral("Seçimleri Kaldır"), bottom);
    sepetanimasyon = new QProgressBar(bottom);
    sepetanimasyon->setObjectName(QStringLiteral("sepetanimasyon"));
    // A 0..0 range makes QProgressBar show a busy indicator with no value.
    sepetanimasyon->setRange(0, 0);
    sepetanimasyon->setTextVisible(false);
    sepetanimasyon->setFixedSize(64, 12);
    sepetanimasyon->hide();
    lbluyarbakiye = new QLabel(bottom);
    lbluyarbakiye->setObjectName(QStringLiteral("lbluyarbakiye"));
    QFont warn(QStringLiteral("Tahoma"));
    warn.setPixelSize(16);
    warn.setBold(true);
    lbluyarbakiye->setFont(warn);
    lbluyarbakiye->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    lbluyarbakiye->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A long warning wraps rather than widening the window's minimum.
    lbluyarbakiye->setWordWrap(true);
    strip->addWidget(HepsiniSec);
    strip->addWidget(SecimleriKaldir);
    strip->addWidget(sepetanimasyon);
    strip->addSpacing(12);
    // Stretch 1 gives the warning label all the width left over after the buttons.
    strip->addWidget(lbluyarbakiye, 1);
    col->addLayout(strip);

    auto *mesaj = new QGroupBox(QStringLiteral("Mesaj"), bottom);
    mesaj->setObjectName(QStringLiteral("mesaj"));
    auto *ml = new QHBoxLayout(mesaj);
    ml->addStretch(1);
    auto *totals = new QGridLayout;
    totals->setHorizontalSpacing(16);
    totals->setVerticalSpacing(2);
    // The three arrays are read with the same index; values holds the addresses of the members, so
    // the loop sets the members themselves. Index 4 is "Genel Toplam:", which gets bold below.
    QLabel **values[] = {&lbltoplam, &lblindirimtoplam, &lblaratoplam, &lblvergi, &lblgeneltoplam};
    const char *names[] = {"lbltoplam", "lblindirimtoplam", "lblaratoplam", "lblvergi", "lblgeneltoplam"};
    const char *captions[] = {"Toplam:", "İndirim Toplam:", "Ara Toplam:", "Vergi:", "Genel Toplam:"};
    for (int i = 0; i < 5; ++i) {
        auto *caption = new QLabel(QString::fromUtf8(captions[i]), mesaj);
        *values[i] = new QLabel(mesaj);
        (*values[i])->setObjectName(QString::fromLatin1(names[i]));
        (*values[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*values[i])->setMinimumWidth(120);
        if (i == 4) {
            QFont bold = caption->font();
            bold.setBold(true);
            caption->setFont(bold);
            (*values[i])->setFont(bold);
        }
        totals->addWidget(caption, i, 0);
        totals->addWidget(*values[i], i, 1);
    }
    ml->addLayout(totals);
    ml->addSpacing(24);
    Gonder = button("Gonder", QStringLiteral("Gönder"), mesaj);
    ExcelKaydet = button("ExcelKaydet", QStringLiteral("Excel Kaydet"), mesaj);
    for (QPushButton *b : {Gonder, ExcelKaydet}) {
        // With ClickFocus the buttons take focus only on a click, not by tabbing.
        b->setFocusPolicy(Qt::ClickFocus);
        b->setMinimumSize(120, 60);
        ml->addWidget(b);
    }
    col->addWidget(mesaj);
    return bottom;
}

DataGrid *BasketTab::grid() const
{
    return m_form.cxGridDBTableView1;
}

bool BasketTab::eventFilter(QObject *watched, QEvent *event)
{
    // The grid is disabled while TabShown loads, so resizes during a load do not refit; the load's
    // continuation refits once at the end.
    if (watched == grid() && event->type() == QEvent::Resize && grid()->isEnabled()) {
        const QScreen *screen = m_form.screen();
        // Fits to the width of the form's screen, or to the form's own width when no screen is
        // known.
        grid()->fitColumnsForScreen(screen ? screen->geometry().width() : m_form.width());
    }
    return QObject::eventFilter(watched, event);
}

void BasketTab::TabShown()
{
    lbluyarbakiye->clear();
    sepetanimasyon->show();
    DataGrid *g = grid();
    // Disabling, detaching and beginUpdate keep the grid from reading `sepet` while the worker's
    // result is about to replace it.
    g->setEnabled(false);
    g->setTable(nullptr);
    g->beginUpdate();
    CariBakiyeUyariBak(m_form.bagc, m_form.sbilgi.CARINO, lbluyarbakiye);

    struct Load {
        std::unique_ptr<ServiceConnection> con;
        int carino = 0;
        MemTable result;
        bool ok = false;
    };
    // The shared Load is owned by both the worker and the continuation. The cloned connection
    // keeps the worker off the form's bagc.
    auto load = std::make_shared<Load>();
    load->con = m_form.bagc.Clone();
    load->carino = m_form.sbilgi.CARINO;
    m_loading = true;
    Async([load] {
        load->ok = LoadBasket(*load->con, load->carino, load->result);
    })->Await([self = QPointer<BasketTab>(this), load] {
        if (!self)
            return;
        BasketTab &tab = *self;
        // On a failed load `sepet` keeps its old rows, but the grid is still re-enabled,
        // reattached and refitted.
        if (load->ok) {
            tab.sepet = std::move(load->result);
            tab.refreshView();
        }
        DataGrid *g = tab.grid();
        g->setEnabled(true);
        g->setTable(&tab.sepet);
        g->endUpdate();
        tab.sepetanimasyon->hide();
        tab.m_loading = false;
        const QScreen *screen = tab.m_form.screen();
        g->fitColumnsForScreen(screen ? screen->geometry().width() : tab.m_form.width());
        // Emitted after every tab-show load, whether or not it succeeded.
        emit tab.loaded();
    });
}

bool BasketTab::SepetGetir()
{
    // Runs synchronously on the calling thread over its own clone. On failure `sepet`, the caption
    // and the totals stay as they were.
    std::unique_ptr<ServiceConnection> clone = m_form.bagc.Clone();
    MemTable result;
    if (!LoadBasket(*clone, m_form.sbilgi.CARINO, result))
        return false;
    sepet = std::move(result);
    // The table has just been replaced, so the grid must re-read it before the caption and the
    // totals are updated.
    grid()->refresh();
    refreshView();
    return true;
}

void BasketTab::refreshView()
{
    // The tab caption carries the record count as a badge, e.g. 3 lines give a badge of 3 on
    // "Sepet".
    m_form.setTabCaption(m_form.ssepet, MakeBadgeCaption(sepet.recordCount(), kCaption));
    SepetToplamHesapla();
}

void BasketTab::SepetToplamHesapla()
{
    m_totals = SepetToplamlari(sepet);
    lbltoplam->setText(FormatFloat(kTotalFormat, m_totals.toplam));
    lblindirimtoplam->setText(FormatFloat(kTotalFormat, m_totals.indirim));
    lblaratoplam->setText(FormatFloat(kTotalFormat, m_totals.ara));
    lblvergi->setText(FormatFloat(kTotalFormat, m_totals.vergi));
    lblgeneltoplam->setText(FormatFloat(kTotalFormat, m_totals.genel));
}

void BasketTab::lineActivated(int tableRow, int column)
{
    // Rows outside the table are ignored, which covers -1 when no row is focused.
    if (tableRow < 0 || tableRow >= sepet.recordCount())
        return;
    // A column of -1 counts as "not SEC" and opens the line change for the row's SIRANO.
    if (column >= 0 && grid()->columns().at(column).field == QLatin1String("SEC"))
        toggleSelection(tableRow);
    else
        SepetSatirDegistir(m_form, sepet.value(tableRow, QStringLiteral("SIRANO")).toInt());
}

void BasketTab::sendSelection(int sirano, int mark)
{
    // Each call opens and closes its own clone. A failed open returns silently, after the retrying
    // open has shown its message.
    std::unique_ptr<ServiceConnection> clone = m_form.bagc.Clone();
    if (!RetryingOpen(*clone, 1))
        return;
    try {
        TServerMethods1Client client(*clone);
        client.SepetSecimGuncelle(sirano, mark);
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()), MsgKind::Error);
    }
    clone->Close();
}

void BasketTab::toggleSelection(int tableRow)
{
    const QVariant sirano = sepet.value(tableRow, QStringLiteral("SIRANO"));
    // locate makes the row with this SIRANO the current record, so recNo() below points at it; if
    // none is found, nothing changes.
    if (!sepet.locate(QStringLiteral("SIRANO"), sirano))
        return;
    const int sec = sepet.fieldIndex(QStringLiteral("SEC"));
    // Any non-zero mark becomes 0 and 0 becomes 1, e.g. SEC 1 turns to 0.
    const int mark = sepet.value(sepet.recNo(), sec).toInt() == 0 ? 1 : 0;
    sepet.setValue(sepet.recNo(), sec, mark);
    grid()->refreshRow(sepet.recNo());
    // The server is told after the local row and the grid row are updated; the totals follow from
    // the new local mark.
    sendSelection(sirano.toInt(), mark);
    SepetToplamHesapla();
}

void BasketTab::setAllSelections(int mark)
{
    const int sec = sepet.fieldIndex(QStringLiteral("SEC"));
    const int sirano = sepet.fieldIndex(QStringLiteral("SIRANO"));
    // Without a SEC or a SIRANO column nothing is marked or sent, but the totals and the focus
    // steps still run.
    if (sec >= 0 && sirano >= 0) {
        for (int r = 0; r < sepet.recordCount(); ++r) {
            sepet.setValue(r, sec, mark);
            // One server call per line, each on a fresh clone, e.g. 20 lines open 20 connections.
            sendSelection(sepet.value(r, sirano).toInt(), mark);
        }
        grid()->refresh();
    }
    SepetToplamHesapla();
    if (m_form.araedit->isEnabled()) {
        // Selecting the search text first means the next typing replaces it.
        m_form.araedit->selectAll();
        m_form.araedit->setFocus();
    }
}

void BasketTab::SatrSil1Click()
{
    const int row = grid()->focusedRow();
    if (row < 0 || row >= sepet.recordCount())
        return;
    // Makes the focused row current, so the fieldValue reads below take it.
    sepet.locate(QStringLiteral("SIRANO"), sepet.value(row, QStringLiteral("SIRANO")));
    // No is the default button, so a plain Enter keeps the line.
    if (AskYesNo(QStringLiteral("Satırı silmek istiyor musunuz "), MsgButton::No) != mrYes)
        return;
    if (!RetryingOpen(m_form.bagc, 1))
        return;
    try {
        TServerMethods1Client client(m_form.bagc);
        // The line is identified by SIRANO, with BARKOD and STOKADI joined as "BARKOD-STOKADI".
        client.SepetSatirSil(std::make_unique<TSonucBilgisi>(m_form.sbilgi),
                             sepet.fieldValue(QStringLiteral("SIRANO")).toInt(),
                             sepet.fieldValue(QStringLiteral("BARKOD")).toString() + QStringLiteral("-")
                                 + sepet.fieldValue(QStringLiteral("STOKADI")).toString());
    } catch (const std::exception &e) {
        m_form.bagc.Close();
        ShowMessage(QString::fromUtf8(e.what()), MsgKind::Error);
        // After an error the basket is not reloaded.
        return;
    }
    m_form.bagc.Close();
    // The reload runs before the confirmation, so the grid already shows the new basket when the
    // message appears.
    SepetGetir();
    ShowMessage(QStringLiteral("Satır silindi !"), MsgKind::Information);
}

void BasketTab::HepsiniSil1Click()
{
    // An empty basket shows no question and sends nothing.
    if (!TableHasRows(sepet))
        return;
    if (AskYesNo(QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "), MsgButton::No) != mrYes)
        return;
    if (!RetryingOpen(m_form.bagc, 1))
        return;
    try {
        TServerMethods1Client client(m_form.bagc);
        client.SepetHepsiniSil(std::make_unique<TSonucBilgisi>(m_form.sbilgi));
        // The success message appears inside the try, before Close; after an error the basket is
        // still reloaded below.
        ShowMessage(QStringLiteral("Sepet Silindi !"), MsgKind::Information);
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()), MsgKind::Error);
    }
    m_form.bagc.Close();
    SepetGetir();
}

} // namespace ravel
