#pragma once
// The customer selection's document commands: each asks for a day (or two),
// fetches the server's PDF report into the documents folder and opens it.

#include <QString>

class QWidget;

namespace ravel {

class ServiceConnection;
class TSonucBilgisi;

// Each returns whether a document was stored and opened. A cancelled date
// dialog, a failed fetch or an unmet row condition returns false without a
// message; a connection that does not open throws (for the error report).

// "Cari Özeti Göster": report 6 for the row's customer on one day.
// Does nothing unless carino (the focused row's CARINO, 0 without a row) is above 0.
bool CariOzetiGoster(ServiceConnection &bagim, const TSonucBilgisi &record,
                     int carino, const QString &saticisi, QWidget *parent);

// "Cari Alış Satış Tablosu (Satıcılı)": report 7 between two days for the
// account the record acts for; the row's carino is only the row condition.
bool CariAlisSatisTablosu(ServiceConnection &bagim, const TSonucBilgisi &record,
                          int carino, const QString &saticisi, QWidget *parent);

// "Cari Toplu Alacak Vadeleri": report 6 for customer 0 on one day; needs no
// row. Seller "." except for kind 1, who sends his own name (ADI).
bool CariTopluAlacakVadeleri(ServiceConnection &bagim, const TSonucBilgisi &record,
                             QWidget *parent);

} // namespace ravel
