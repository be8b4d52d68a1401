#pragma once
// The "Stok Listesi" tab: the search (box, "Ara", "Temizle", brand box),
// the stock list record set `stok` with its background load, the wide and
// narrow layouts at the 1152-pixel border, the drawn price-information
// cell and the pop-up menu `popstok`.

#include "service/memtable.h"

#include <QLocale>
#include <QObject>
#include <QStringList>

class QAction;
class QMenu;

namespace ravel {

class DataGrid;
class TForm1;

class StockListTab : public QObject {
    Q_OBJECT
public:
    explicit StockListTab(TForm1 &form);

    // Enter in the search box: always searches (the box is disabled while a
    // search runs, so it cannot be pressed then).
    void Search();
    // "Ara" and a brand choice: nothing while a search runs.
    void SpeedButton2Click();
    // "Temizle".
    void SpeedButton1Click();
    bool searching() const { return m_searching; }

    // The brand box from DepartmanlariVer's pieces; selects the first entry
    // without searching.
    void fillBrands(const QStringList &entries);

    // StokSutunDuzenle: the layout for a window width.
    void StokSutunDuzenle();
    // Empties the list after the acting account changed.
    void accountChanged();

    MemTable stok;
    QMenu *popstok;
    QAction *SepeteEkle1;
    QAction *SiparisBakiyeleriniz1;
    QAction *SiparisleriGoster1;

signals:
    // After the user-interface step of a search; ok false on failure.
    void searchFinished(bool ok);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataGrid *grid() const;
    void emptyList();
    void addFocusedToBasket();
    void showOrderHistory();

    TForm1 &m_form;
    bool m_searching = false;
};

// DepartmanlariVer's answer split at every "|"; a piece whose trimmed text
// is "HEPSİ" becomes one space, every other piece stays as it is.
QStringList BrandEntries(const QString &answer);

// The text of the price-information cell for a row, every line ending in
// "\r\n"; the campaign line only when KAMPFIYAT is above 0.
QString FiyatBilgisiText(const MemTable &table, int row, const QLocale &loc = QLocale());

// Whether the main window's width gives the wide layout.
bool StockListIsWide(int windowWidth);

} // namespace ravel
