#pragma once
// "Raporlar": the orders received and the stocks sold between two days, as
// grouped grids with totals. Opened maximized and modally by Ac on its own
// clone of the main connection; "Göster" loads the active tab.

#include "service/memtable.h"
#include "service/transferrecords.h"

#include <QDialog>

#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;

namespace ravel {

class DataGrid;
class ServiceConnection;

class Traporform : public QDialog {
    Q_OBJECT
public:
    // Builds the window over parent and shows it maximized and modally.
    static void Ac(const ServiceConnection &main, const TSonucBilgisi &bilgi, QWidget *parent);

    // The window with its pickers, tabs and grids; no call is made here.
    explicit Traporform(QWidget *parent = nullptr);
    ~Traporform() override;

    // "Göster": loads the active tab's table. A connection that does not
    // open after the retries leaves the rows; a server error or a result
    // without one of the table's fields goes to the error report.
    void Goster();
    void SiparisleriGetir();
    void StoklariGetir();

    std::unique_ptr<ServiceConnection> bagim;
    TSonucBilgisi bilgi;
    MemTable siparis;
    MemTable stok;

    QLabel *Label1;
    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QPushButton *Button1;
    QTabWidget *cxPageControl1;
    QWidget *cxTabSheet1, *cxTabSheet2;
    DataGrid *cxGrid1DBTableView1;   // "Alınan Siparişler"
    DataGrid *cxGrid2DBTableView1;   // "Satılan Stoklar"

private:
    QWidget *buildTopBar();
    void buildGrids();
    // Loads one table with RaporAlinanSiparisler or RaporEnCokSatilanStoklar.
    template <typename Call>
    void load(MemTable &table, DataGrid *grid, Call call);
};

// Replaces target's rows by reader's, field by field by name; the target
// keeps its fields. Throws TableError when the reader lacks one of them.
void CopyFieldsByName(MemTable &target, const MemTable &reader);

} // namespace ravel
