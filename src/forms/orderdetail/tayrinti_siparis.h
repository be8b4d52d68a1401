#pragma once
// "Sipariş Ayrıntısı": the lines of one previous order with their totals
// and the order's footer texts (status, delivery, cargo, the two messages
// and the sales representative's note). Built empty; Ac loads it over the
// main connection and shows it modally. Nothing it shows is written back.

#include "ordertotals.h"

#include "service/memtable.h"
#include "service/transferrecords.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ravel {

class DataGrid;
class ServiceConnection;

class Tayrinti_siparis : public QDialog {
    Q_OBJECT
public:
    // The detail of order idno of account carino: lines and footer are
    // loaded, the totals computed, the window shown modally over owner and
    // released. When a load fails (the retrying open has said so, or the
    // error report shows the server's message) no window is shown.
    static void Ac(ServiceConnection &bagc, int carino, int idno, QWidget *owner);

    explicit Tayrinti_siparis(QWidget *owner);

    // The lines from SiparisAyrintisi2(carino, idno); false when they were
    // not loaded (the table then stays empty).
    bool SepetDoldur(ServiceConnection &bagc, int carino, int idno);
    // The footer from SiparisAytintisiDip(0, idno): the customer number is
    // always 0 there. False when it was not loaded (asagi stays empty).
    bool DipDoldur(ServiceConnection &bagc, int idno);
    // The totals into the "Tutar" group, then the footer texts, then the
    // window's place and size on the screen.
    void SepetHesapla();

    const OrderTotals &totals() const { return m_totals; }

    MemTable sepet;
    TSiparisDipAyrinti asagi;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBottom();
    QWidget *buildInfoGroup(QWidget *parent);
    QWidget *buildTotalsGroup(QWidget *parent);
    void showFooterTexts();
    void placeOnScreen();

    OrderTotals m_totals;
    DataGrid *cxGridDBTableView1;
    QLabel *lbldurumu;
    QLabel *lblteslimcinsi;
    QLabel *lblkargocinsi;
    QLabel *lblkargo;
    QLabel *lblveren;
    QPlainTextEdit *memomesaj;   // "Mesajınız:"
    QPlainTextEdit *memonot;     // "Siparişi Alanın Notu:"
    QLabel *lbltoplam;
    QLabel *lblindirimtoplam;
    QLabel *lblaratoplam;
    QLabel *lblvergi;
    QLabel *lblgeneltoplam;
    QPushButton *Kapat;
    QPushButton *ExcelKaydet;
};

} // namespace ravel
