#pragma once
// The "Cari Ekstre" tab page: the account statement `EKSTRE` of the acting
// account, loaded on a worker each time the tab is shown, with the running
// balance the client works out itself (BAKIYE and its side D), the footer
// sums of "Borç" and "Alacak", and the pop-up menu `popekstre`. A double
// click or "Hareket İncele" opens the document behind the row.

#include "pagecontext.h"

#include "service/memtable.h"

#include <QWidget>

class QMenu;
class QProgressBar;
class QPushButton;

namespace ravel {

class DataGrid;
class StatementChart;

// What a statement row's TURADI leads to.
enum class StatementDocument { None, Invoice, Collection };
// "Tediye" and "Tahsilat" as whole texts are collections; otherwise a text
// containing "Fatura" is an invoice (letter case as written).
StatementDocument StatementDocumentKind(const QString &turadi);

// The balance pass: in table order the running balance R += BORC - ALACAK
// goes to BAKIYE, unrounded, and its side to D ("B" above 0, "A" below, " "
// at 0). An empty BORC or ALACAK counts as 0. The rows are written in place
// (nothing is told per row); a table without these columns is left alone.
void BakiyeHesapla(MemTable &table);

class StatementPage : public QWidget {
    Q_OBJECT
public:
    explicit StatementPage(const PageContext &context, QWidget *parent = nullptr);

    // The load each showing of the tab starts.
    void TabShown();
    bool loading() const { return m_loading; }
    const MemTable &ekstre() const { return m_ekstre; }

    // Double click and "Hareket İncele": the focused row's document.
    void HareketIncele();

signals:
    void loaded();   // after a load has been put on screen, failed or not

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void fitColumns();

    PageContext m_context;
    MemTable m_ekstre;
    bool m_loading = false;

    DataGrid *EKSTRE;
    QProgressBar *gifekstre;
    QMenu *popekstre;
    QPushButton *btngrafik;     // shows and hides grafik
    StatementChart *grafik;     // hidden until asked for
};

} // namespace ravel
