#pragma once
// The "Duyurular" tab page: the distributor's announcements as a column of
// large pictures, loaded on a worker each time the tab is shown. A double
// click on an announcement with a target follows it (the campaign or
// new-items tab, or a stock search).

#include "pagecontext.h"

#include "service/memtable.h"

#include <QWidget>

class QProgressBar;

namespace ravel {

class DataGrid;
class TAcilisEkranlariki;

// The grid's rows from AcilisEkranlarVer2's records, in their order: the
// decoded picture in `duyuru` (null when Resim is empty or not hexadecimal),
// the title in `baslik`, the target in `arama`.
void DuyuruSatirlari(const TAcilisEkranlariki &ekranlar, MemTable &into);

class AnnouncementsPage : public QWidget {
    Q_OBJECT
public:
    // busy: the tab's busy animation (`gifduyuru`), which the main window
    // places in its search bar.
    AnnouncementsPage(const PageContext &context, QProgressBar *busy, QWidget *parent = nullptr);

    // The load each showing of the tab starts.
    void TabShown();
    bool loading() const { return m_loading; }
    DataGrid *grid() const { return cxGridduyuru; }
    const MemTable &duyurular() const { return m_duyurular; }

    // Double click: follows the focused announcement's target, if it has one.
    void DuyuruDblClick();

signals:
    void loaded();   // after a load has been put on screen, failed or not

protected:
    void showEvent(QShowEvent *event) override;

private:
    PageContext m_context;
    MemTable m_duyurular;
    bool m_loading = false;

    DataGrid *cxGridduyuru;
    QProgressBar *gifduyuru;
};

} // namespace ravel
