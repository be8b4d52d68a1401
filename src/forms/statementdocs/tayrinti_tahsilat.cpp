/*
 * Builds and fills the collection detail window: a grid over m_tah with a hidden "PDF Al" button
 * and the shared close and export stack. load fetches the lines and the receipt number together,
 * and EnIyile formats and fits the grid. setReceipt then hands over the connection and reveals the
 * button for a positive number. TahsilatAyrintiAc runs these in that order before the modal show.
 */
#include "tayrinti_tahsilat.h"

#include "documentgrid.h"
#include "receiptdownload.h"

#include "controls/grid/datagrid.h"
#include "service/servicecall.h"
#include "utils/dialoghost.h"
#include "utils/errorreport.h"
#include "utils/openreporter.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravel {

namespace {

// No captions: every header shows its field name.
const QList<GridColumn> &collectionColumns()
{
    static const QList<GridColumn> columns{
        documentColumn("Tarih", "", Offer::Shown),
        documentColumn("Türü", "", Offer::Shown),
        documentColumn("Cins", "", Offer::Shown),
        documentColumn("Vade", "", Offer::Shown),
        documentColumn("Tutar", "", Offer::Shown),
        documentColumn("Açıklama", "", Offer::Shown),
        documentColumn("EvrakNo", "", Offer::Offered),
        documentColumn("Ref", "", Offer::Offered),
        documentColumn("Saat", "", Offer::Offered),
        documentColumn("Kur", "", Offer::Hidden),
        documentColumn("KurTL", "", Offer::Hidden),
        documentColumn("Döviz Tutar", "", Offer::Hidden),
    };
    return columns;
}

} // namespace

Tayrinti_tahsilat::Tayrinti_tahsilat(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tayrinti_tahsilat"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntı"));
    resize(900, 420);
    auto *root = new QVBoxLayout(this);
    grid = documentGrid("cxGridDBTableView1", collectionColumns(), this);
    grid->setTable(&m_tah);
    root->addWidget(grid, 1);
    root->addWidget(buildBottom());
}

QWidget *Tayrinti_tahsilat::buildBottom()
{
    auto *bottom = new QWidget(this);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 4, 0, 0);
    PDFAl = documentButton("PDFAl", QStringLiteral("PDF Al"), bottom);
    // The button stays hidden until setReceipt receives a receipt number above 0.
    PDFAl->hide();
    row->addWidget(PDFAl, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addStretch(1);
    row->addLayout(documentCloseAndExport(this, grid, bottom, Kapat, ExcelKaydet));
    connect(PDFAl, &QPushButton::clicked, this, &Tayrinti_tahsilat::PDFAlClick);
    return bottom;
}

bool Tayrinti_tahsilat::load(ServiceConnection &con, int idno)
{
    ServiceCall call(con, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!call)
        return false;
    try {
        // Both calls run before anything is stored, so m_tah and m_sirano change together and only
        // when both succeed.
        MemTable *lines = call.client().Tahsilat(idno);
        const int receipt = call.client().SanalposSiranoVer(idno);
        MemTable filled = m_tah;
        // A null reader keeps the table's previous rows.
        if (lines)
            filled.copyFromReader(*lines);
        m_tah = std::move(filled);
        m_sirano = receipt;
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()), MsgKind::Error);
        return false;
    }
    // Only reached on success; failures return before the grid is refreshed.
    grid->refresh();
    return true;
}

void Tayrinti_tahsilat::EnIyile()
{
    ApplyFloatDisplayFormat(m_tah);
    grid->refresh();
    grid->bestFit();
}

void Tayrinti_tahsilat::setReceipt(ServiceConnection *con, int sirano)
{
    m_con = con;
    m_sirano = sirano;
    PDFAl->setVisible(sirano > 0);
}

void Tayrinti_tahsilat::PDFAlClick()
{
    // Guards against a click before setReceipt or with no receipt; the download's boolean result
    // is not used.
    if (m_con == nullptr || m_sirano <= 0)
        return;
    RunReported([this] { SanalPosPdfAl(*m_con, m_sirano); });
}

void TahsilatAyrintiAc(QWidget *owner, ServiceConnection &bagc, int idno)
{
    Tayrinti_tahsilat window(owner);
    window.load(bagc, idno);
    window.EnIyile();
    // The receipt number comes from load, so a failed load leaves 0 and keeps the button hidden;
    // bagc outlives the window, which is destroyed at return.
    window.setReceipt(&bagc, window.sirano());
    dialogs().showModal(&window);
}

} // namespace ravel
