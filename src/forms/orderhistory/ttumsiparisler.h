#pragma once
// "Sipariş Hareketleri": the order lines of the current account, of one
// stock or (stock number 0) of all stocks. Read-only; opened modally by Ac
// on its own clone of the main connection. Its load retries nothing and
// catches nothing: an error goes to the program's error report and the
// window is not shown.

#include "service/memtable.h"
#include "service/transferrecords.h"

#include <QDialog>
#include <QList>

#include <memory>
#include <utility>

class QPushButton;

namespace ravel {

class DataGrid;
class ServiceConnection;

class Ttumsiparisler : public QDialog {
    Q_OBJECT
public:
    // Builds the window over parent, loads it and shows it modally; on a
    // load error reports it and shows nothing.
    static void Ac(const ServiceConnection &main, const TSonucBilgisi &bilgi, int stokno, QWidget *parent);

    // The window with its grid and buttons; no call is made here.
    explicit Ttumsiparisler(QWidget *parent = nullptr);
    ~Ttumsiparisler() override;

    // "Eldeki" for customer types 1 and 2, no "Durum" for type 3.
    void applyCustomerType(int musteriTipi);
    // TumSiparislerVer(bilgi.CARINO, stokno) into bakiyesepet over bagim,
    // opened once without retrying. Throws on an open failure or a server error.
    void Getir();
    // At 50,50, the screen's width less 100 and its height less 150.
    void Goster();

    std::unique_ptr<ServiceConnection> bagim;
    TSonucBilgisi bilgi;
    int stokno = 0;
    MemTable bakiyesepet;

    DataGrid *cxGrid1DBTableView1;
    QPushButton *ExcelKaydet;
    QPushButton *Kapat;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildGrid();
    QWidget *buildBottom();
    void measureColumns();
    void stretchColumns();

    QList<std::pair<int, int>> m_fitted;   // shown column, width fitted to its content
};

} // namespace ravel
