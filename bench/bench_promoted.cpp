// The promoted lists on screen, against the real server's demo catalogue
// (about 300 campaign items, pictures in JPEG, PNG, GIF and BMP):
//
// a) the campaign list from the showing of "Kampanyalı Stoklar" until the
//    rows are in the grid and painted, against the same
//    KampanyaliVer2Resimli call through TServerMethods1Client alone (copied
//    into a table); limit 1.5x;
// b) painting a full screen of the campaign grid, scrolled to the middle,
//    against the same rows without picture bytes; limit 2x. A repaint finds
//    its pictures decoded and scaled: the first paint after a load (which
//    decodes the visible pictures) is shown beside it;
// c) the client's memory after showing the new, campaign and announcement
//    tabs ten times each against after the first time; limit +10 %;
// d) a list of 15,000 pictured rows against one of 1,500: the campaign
//    lists of two more servers in this run, with 1,005,000 and 100,500
//    stocks (one campaign item in 67). Per row: the KampanyaliVer2Resimli
//    call through the client, the list on screen from the tab's showing,
//    and the client's memory for the loaded list; limit 2x each.
//    `--scale-only` runs d) alone.

#include "benchscreen.h"
#include "benchsupport.h"
#include "app/announcementspage.h"
#include "app/promotedlistpage.h"
#include "app/tform1.h"

#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "service/memtable.h"
#include "service/servicecall.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>

#include <cstdio>
#include <malloc.h>
#include <unistd.h>

using namespace ravel;

namespace {

// Bytes the process has read so far (sockets included): the reply size of a
// call is the difference around it.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Resident memory after handing freed memory back to the system.
double residentMb()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : -1;
}

// Leaves for the stock list tab and lets it settle, so that the next
// showing of a page is a new one (untimed).
void leave(BadgeTabWidget *tabs)
{
    tabs->setCurrentIndex(0);
    QCoreApplication::processEvents();
}

// Shows the page's tab and waits until its load is on screen.
template <typename Page>
void showAndWait(BadgeTabWidget *tabs, Page *page)
{
    if (tabs->currentWidget() == page)
        leave(tabs);
    QSignalSpy loaded(page, &Page::loaded);
    tabs->setCurrentWidget(page);
    loaded.wait(60000);
}

// One of the two catalogues of d): its own server and main window, signed in.
struct ScaledCatalogue {
    test::DemoSession demo;
    std::unique_ptr<TForm1> form;
    BadgeTabWidget *tabs = nullptr;
    PromotedListPage *campaign = nullptr;

    bool start(int stocks)
    {
        demo.machine = QStringLiteral("BENCH-PC");
        demo.server.setStartTimeoutMs(30 * 60 * 1000);
        QString error;
        if (!demo.start(0, &error, {QStringLiteral("--stocks"), QString::number(stocks)})) {
            std::fprintf(stderr, "server with %d stocks: %s\n", stocks, qPrintable(error));
            return false;
        }
        form = std::make_unique<TForm1>(demo.options());
        demo.signIn(*form);
        tabs = form->findChild<BadgeTabWidget *>(QStringLiteral("sayfalar"));
        campaign = form->findChild<PromotedListPage *>(QStringLiteral("skampanyali"));
        return tabs && campaign;
    }

    // The bare call, its rows copied into a table as the page does.
    int call() const
    {
        ServiceCall call(form->bagc, ServiceCall::Clone);
        MemTable kampstok;
        kampstok.assignPacket(*call.client().KampanyaliVer2Resimli(form->sbilgi.CARINO, form->sbilgi.MusteriTipi));
        return kampstok.recordCount();
    }
};

struct PerRow {
    int rows = 0;
    double callMs = 0, screenMs = 0, residentMb = 0;
};

