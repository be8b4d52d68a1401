// The customer selection of a representative with 5,000 customer accounts:
// the all-accounts search (CariAra with the empty text) answered and on
// screen, columns fitted and the first row's details shown, against the
// same CariAra call through TServerMethods1Client alone (copied into a
// table). The ratio shows what the window adds to the call; the column fit
// walks the values but measures only the widest texts.
//
// The representative's accounts are added through the server's own storage
// on the database file, before the measuring starts.

#include "benchscreen.h"
#include "benchsupport.h"

#include "controls/grid/datagrid.h"
#include "forms/customerselection/tseccari.h"
#include "forms/customerselection/widestfit.h"
#include "server/sqlite/sqlitestorage.h"
#include "server/storage/storage.h"
#include "server/storage/userstore.h"
#include "service/memtable.h"
#include "service/servicecall.h"

#include <QTemporaryDir>

#include <cstdio>

using namespace ravel;

namespace {

constexpr int kAccounts = 5000;

// Adds accounts served by the representative until he has `count`.
void fillCustomers(const QString &databaseFile, int representative, int have, int count)
{
    static const char *const kCities[] = {"KONYA", "İSTANBUL", "ANKARA", "İZMİR", "BURSA", "KAYSERİ"};
    server::SqliteStorageProvider provider(databaseFile);
    const std::unique_ptr<server::Storage> storage = provider.open();
    server::UserStore &users = storage->users();
    storage->inTransaction([&] {
        for (int i = have; i < count; ++i) {
            server::Account a;
            a.code = QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
            a.name = QStringLiteral("BENCH OTOMOTİV YEDEK PARÇA %1 %2").arg(i).arg(QString(i % 7 * 3, QLatin1Char('X')));
            a.city = QString::fromUtf8(kCities[i % 6]);
            a.district = QStringLiteral("MERKEZ");
            a.address1 = QStringLiteral("SANAYİ SİTESİ %1. SOKAK NO: %2").arg(i % 40).arg(i % 90);
            a.address2 = QStringLiteral("KAT %1").arg(i % 5);
            a.phone1 = QStringLiteral("0332 %1").arg(1000000 + i);
            a.phone2 = QStringLiteral("0332 %1").arg(2000000 + i);
            a.fax1 = QStringLiteral("0332 %1").arg(3000000 + i);
            a.gsm = QStringLiteral("0532 %1").arg(4000000 + i);
            a.email = QStringLiteral("bayi%1@example.com").arg(i);
            a.taxOffice = QStringLiteral("SELÇUK");
            a.taxNumber = QString::number(1000000000LL + i);
            a.contact = QStringLiteral("YETKİLİ %1").arg(i);
            a.representative = representative;
            users.addAccount(a);
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    bench::ScreenBench bench(argc, argv);
    QTemporaryDir dir;
    const QString databaseFile = dir.filePath(QStringLiteral("bench.db"));
    bench.demo.server.setDatabase(databaseFile);
    if (!bench.start(1, {QStringLiteral("--stocks"), QStringLiteral("2000")}))
        return 1;
    TForm1 &form = *bench.form;

    const auto countAccounts = [&] {
        ServiceCall call(form.bagc, ServiceCall::Clone);
        return call.client().CariAra(std::make_unique<TSonucBilgisi>(form.sbilgi), QString())->recordCount();
    };
    fillCustomers(databaseFile, form.sbilgi.SaticiNo, countAccounts(), kAccounts);

    Tseccari window(form.bagc, form.sbilgi, &form);
    window.show();
    QTest::qWait(50);
    DataGrid *grid = window.cxGrid1DBTableView1;

    int rows = 0;
    const auto [callMs, screenMs] = bench::pairedMediansMs(
        7,
        [&] {
            ServiceCall call(form.bagc, ServiceCall::Clone);
            MemTable cariler;
            cariler.copyFromReader(*call.client().CariAra(std::make_unique<TSonucBilgisi>(form.sbilgi), QString()));
            rows = cariler.recordCount();
        },
        [&] {
            window.TumCariler();
            grid->view()->viewport()->repaint();
        });
    std::printf("accounts of the representative: %d (on screen %d)\n", rows, grid->rowCount());
    bench::report(QStringLiteral("all accounts on screen (5,000 rows, best fit included)"), screenMs,
                  QStringLiteral("CariAra through the client alone"), callMs, 1.5);

    // The column fit by itself, against the grid's own fit (Qt measures up
    // to 1,000 rows of each shown column).
    const double widestMs = bench::medianMs(11, [&] { FitColumnsToWidestTexts(*grid); });
    const double qtFitMs = bench::medianMs(11, [&] { grid->bestFit(); });
    std::printf("column fit to the widest texts: %.2f ms; the grid's own best fit: %.2f ms\n", widestMs, qtFitMs);
    return 0;
}
