#pragma once
// The "Sepet" tab: the basket record set `sepet` as the server holds it,
// its grid with the selection marks, the footer, the five totals of the
// selected lines, the pop-up menu, the overdue warning label, "Gönder" and
// "Excel Kaydet". Every selection change goes to the server at once.

#include "baskettotals.h"

#include "service/memtable.h"

#include <QObject>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

namespace ravel {

class DataGrid;
class ServiceConnection;
class TForm1;

class BasketTab : public QObject {
    Q_OBJECT
public:
    explicit BasketTab(TForm1 &form);

    // Showing the tab: warning check on its own thread, the basket on a worker.
    void TabShown();
    bool loading() const { return m_loading; }
    // SepetGetir on the user-interface thread; false when it could not load
    // (the retrying open has shown its final message; the content stays).
    bool SepetGetir();
    // SepetToplamHesapla: totals of the selected lines into the five labels.
    void SepetToplamHesapla();
    BasketTotals totals() const { return m_totals; }

    // The double click / "Satır Değiştir" rule for a line and a column.
    void lineActivated(int tableRow, int column);
    void toggleSelection(int tableRow);
    void setAllSelections(int mark);   // "Hepsini Seç" (1), "Seçimleri Kaldır" (0)
    void SatrSil1Click();
    void HepsiniSil1Click();

    MemTable sepet;
    QPushButton *HepsiniSec;
    QPushButton *SecimleriKaldir;
    QLabel *lbluyarbakiye;
    QLabel *lbltoplam;
    QLabel *lblindirimtoplam;
    QLabel *lblaratoplam;
    QLabel *lblvergi;
    QLabel *lblgeneltoplam;
    QPushButton *Gonder;
    QPushButton *ExcelKaydet;
    QProgressBar *sepetanimasyon;
    QMenu *PopupMenu1;
    QAction *SatirDegistir1;
    QAction *SatrSil1;
    QAction *HepsiniSil1;

signals:
    void loaded();   // after a tab-show load has been put on screen

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataGrid *grid() const;
    void refreshView();
    void sendSelection(int sirano, int mark);
    QWidget *buildBottom(QWidget *page);

    TForm1 &m_form;
    BasketTotals m_totals;
    bool m_loading = false;
};

// Loads the basket of an account over a connection opened with the
// retrying open (final message on); false when it did not open or failed.
bool LoadBasket(ServiceConnection &connection, int carino, MemTable &into);

} // namespace ravel
