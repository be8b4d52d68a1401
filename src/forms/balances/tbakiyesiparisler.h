#pragma once
// "Bakiye Siparişler": the open balance lines of one customer account (the
// ordered but not yet delivered quantities), their order totals and, for
// the focused line, the footer texts of its order. From its pop-up menu a
// line's balance is deleted, its quantity changed and (for one kind of
// user) its price and discount changed; each change is sent to the server
// and the list reloaded. Every call opens the connection once, without
// retrying; errors are not handled here but go on to the caller (the
// openers run them through the program's error report).

#include "service/memtable.h"
#include "service/transferrecords.h"

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace ravel {

class DataGrid;
class ServiceConnection;

class Tbakiyesiparisler : public QWidget {
    Q_OBJECT
public:
    // The constructor makes no call; the opener sets the columns and menu
    // entries it shows, then calls BakiyeAlalim. The window reads bilgi when
    // it calls (an account chosen meanwhile counts), so bilgi must outlive it.
    Tbakiyesiparisler(ServiceConnection &bagim, const TSonucBilgisi &bilgi, QWidget *parent = nullptr);
    ~Tbakiyesiparisler() override;

    // Loads the balance lines of bilgi's account and shows the totals and
    // the footer texts held. Throws on an open failure or a server error,
    // leaving the list as it was.
    void BakiyeAlalim();
    // Places the window at left 50, sized to the screen less 100 x 150.
    void Goster();

    // What an opener switches: a column switched on is also offered in the
    // grid's column customization, one switched off is withdrawn from it.
    void setColumnShown(const QString &field, bool shown);
    void setPriceChangeShown(bool shown);
    // The embedded form has no "Kapat".
    void setCloseShown(bool shown);

    // Menu actions (the pop-up entries call these through the error report).
    void BakiyeyiSil();
    void BakiyeDegistir();
    void FiyatDegistir();

    const MemTable &bakiyesepet() const { return m_bakiyesepet; }
    const TSiparisDipAyrinti &asagi() const { return m_asagi; }
    DataGrid *grid() const { return cxGrid1DBTableView1; }

signals:
    // "Kapat" was pressed.
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBottomPanel();
    QWidget *buildOrderGroup(QWidget *parent);
    QWidget *buildTotalsGroup(QWidget *parent);
    QWidget *buildLegend();
    void buildMenu();
    void showTotals();
    void showFooter();
    void focusedRowChanged(int row);
    void exportGrid();

    ServiceConnection &m_bagim;
    const TSonucBilgisi &m_bilgi;
    MemTable m_bakiyesepet;
    TSiparisDipAyrinti m_asagi;

    DataGrid *cxGrid1DBTableView1 = nullptr;
    QMenu *popbakiye = nullptr;
    QAction *m_priceChange = nullptr;
    QPushButton *kapat = nullptr;
    QPushButton *excel = nullptr;
    QLabel *lbldurum = nullptr;
    QLabel *lblteslim = nullptr;
    QLabel *lblkargocinsi = nullptr;
    QLabel *lblkargo = nullptr;
    QLabel *lblveren = nullptr;
    QPlainTextEdit *sizinmesaj = nullptr;
    QPlainTextEdit *bizimmesaj = nullptr;
    QLabel *lbltoplam = nullptr;
    QLabel *lblindirim = nullptr;
    QLabel *lblara = nullptr;
    QLabel *lblvergi = nullptr;
    QLabel *lblgenel = nullptr;
};

// Where the window is opened from: the tab also shows the ordered and
// given quantities to representatives; the customer selection shows them
// and "Eldeki" to every user.
enum class BalancesOpener { Tab, Modal, CustomerSelection };
// The columns and entries an opener switches by customer type: "İlk Fiyat"
// and "Fiyat Değiştir" for type 2, "Eldeki" for types 1 and 2 (and, from
// the tab, ALINANSIPARIS and VERILENSIPARIS), no "Durum" for type 3.
void SetUpBalances(Tbakiyesiparisler &window, int musteriTipi, BalancesOpener opener);

// Opens the balances modally on a window of its own, set up for the
// customer type of bilgi, loaded, placed by Goster or maximized. A failed load is reported through the program's
// error report and no window is shown.
void ShowBalancesModal(ServiceConnection &bagim, const TSonucBilgisi &bilgi, QWidget *parent,
                       bool maximized = false, BalancesOpener opener = BalancesOpener::Modal);

} // namespace ravel
