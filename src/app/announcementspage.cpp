/*
 * Builds the announcements tab: a one-column grid of pictures over an in-memory table with
 * picture, title and target fields. The table is refilled by a list load each time the program
 * shows the page, but not when the window system shows it again. The load runs LoadAnnouncements,
 * which hands the service's records to DuyuruSatirlari to decode each hex picture. When the load
 * ends, a failure is reported and loaded is emitted. A double click reads the focused row's target
 * and asks the host to follow it when IsActiveTarget accepts it.
 */
#include "announcementspage.h"

#include "listload.h"
#include "pagehost.h"

#include "controls/grid/columntable.h"
#include "controls/grid/datagrid.h"
#include "forms/openingads/adtarget.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "service/transferrecords.h"
#include "utils/dialoghost.h"
#include "utils/hexpicture.h"
#include "utils/openreporter.h"

#include <QAbstractItemView>
#include <QProgressBar>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ravel {

namespace {

using namespace columntable;

const QString kConnectionFailed = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");
const QString kDuyuru = QStringLiteral("duyuru");
const QString kBaslik = QStringLiteral("baslik");
const QString kArama = QStringLiteral("arama");

constexpr int kPictureWidth = 605;
constexpr int kRowHeight = 405;

// The field order matters: DuyuruSatirlari appends each row's values by position in this order.
const QList<FieldDef> &DuyuruAlanlari()
{
    static const QList<FieldDef> fields{
        {kDuyuru, FieldType::Blob, {}},
        {kBaslik, FieldType::String, {}},
        {kArama, FieldType::String, {}},
    };
    return fields;
}

const QList<GridColumn> &DuyuruSutunlari()
{
    // Only the picture column shows, fixed and without a caption. The title and target are kept as
    // never-shown columns, so the rows still carry them.
    static const QList<GridColumn> columns = [] {
        GridColumn picture = shown("duyuru", "", 1, CellKind::Picture);
        picture.fixed = true;
        return QList<GridColumn>{picture, never("baslik"), never("arama")};
    }();
    return columns;
}

// Fills `into` with the announcements through the clone; false when the
// clone does not open or the call fails.
bool LoadAnnouncements(ServiceConnection &clone, int, MemTable &into)
{
    try {
        ServiceCall call(clone, ServiceCall::Same, ServiceCall::NoFinalMessage, dialogOpenReporter());
        // A call that does not open returns false without reaching the service.
        if (!call)
            return false;
        const TAcilisEkranlariki *ekranlar = call.client().AcilisEkranlarVer2();
        // A null reply is taken as an empty list, so the table is still reset and opened, just
        // with no rows.
        DuyuruSatirlari(ekranlar ? *ekranlar : TAcilisEkranlariki{}, into);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

void DuyuruSatirlari(const TAcilisEkranlariki &ekranlar, MemTable &into)
{
    // setFields and open reset the table before the rows go in; reserveRows only sizes it for the
    // record count.
    into.setFields(DuyuruAlanlari());
    into.open();
    into.reserveRows(int(ekranlar.Ekranlar.size()));
    for (const TAcilisEkran &e : ekranlar.Ekranlar) {
        const QByteArray picture = DecodeHexPicture(e.Resim);
        // An empty decode result is stored as a null QVariant, not as an empty byte array, so the
        // picture cell is null.
        into.appendRow({picture.isEmpty() ? QVariant() : QVariant(picture), e.Baslik, e.Arama});
    }
    // Leaves the cursor on the first row.
    into.first();
}

AnnouncementsPage::AnnouncementsPage(const PageContext &context, QProgressBar *busy, QWidget *parent)
    : QWidget(parent), m_context(context), gifduyuru(busy)
{
    setObjectName(QStringLiteral("sTabSheetduyuru"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_duyurular.setFields(DuyuruAlanlari());
    m_duyurular.open();

    DataGrid *g = cxGridduyuru = new DataGrid(this);
    g->setObjectName(QStringLiteral("cxGridduyuru"));
    GridOptions options;
    options.headerVisible = false;
    options.rowHeight = kRowHeight;
    options.focusRectangle = false;
    options.filterButtons = false;
    options.sorting = false;
    options.incrementalSearch = false;
    options.customization = false;
    g->setOptions(options);
    g->setColumns(DuyuruSutunlari());
    // The 605-pixel picture column together with the 405-pixel row height gives each announcement
    // picture its own cell size.
    g->setColumnWidth(g->findColumn(kDuyuru), kPictureWidth);
    // Scrolls per pixel because each row is 405 pixels tall; per-item scrolling would jump a whole
    // picture at a time.
    g->view()->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    g->setTable(&m_duyurular);
    layout->addWidget(g, 1);

    connect(g, &DataGrid::rowDoubleClicked, this, &AnnouncementsPage::DuyuruDblClick);
}

void AnnouncementsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A restored window shows its pages again: that is no new showing of the tab.
    if (!event->spontaneous() && !m_loading)
        TabShown();
}

void AnnouncementsPage::TabShown()
{
    ListLoad load;
    load.grid = cxGridduyuru;
    load.busy = gifduyuru;
    load.list = &m_duyurular;
    load.fill = LoadAnnouncements;
    // done clears m_loading before anything else, so a later showing of the tab can start a new
    // load.
    load.done = [this](bool ok) {
        m_loading = false;
        if (!ok)
            ShowMessage(kConnectionFailed, MsgKind::Error);
        emit loaded();
    };
    // Set before the load starts, so a showEvent that arrives during the load does not start a
    // second one.
    m_loading = true;
    StartListLoad(this, m_context.bagc, 0, std::move(load));
}

void AnnouncementsPage::DuyuruDblClick()
{
    const int row = cxGridduyuru->focusedRow();
    // Guards against an unfocused grid (-1) and a row past the end of the table.
    if (row < 0 || row >= m_duyurular.recordCount())
        return;
    const QString arama = m_duyurular.value(row, kArama).toString();
    // Rows whose target IsActiveTarget rejects do nothing.
    if (IsActiveTarget(arama))
        m_context.host.followTarget(arama);
}

} // namespace ravel
