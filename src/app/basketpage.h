#pragma once
// The "Sepet" tab page: the basket record set `sepet` as the server holds
// it, its grid cxGridDBTableView1 with the selection marks, the footer, the
// five totals of the selected lines, the pop-up menu, the overdue warning
// label, "Gönder" and "Excel Kaydet". Every selection change goes to the
// server at once.

#include "baskettotals.h"
#include "pagecontext.h"

#include "service/memtable.h"

#include <QWidget>

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

namespace ravel {

class DataGrid;
class ServiceConnection;

class BasketPage : public QWidget {
    Q_OBJECT
public:
    explicit BasketPage(const PageContext &context, QWidget *parent = nullptr);

    const PageContext &context() const { return m_context; }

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
    void ApplyUserKind(int kind);

    MemTable &sepet() { return m_sepet; }
    const MemTable &sepet() const { return m_sepet; }
    // What the order confirmation shows: the overdue warning and the
    // "Genel Toplam:" value as they stand on screen.
    QString warningText() const;
    QString grandTotalText() const;

signals:
    void loaded();   // after a tab-show load has been put on screen

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBottom();
    void buildMenu();
    void fitColumns();
    void refreshView();
    void sendSelection(int sirano, int mark);

    PageContext m_context;
    MemTable m_sepet;
    BasketTotals m_totals;
    bool m_loading = false;

    DataGrid *cxGridDBTableView1;
    QPushButton *HepsiniSec;
    QPushButton *SecimleriKaldir;
    QProgressBar *sepetanimasyon;
    QLabel *lbluyarbakiye;
    QLabel *lbltoplam;
    QLabel *lblindirimtoplam;
    QLabel *lblaratoplam;
    QLabel *lblvergi;
    QLabel *lblgeneltoplam;
    QPushButton *Gonder;
    QPushButton *ExcelKaydet;
    QMenu *PopupMenu1;
};

// Loads the basket of an account over a connection opened with the
// retrying open (final message on); false when it did not open or failed.
bool LoadBasket(ServiceConnection &connection, int carino, MemTable &into);

} // namespace ravel
