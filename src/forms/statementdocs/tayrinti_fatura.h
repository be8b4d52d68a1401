#pragma once
// "Evrak Ayrıntısı": one invoice of the statement, its lines `fatura` and
// totals `alt`, the document's header values and "Excel Kaydet". Filled by
// its opener, shown modally.

#include "service/memtable.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace ravel {

class DataGrid;
class ServiceConnection;

class Tayrinti_fatura : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_fatura(QWidget *parent = nullptr);

    // FaturaGetir(carino, IDNO) into fatura and FaturaAltGetir(IDNO) into
    // alt, each on con with the retrying open (final message on); a table
    // whose call did not succeed stays empty. False when either failed.
    bool load(ServiceConnection &con, int carino, int idno);
    // Best fit, the totals from alt and the header values from the last
    // line of fatura, the window's place and the number formats.
    void EnIyile();

    const MemTable &fatura() const { return m_fatura; }
    const MemTable &alt() const { return m_alt; }

private:
    QWidget *buildBottom();

    MemTable m_fatura;
    MemTable m_alt;
    DataGrid *grid;
    // Header ("Evrak Bilgileri").
    QLabel *lbltarih, *lblcins, *lbltemsilci, *lblevrakno, *lblvade;
    // Totals.
    QLabel *lbltoplam, *lblindirimtoplam, *lblaratoplam, *lblvergi, *lblgeneltoplam;
    QPushButton *Kapat;
    QPushButton *ExcelKaydet;
};

// The dispatch of an invoice row: fills the window, shows it modally over
// owner on the main connection.
void FaturaAyrintiAc(QWidget *owner, ServiceConnection &bagc, int carino, int idno);

} // namespace ravel
