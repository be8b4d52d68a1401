#pragma once
// The "Stok Listesi" tab page: the stock list record set `stok` with its
// grid cxGrid1DBTableView1, the background search, the wide and narrow
// layouts at the 1152-pixel border, the drawn price-information cell, the
// pop-up menu `popstok` and, under the grid, the status line `aramauyari`
// that says when the server cut a search at its row limit. The search bar
// asks it to search and to clear; it reports when a search starts and ends.

#include "pagecontext.h"

#include "service/memtable.h"

#include <QLocale>
#include <QWidget>

class QLabel;
class QMenu;

namespace ravel {

class BasketPage;
class DataGrid;
class StockOrderHistory;

class StockListPage : public QWidget {
    Q_OBJECT
public:
    // A double click adds to (or changes a line of) that basket.
    StockListPage(const PageContext &context, BasketPage &basket, QWidget *parent = nullptr);

    // Runs a search for kod, sent as it stands. The search bar asks only
    // when no search runs.
    void Search(const QString &kod);
    // "Temizle": empties the list and shows the plain caption.
    void Clear();
    bool searching() const { return m_searching; }

    // StokSutunDuzenle: the layout for the main window's width.
    void StokSutunDuzenle();
    // Empties the list after the acting account changed.
    void accountChanged();
    void ApplyUserKind(int kind);

    const MemTable &stok() const { return m_stok; }
    // The window "Siparişleri Göster" opens; without one the entry does nothing.
    void setOrderHistory(StockOrderHistory *history) { m_orderHistory = history; }

signals:
    // True when a search starts, false when its result is on screen.
    void searchingChanged(bool searching);
    // After the user-interface step of a search; ok false on failure.
    void searchFinished(bool ok);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void emptyList();
    // The status line's notice that the server cut the result at its row
    // limit; hidden when the list holds the whole result (or nothing).
    void showSearchNotice();
    void addFocusedToBasket();
    void showOrderHistory();

    PageContext m_context;
    BasketPage &m_basket;
    DataGrid *cxGrid1DBTableView1;
    QMenu *popstok;
    QLabel *aramauyari;
    MemTable m_stok;
    StockOrderHistory *m_orderHistory = nullptr;
    bool m_searching = false;
};

// The text of the price-information cell for a row, every line ending in
// "\r\n"; the campaign line only when KAMPFIYAT is above 0.
QString FiyatBilgisiText(const MemTable &table, int row, const QLocale &loc = QLocale());

// The notice for a result the server cut at `rows` rows, the number in the
// locale's grouping.
QString SearchLimitNotice(int rows, const QLocale &loc = QLocale());

// Whether the main window's width gives the wide layout.
bool StockListIsWide(int windowWidth);

} // namespace ravel
