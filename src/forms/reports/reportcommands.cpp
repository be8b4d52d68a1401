/*
 * Each command shows the date dialog, for one day or a range, converts the days to day numbers and
 * lets DownloadDocument store the server's RaporGetir result. The file name is made from the
 * report and customer numbers. The public functions only choose the report number, the customer
 * sent, the seller name and whether one date is asked.
 */
#include "reportcommands.h"

#include "ttarihsec.h"

#include "forms/common/documentdownload.h"
#include "service/servermethods1client.h"
#include "service/transferrecords.h"
#include "utils/dialoghost.h"

namespace ravel {

namespace {

struct ReportRequest {
    int raporno = 0;
    int carino = 0;
    QString saticiadi;
};

// The file name holds the sum of report and customer number: report 6 for
// customer 125 and report 131 for customer 0 share "rapor131.pdf".
QString ReportFilePath(int raporno, int carino)
{
    return DocumentsFilePath(QStringLiteral("rapor%1.pdf").arg(raporno + carino));
}

// Asks for the day(s) and fetches; nothing when the dialog is not accepted.
bool AskAndFetch(ServiceConnection &bagim, const TSonucBilgisi &record,
                 const ReportRequest &r, bool singleDate, QWidget *parent)
{
    Ttarihsec dialog(parent);
    if (singleDate)
        dialog.useSingleDate();
    if (dialogs().showModal(&dialog) != QDialog::Accepted)
        return false;
    const double tarih1 = DayNumber(dialog.tarih1());
    const double tarih2 = DayNumber(dialog.tarih2());
    const int idno = record.Sirano;
    // The report number fills both of RaporGetir's first two arguments, and the record's Sirano
    // goes as idno. Both day numbers are sent in either dialog mode.
    return DownloadDocument(bagim, ReportFilePath(r.raporno, r.carino),
                            [&](TServerMethods1Client &client, qint64 &size) {
                                return client.RaporGetir(r.raporno, r.raporno, idno, r.carino,
                                                         r.saticiadi, tarih1, tarih2, size);
                            });
}

} // namespace

bool CariOzetiGoster(ServiceConnection &bagim, const TSonucBilgisi &record,
                     int carino, const QString &saticisi, QWidget *parent)
{
    if (carino <= 0)
        return false;
    // Here the row's own carino is the customer sent.
    return AskAndFetch(bagim, record, {6, carino, saticisi}, true, parent);
}

bool CariAlisSatisTablosu(ServiceConnection &bagim, const TSonucBilgisi &record,
                          int carino, const QString &saticisi, QWidget *parent)
{
    if (carino <= 0)
        return false;
    // Sends record.CARINO, not carino, which only gates the call above.
    return AskAndFetch(bagim, record, {7, record.CARINO, saticisi}, false, parent);
}

bool CariTopluAlacakVadeleri(ServiceConnection &bagim, const TSonucBilgisi &record,
                             QWidget *parent)
{
    const QString saticiadi = record.MusteriTipi == 1 ? record.ADI : QStringLiteral(".");
    return AskAndFetch(bagim, record, {6, 0, saticiadi}, true, parent);
}

} // namespace ravel
