// The stock search on screen: a search answered with 20,000 rows, from
// Enter until the table is filled, the grid reattached and the caption
// written, against the same StokAraGetir call through TServerMethods1Client
// alone; and re-laying the stock list's columns on a resize with 20,000
// rows against a list of one screenful (the layout must not walk the rows).

#include "benchscreen.h"
#include "benchsupport.h"
#include "app/stocklistpage.h"
#include "app/tform1.h"

#include "controls/grid/datagrid.h"
#include "service/memtable.h"
#include "service/retryingopen.h"
#include "service/servermethods1client.h"
#include "utils/openreporter.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <cstdio>

using namespace ravel;

int main(int argc, char **argv)
{
    bench::ScreenBench bench(argc, argv);
    if (!bench.start(3))
        return 1;
    TForm1 &form = *bench.form;
    auto *araedit = form.findChild<QLineEdit *>(QStringLiteral("araedit"));
    auto *stockList = form.findChild<StockListPage *>(QStringLiteral("sstoklistesi"));
    auto *stockGrid = form.findChild<DataGrid *>(QStringLiteral("cxGrid1DBTableView1"));

    const QString everything = QStringLiteral(" ");
    int rows = 0;
    const double callMs = bench::medianMs(5, [&] {
        std::unique_ptr<ServiceConnection> con = form.bagc.Clone();
        RetryingOpen(*con, 0, dialogOpenReporter());
        TServerMethods1Client client(*con);
        MemTable stok;
        stok.assignPacket(*client.StokAraGetir(everything, std::make_unique<TSonucBilgisi>(form.sbilgi)));
        ApplyFloatDisplayFormat(stok);
        rows = stok.recordCount();
        con->Close();
    });
    const double screenMs = bench::medianMs(5, [&] {
        araedit->setText(everything);
        QSignalSpy done(stockList, &StockListPage::searchFinished);
        stockList->Search(araedit->text());
        done.wait(60000);
        stockGrid->view()->viewport()->repaint();
    });
    std::printf("rows in the answer: %d\n", rows);
    bench::report(QStringLiteral("search on screen (20,000 rows)"), screenMs,
                  QStringLiteral("StokAraGetir through the client alone"), callMs, 1.5);

    // Resizing: the layout with 20,000 rows against 20 rows.
    auto resizeMs = [&] {
        int width = 1100;
        return bench::medianMs(21, [&] {
            width = width == 1100 ? 1400 : 1100;
            form.resize(width, 900);
            QCoreApplication::processEvents();
            stockList->StokSutunDuzenle();
        });
    };
    const double bigMs = resizeMs();
    araedit->setText(QStringLiteral("DISKI HONDA"));   // a screenful of rows
    {
        QSignalSpy done(stockList, &StockListPage::searchFinished);
        stockList->Search(araedit->text());
        done.wait(60000);
    }
    std::printf("small list rows: %d\n", stockList->stok().recordCount());
    const double smallMs = resizeMs();
    bench::report(QStringLiteral("resize with 20,000 rows"), bigMs, QStringLiteral("resize with a small list"),
                  smallMs, 1.5);
    return 0;
}