// d) Both catalogues measured alternately, so that both see the same state
// of the machine.
int compareListSizes()
{
    ScaledCatalogue small, large;
    QElapsedTimer started;
    started.start();
    if (!small.start(100500) || !large.start(1005000))
        return 1;
    std::printf("d) servers with 100,500 and 1,005,000 stocks up in %.1f s\n", started.elapsed() / 1000.0);

    PerRow s, l;
    // Memory: resident before the first showing of the campaign tab and with
    // its list loaded (and its first screen painted).
    for (auto [c, r] : {std::pair{&small, &s}, std::pair{&large, &l}}) {
        const double before = residentMb();
        showAndWait(c->tabs, c->campaign);
        r->rows = c->campaign->list().recordCount();
        r->residentMb = residentMb() - before;
        leave(c->tabs);
    }
    const auto [smallCallMs, largeCallMs] = bench::pairedMediansMs(5, [&] { small.call(); }, [&] { large.call(); });
    s.callMs = smallCallMs;
    l.callMs = largeCallMs;
    const auto [smallScreenMs, largeScreenMs] = bench::pairedMediansMs(
        5, [&] { showAndWait(small.tabs, small.campaign); }, [&] { showAndWait(large.tabs, large.campaign); },
        [&] {
            leave(small.tabs);
            leave(large.tabs);
        });
    s.screenMs = smallScreenMs;
    l.screenMs = largeScreenMs;

    std::printf("campaign lists: %d and %d rows\n", s.rows, l.rows);
    if (s.rows == 0 || l.rows == 0)
        return 1;
    const auto line = [&](const char *what, double small, double large, const char *unit) {
        const double ratio = (large / l.rows) / (small / s.rows);
        std::printf("%-34s %9.2f %s (%.3f %s/row) | %9.2f %s (%.3f %s/row) | per-row ratio %.2f (limit 2.00): %s\n",
                    what, small, unit, small / s.rows, unit, large, unit, large / l.rows, unit, ratio,
                    ratio <= 2.0 ? "ok" : "TOO MUCH");
    };
    std::printf("%-34s %-38s | %-38s\n", "", "1,500-row list", "15,000-row list");
    line("KampanyaliVer2Resimli call", s.callMs, l.callMs, "ms");
    line("list on screen from the showing", s.screenMs, l.screenMs, "ms");
    line("client memory for the list", s.residentMb * 1024, l.residentMb * 1024, "KB");
    std::fflush(stdout);   // the figures stand even if the windows' teardown fails
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    bench::ScreenBench bench(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--scale-only")))
        return compareListSizes();
    if (!bench.start(0))
        return 1;
    TForm1 &form = *bench.form;
    auto *tabs = form.findChild<BadgeTabWidget *>(QStringLiteral("sayfalar"));
    auto *newItems = form.findChild<PromotedListPage *>(QStringLiteral("syeniler"));
    auto *campaign = form.findChild<PromotedListPage *>(QStringLiteral("skampanyali"));
    auto *announcements = form.findChild<AnnouncementsPage *>(QStringLiteral("sTabSheetduyuru"));
    auto *grid = form.findChild<DataGrid *>(QStringLiteral("cxGridDBTableViewkampanyali"));
    if (!tabs || !newItems || !campaign || !announcements || !grid) {
        std::fprintf(stderr, "the main window lacks a promoted page or its grid\n");
        return 1;
    }

    // c) Memory after the first showing of each tab and after the tenth.
    const auto showAll = [&] {
        showAndWait(tabs, newItems);
        showAndWait(tabs, campaign);
        showAndWait(tabs, announcements);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    showAll();
    const double firstMb = residentMb();
    for (int i = 0; i < 9; ++i)
        showAll();
    const double tenthMb = residentMb();
    const double growth = tenthMb / firstMb;
    std::printf("resident memory after the first showing %9.1f MB\n"
                "resident memory after the tenth showing %9.1f MB\n"
                "ratio %.3f (limit 1.10): %s\n",
                firstMb, tenthMb, growth, growth <= 1.10 ? "ok" : "TOO MUCH");

    // a) The campaign list on screen against the bare call.
    int rows = 0;
    qint64 replyBytes = 0, pictureBytes = 0;
    const auto [callMs, screenMs] = bench::pairedMediansMs(
        7,
        [&] {
            const qint64 before = bytesRead();
            ServiceCall call(form.bagc, ServiceCall::Clone);
            MemTable kampstok;
            kampstok.assignPacket(*call.client().KampanyaliVer2Resimli(form.sbilgi.CARINO, form.sbilgi.MusteriTipi));
            ApplyFloatDisplayFormat(kampstok);
            replyBytes = bytesRead() - before;
            rows = kampstok.recordCount();
            pictureBytes = 0;
            for (int r = 0; r < rows; ++r)
                pictureBytes += kampstok.value(r, "RESIMVER").toByteArray().size();
        },
        [&] {
            showAndWait(tabs, campaign);
            grid->view()->viewport()->repaint();
        },
        [&] { leave(tabs); });
    std::printf("campaign list: %d rows, reply %.2f MB (pictures %.2f MB)\n", rows, replyBytes / 1048576.0,
                pictureBytes / 1048576.0);
    bench::report(QStringLiteral("campaign list on screen"), screenMs,
                  QStringLiteral("KampanyaliVer2Resimli through the client"), callMs, 1.5);
    // Where the page's time goes: screens of 1152 pixels or less fit every
    // column to its content, which reads every row.
    const int screenWidth = campaign->screen() ? campaign->screen()->geometry().width() : 0;
    const double loadMs = bench::medianMs(7, [&] {
        leave(tabs);
        showAndWait(tabs, campaign);
    });
    const double fitMs = bench::medianMs(7, [&] { grid->fitColumnsForScreen(screenWidth); });
    std::printf("of which: tab shown until loaded() %.2f ms, column fit for a %d-pixel screen %.2f ms\n", loadMs,
                screenWidth, fitMs);

    // b) A full screen painted, scrolled to the middle of the list.
    QWidget *viewport = grid->view()->viewport();
    QImage canvas(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    const auto paintMs = [&](const MemTable *table, bool reload) {
        grid->setTable(table);
        QScrollBar *bar = grid->view()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        return bench::medianMs(21, [&] {
            if (reload)
                grid->setTable(table);   // a reset: the pictures are decoded again
            viewport->render(&canvas);
        });
    };
    const MemTable &withPictures = campaign->list();
    MemTable withoutPictures = withPictures;
    const int picture = withoutPictures.fieldIndex(QStringLiteral("RESIMVER"));
    for (int r = 0; r < withoutPictures.recordCount(); ++r)
        withoutPictures.setValue(r, picture, QByteArray());
    const double barePaintMs = paintMs(&withoutPictures, false);
    const double picturePaintMs = paintMs(&withPictures, false);
    const double firstPaintMs = paintMs(&withPictures, true);
    std::printf("screen %dx%d, %d rows visible\n", viewport->width(), viewport->height(),
                viewport->height() / qMax(1, grid->view()->rowHeight(0)) + 1);
    bench::report(QStringLiteral("paint with pictures (repaint)"), picturePaintMs,
                  QStringLiteral("paint without picture bytes"), barePaintMs, 2.0);
    std::printf("first paint after a load (decodes and scales the visible pictures): %.2f ms\n", firstPaintMs);
    grid->setTable(&withPictures);

    return compareListSizes();
}
