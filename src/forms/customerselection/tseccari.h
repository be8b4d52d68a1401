#pragma once
// "Cari Seçimi": a sales representative finds the customer account he acts
// for (by search or by one of seven status lists), sees its contact and
// balance, and picks it; the pick writes CARINO, carikod and CariAdi into
// the caller's user record and closes the window with OK. "Vazgeç" ends the
// process wherever the window was opened from. Every call opens the
// caller's connection once, without retrying; errors go to the program's
// error report and leave the list and the record as they were.

#include "customerselection.h"

#include "service/memtable.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace ravel {

class CustomerDetails;
class DataGrid;
class ServiceConnection;
class TServerMethods1Client;
class TSonucBilgisi;

class Tseccari : public QDialog {
    Q_OBJECT
public:
    // Opens the window over parent as the callers do: the counters, then
    // modally. True when an account was picked.
    static bool Ac(ServiceConnection &bagim, TSonucBilgisi &bilgi, QWidget *parent);

    // Keeps references to the connection and the record; makes no call.
    // Placed at 50, 50 with the work area less 100 each way.
    Tseccari(ServiceConnection &bagim, TSonucBilgisi &bilgi, QWidget *parent = nullptr);
    ~Tseccari() override;

    // The basket-account count onto sepettus (blank below 1).
    void SepetSayisiYaz();
    // The six order-state counters onto their buttons.
    void TusSonuclari();
    // CariAra with the search box's prepared text.
    void Ara();
    // "Tüm Carileri Listeler": the empty search, then the search box selected.
    void TumCariler();
    // CariSepetVer(n), n 1..7; the basket list (1) selects the search box.
    void DurumListesi(int n);
    // "Seç" and double click: a focused row with CARINO above 0 is picked.
    void Sec();
    // "Vazgeç": ends the process with exit code 0.
    void Vazgec();
    // "Bakiyelerini Göster": the open balances of the focused row's account.
    void BakiyeleriniGoster();

    const MemTable &CARILER() const { return m_cariler; }

    QToolButton *sBitBtn2;
    QToolButton *sepettus;
    QToolButton *alinditus;
    QToolButton *onaylanditus;
    QToolButton *goruldutus;
    QToolButton *parcalihazirlandi;
    QToolButton *hazirlanditus;
    QToolButton *sevktus;
    QLineEdit *NEdit1;
    DataGrid *cxGrid1DBTableView1;
    CustomerDetails *caribilgileri;
    QPushButton *sec;
    QPushButton *vazgec;
    QMenu *popcari;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTop();
    QWidget *buildCentre();
    QWidget *buildBottom();
    void buildMenu();
    void place();
    void fill(const std::function<const MemTable *(TServerMethods1Client &)> &fetch);
    void selectSearchBox();
    int focusedCarino() const;
    QString focusedText(const char *field) const;

    ServiceConnection &m_bagim;
    TSonucBilgisi &m_bilgi;
    MemTable m_cariler;
};

// The search text as sent: every "ı" as "i", blanks trimmed at both ends.
QString CariAramaMetni(const QString &text);

// The window as the login's customer selection.
class TseccariSelection final : public CustomerSelection {
public:
    explicit TseccariSelection(QWidget *parent = nullptr) : m_parent(parent) {}
    bool select(ServiceConnection &connection, TSonucBilgisi &record) override
    {
        return Tseccari::Ac(connection, record, m_parent);
    }

private:
    QWidget *m_parent;
};

} // namespace ravel
