#pragma once
// "Evrak Ayrıntı": one collection or payment of the statement, its lines
// `TAH` with field names as headers, and "PDF Al" for the receipt of an
// online card payment. Filled by its opener, shown modally.

#include "service/memtable.h"

#include <QDialog>

class QPushButton;

namespace ravel {

class DataGrid;
class ServiceConnection;

class Tayrinti_tahsilat : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_tahsilat(QWidget *parent = nullptr);

    // Tahsilat(IDNO), then SanalposSiranoVer(IDNO), on con with the retrying
    // open (final message on); false when it did not open or a call failed
    // (the grid then stays empty and the receipt number 0).
    bool load(ServiceConnection &con, int idno);
    // Every floating-point column of TAH gets "#,###,##0.00"; the columns
    // fit their content.
    void EnIyile();
    // The connection "PDF Al" uses and the receipt number; the button shows
    // only for a number above 0.
    void setReceipt(ServiceConnection *con, int sirano);

    int sirano() const { return m_sirano; }
    const MemTable &TAH() const { return m_tah; }

private:
    QWidget *buildBottom();
    void PDFAlClick();

    MemTable m_tah;
    ServiceConnection *m_con = nullptr;
    int m_sirano = 0;
    DataGrid *grid;
    QPushButton *PDFAl;
    QPushButton *Kapat;
    QPushButton *ExcelKaydet;
};

// The dispatch of a collection row: fills the window, shows it modally over
// owner on the main connection.
void TahsilatAyrintiAc(QWidget *owner, ServiceConnection &bagc, int idno);

} // namespace ravel
