// Quick order of 500 pasted lines: from "Kodları Bul" until every line is
// resolved and the preview grid painted, against the same 500 code searches
// made one after another through TServerMethods1Client on one open
// connection. Both count their StokAraGetir calls: one per distinct code.
//
//   bench_quickorder [--stocks N]   (20000)

#include "benchscreen.h"
#include "benchsupport.h"

#include "controls/grid/datagrid.h"
#include "forms/quickorder/quickorderwindow.h"
#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

using namespace ravel;

namespace {

// The number of pasted lines, and the least the catalogue must yield: main gives up with 1 if
// pastedLines finds fewer.
constexpr int kLines = 500;

// Reads the stock count from the raw arguments before ScreenBench sees them; `--stocks` as the
// last argument has no value and is ignored, and a value that is not a number gives 0.
int stockCount(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--stocks") == 0)
            return QByteArray(argv[i + 1]).toInt();
    return 20000;
}

// 500 distinct codes of the catalogue, written the ways dealers paste them.
QStringList pastedLines(TServerMethods1Client &client, const TSonucBilgisi &user)
{
    // A single space as the search text asks for the whole catalogue; a null reply leaves zero
    // rows and so no lines.
    const auto all = client.StokAraGetir(QStringLiteral(" "), std::make_unique<TSonucBilgisi>(user));
    QStringList lines;
    QSet<QString> seen;
    const int rows = all ? all->recordCount() : 0;
    // Spreads the picks evenly over the answer: 20,000 rows give a step of 40 (rows 0, 40, 80, …),
    // and fewer than 500 rows give a step of 1; skipped empty or repeated codes can leave fewer
    // than 500 lines.
    const int step = qMax(1, rows / kLines);
    for (int r = 0; r < rows && lines.size() < kLines; r += step) {
        const QString code = all->value(r, QStringLiteral("BARKOD")).toString();
        if (code.isEmpty() || seen.contains(code))
            continue;
        seen.insert(code);
        switch (lines.size() % 3) {
        case 0: lines << code + QStringLiteral(" 2"); break;
        case 1: lines << code + QStringLiteral(";1,5"); break;
        default: lines << code + QLatin1Char('\t') + QString::number(lines.size() % 7 + 1);
        }
    }
    return lines;
}

QString codeOf(const QString &line)
{
    // Cuts at the last space, semicolon or tab, so a code with spaces of its own keeps them: "AB
    // 12;1,5" gives "AB 12".
    const qsizetype end = line.lastIndexOf(QRegularExpression(QStringLiteral("[ ;\t]")));
    return line.left(end);
}

} // namespace

int main(int argc, char **argv)
{
    const int stocks = stockCount(argc, argv);
    bench::ScreenBench bench(argc, argv);
    // A database file, as a server keeps it: its readers do not take turns
    // as those of the in-memory database do.
    QTemporaryDir folder;
    bench.demo.server.setDatabase(folder.filePath(QStringLiteral("quickorder.db")));
    if (!bench.start(3, {QStringLiteral("--stocks"), QString::number(stocks)}))
        return 1;
    TForm1 &form = *bench.form;

    // One connection opened once, so every baseline call reuses it instead of paying for a
    // connect.
    std::unique_ptr<ServiceConnection> con = form.bagc.Clone();
    con->Open();
    TServerMethods1Client client(*con);
    const QStringList lines = pastedLines(client, form.sbilgi);
    if (lines.size() < kLines) {
        std::fprintf(stderr, "only %lld codes in a catalogue of %d stocks\n", qlonglong(lines.size()), stocks);
        return 1;
    }
    QStringList codes;
    for (const QString &line : lines)
        codes << codeOf(line);
    const QString paste = lines.join(QLatin1Char('\n'));

    int baselineCalls = 0;
    int baselineRows = 0;
    // The baseline makes one StokAraGetir call per code in turn; a null reply counts as zero rows,
    // and the display formatting is part of the timed work.
    const auto oneByOne = [&] {
        baselineCalls = 0;
        baselineRows = 0;
        for (const QString &code : codes) {
            ++baselineCalls;
            MemTable rows;
            if (const auto packet = client.StokAraGetir(code, std::make_unique<TSonucBilgisi>(form.sbilgi)))
                rows = std::move(*packet);
            ApplyFloatDisplayFormat(rows);
            baselineRows += rows.recordCount();
        }
    };

    // A fresh window each time: the one before has every code answered.
    std::unique_ptr<QuickOrderWindow> window;
    // The third step given to pairedMediansMs, so each timed quickOrder starts from a new window
    // holding the unresolved paste.
    const auto openWindow = [&] {
        window = std::make_unique<QuickOrderWindow>(form.bagc, form.sbilgi, &form);
        window->show();
        window->pasteBox->setPlainText(paste);
        QCoreApplication::processEvents();
    };
    bool allShown = true;
    int windowCalls = 0;
    int found = 0;
    const auto quickOrder = [&] {
        QSignalSpy resolved(window.get(), &QuickOrderWindow::resolved);
        window->resolveButton->click();
        // A run that times out after 120 s is still timed; the failure is reported only after the
        // figures are printed.
        if (!resolved.wait(120000))
            allShown = false;
        window->grid->view()->viewport()->repaint();
        windowCalls = window->lastSearchCount();
        found = 0;
        for (int r = 0; r < window->lines().recordCount(); ++r)
            found += window->lines().value(r, QStringLiteral("SONUC")).toString() == QStringLiteral("Bulundu");
        // Once false, allShown stays false for every later run, so one short run fails the whole
        // bench.
        allShown = allShown && window->lines().recordCount() == kLines;
    };

    const auto [baselineMs, windowMs] = bench::pairedMediansMs(9, oneByOne, quickOrder, openWindow);
    con->Close();
    window.reset();

    std::printf("stocks: %d, pasted lines: %d, distinct codes: %lld\n", stocks, kLines, qlonglong(codes.size()));
    std::printf("StokAraGetir calls: one after another %d (rows %d), quick order window %d (lines found %d)\n",
                baselineCalls, baselineRows, windowCalls, found);
    if (!allShown) {
        std::printf("the window did not show every line\n");
        return 1;
    }
    // With a limit of 1.0, the window may take no longer than the bare calls made one after
    // another.
    bench::report(QStringLiteral("quick order, 500 lines resolved and shown"), windowMs,
                  QStringLiteral("500 StokAraGetir one after another"), baselineMs, 1.0);
    return 0;
}
