// The account statement on screen: a statement of 10,000 rows, from the
// showing of the "Cari Ekstre" tab until the rows, with the client's running
// balance, are in the grid and painted, against the same CariEkstreVer call
// through TServerMethods1Client alone (copied into a table). The balance
// pass writes while the grid is detached, so no row is painted or signalled
// on its own; the ratio shows what the page adds to the call.
//
// The bench account's statement is filled up to 10,000 rows through the
// server's own storage on the database file, before the measuring starts.

#include "benchscreen.h"
#include "benchsupport.h"
#include "app/statementpage.h"
#include "app/tform1.h"

#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "server/sqlite/sqlitestorage.h"
#include "server/storage/accountingstore.h"
#include "server/storage/storage.h"
#include "service/memtable.h"
#include "service/servicecall.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

using namespace ravel;

namespace {

constexpr int kRows = 10000;

// Adds documentless movements until the account has `rows` of them.
void fillStatement(const QString &databaseFile, int account, int rows)
{
    server::SqliteStorageProvider provider(databaseFile);
    const std::unique_ptr<server::Storage> storage = provider.open();
    server::AccountingStore &books = storage->accounting();
    const int have = int(books.movements(account).size());
    storage->inTransaction([&] {
        for (int i = have; i < rows; ++i) {
            server::AccountMovement m;
            m.account = account;
            m.date = QDate(2020, 1, 1).addDays(i / 8);
            const bool invoice = i % 3 != 2;
            m.kind = invoice ? server::kSalesInvoiceKind : server::kCollectionKind;
            m.documentNo = QStringLiteral("B-%1").arg(i, 6, 10, QLatin1Char('0'));
            (invoice ? m.debit : m.credit) = 100 + (i * 37 % 9000) / 100.0;
            m.description = QStringLiteral("Bench hareketi %1").arg(i);
            books.addMovement(m);
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;   // the database file outlives the server
    bench::ScreenBench bench(argc, argv);
    const QString databaseFile = dir.filePath(QStringLiteral("bench.db"));
    bench.demo.server.setDatabase(databaseFile);
    if (!bench.start(0, {QStringLiteral("--stocks"), QStringLiteral("2000")}))
        return 1;
    TForm1 &form = *bench.form;
    fillStatement(databaseFile, form.sbilgi.CARINO, kRows);

    auto *tabs = form.findChild<BadgeTabWidget *>(QStringLiteral("sayfalar"));
    auto *page = form.findChild<StatementPage *>(QStringLiteral("sccariekstre"));
    auto *grid = form.findChild<DataGrid *>(QStringLiteral("EKSTRE"));

    int rows = 0;
    const auto [callMs, screenMs] = bench::pairedMediansMs(
        7,
        [&] {
            ServiceCall call(form.bagc, ServiceCall::Clone);
            MemTable ekstre;
            ekstre.copyFromReader(*call.client().CariEkstreVer(form.sbilgi.CARINO));
            rows = ekstre.recordCount();
        },
        [&] {
            tabs->setCurrentIndex(0);
            QSignalSpy loaded(page, &StatementPage::loaded);
            tabs->setCurrentWidget(page);
            loaded.wait(60000);
            grid->view()->viewport()->repaint();
        });
    std::printf("rows in the statement: %d (on screen %d)\n", rows, grid->rowCount());
    bench::report(QStringLiteral("statement on screen (10,000 rows, balance pass included)"), screenMs,
                  QStringLiteral("CariEkstreVer through the client alone"), callMs, 1.5);

    // The balance pass by itself, on a fresh copy each time (so the rows are
    // copied on their first write, as after a load that kept the reader's).
    const double passMs = bench::medianMs(11, [&] {
        MemTable copy = page->ekstre();
        BakiyeHesapla(copy);
    });
    std::printf("balance pass alone, with the copy on write: %.2f ms\n", passMs);
    return 0;
}
