// The stock search on screen: a search answered with 20,000 rows, from
// Enter until the table is filled, the grid reattached and the caption
// written, against the same StokAraGetir call through TServerMethods1Client
// alone; and re-laying the stock list's columns on a resize with 20,000
// rows against a list of one screenful (the layout must not walk the rows).

#include "appserverprocess.h"
#include "benchsupport.h"
#include "app/stocklistpage.h"
#include "app/tform1.h"

#include "controls/grid/datagrid.h"
#include "service/largebuffers.h"
#include "service/memtable.h"
#include "service/retryingopen.h"
#include "service/servermethods1client.h"
#include "utils/openreporter.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

using namespace ravel;

int main(int argc, char **argv)
{
    KeepLargeFrameBuffers();   // as ravel-b2b and ravel-call run
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString machine = QStringLiteral("BENCH-PC");
    test::AppServerProcess server;
    QString error;
    if (!server.start({"--register-machine", machine + ":3"}, &error)) {
        std::fprintf(stderr, "server: %s\n", qPrintable(error));
        return 1;
    }
    const auto login = server.login(machine);

    ClientOptions options;
    options.service = {QStringLiteral("127.0.0.1"), server.port(), {}};
    TForm1 form(options);
    form.bagc.setAuthentication(machine, login.user, login.password);
    {
        ServiceConnection con;
        server.configure(con);
        con.Open();
        TServerMethods1Client client(con);
        form.sbilgi = *client.BuyukGetir(machine);
    }
    form.resize(1400, 900);
    form.show();
    QTest::qWait(50);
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
