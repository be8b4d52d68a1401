// ravel-gallery: the controls on demo data, for looking at them and for
// screenshots. --export FILE writes the 200,000-row grid through the grid's
// own export and exits; --screenshot FILE saves the window and exits.

#include "demotable.h"

#include "controls/badgecaption.h"
#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "controls/grid/gridexport.h"
#include "controls/grid/memtablemodel.h"
#include "controls/marquee/realtimemarquee.h"
#include "controls/stocklegend.h"
#include "utils/formats.h"

#include <QApplication>
#include <QLabel>
#include <QCommandLineParser>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

using namespace ravel;

namespace {

// The price-information cell: list, campaign, net and VAT-included prices.
void paintPriceCell(const CellPaintArgs &a)
{
    // Each amount is read by field name from the row being painted and formatted with group
    // separators and two decimals.
    const auto money = [&](const char *field) {
        return FormatFloat(QStringLiteral("#,###,##0.00"), a.table->value(a.tableRow, QString::fromLatin1(field)).toDouble());
    };
    QString text = QStringLiteral("Liste Fiyatı: ") + money("LISTEFIYAT1") + QStringLiteral("\r\n");
    // The campaign line appears only when KAMPFIYAT is positive. FillStockTable puts 0.0 there for
    // non-campaign rows, so those rows show three lines instead of four.
    if (a.table->value(a.tableRow, QStringLiteral("KAMPFIYAT")).toDouble() > 0)
        text += QStringLiteral("Kampanyalı Fiyat: ") + money("KAMPFIYAT") + QStringLiteral("\r\n");
    text += QStringLiteral("NetFiyat: ") + money("NETFIYAT") + QStringLiteral("\r\n");
    text += QStringLiteral("KDV li Fiyat: ") + money("KDVDAHIL") + QStringLiteral("\r\n");
    a.painter->setPen(Qt::black);
    a.painter->setFont(a.font);
    // trimmed() drops the CR LF after the last line. The 10-pixel inset on both sides keeps the
    // right-aligned block off the cell edges.
    a.painter->drawText(a.rect.adjusted(10, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, text.trimmed());
}

// A small inline picture for the markup sample: a red disc with a white bar.
void drawSign(const QString &, QImage &picture)
{
    // The name argument is ignored: every image reference gets the same 22×22 transparent picture,
    // which replaces whatever picture held before.
    picture = QImage(22, 22, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(200, 20, 30));
    p.setPen(Qt::NoPen);
    p.drawEllipse(picture.rect().adjusted(1, 1, -1, -1));
    p.fillRect(QRect(5, 9, 12, 4), Qt::white);
}

// The scrolling strips as the main window sets them up (Arial 24 px, 5 %
// gap): a markup item with bold, colours, a picture and a link, which opens
// with the desktop since nothing handles it, and a plain-text strip.
QWidget *marqueePage()
{
    // Every label and strip the lambda creates is parented to page, so the page owns them.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    // Each call adds a caption label and then a 40-pixel-high strip, so every caption sits above
    // its strip.
    const auto strip = [page, layout](const char *name, const QString &caption) {
        layout->addWidget(new QLabel(caption, page));
        auto *marquee = new TRealTimeMarquee(page);
        marquee->setObjectName(QString::fromLatin1(name));
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(24);
        marquee->setFont(font);
        marquee->setSpacing(5);
        marquee->setFixedHeight(40);
        layout->addWidget(marquee);
        return marquee;
    };
    TRealTimeMarquee *markup = strip("markup", QStringLiteral("Markup (msHTML)"));
    // Only the markup strip gets an image callback; its IMG tag is resolved through drawSign.
    markup->setOnImage(drawSign);
    markup->Items().Add(QStringLiteral(
        "<B>Ravel Otomotiv B2B</B> &bull; <IMG SRC=\"isaret\" HSPACE=\"4\"> "
        "<FONT COLOR=\"#C00000\"><B>Fren balatası kampanyası başladı!</B></FONT> &bull; "
        "<I>Aynı gün</I> <U>kargo</U> &bull; <FONT COLOR=\"navy\" SIZE=\"+2\">0212 000 00 00</FONT> &bull; "
        "<A HREF=\"http://localhost:8080/\"><FONT COLOR=\"#0645AD\"><U>Web sitemiz</U></FONT></A>"),
        TMarqueeStyle::msHTML);
    markup->setActive(true);
    TRealTimeMarquee *plain = strip("plain", QStringLiteral("Plain text (msText), two items"));
    // The plain strip gets two items; the second contains markup tags, which this strip shows as
    // literal characters.
    plain->Items().LoadFromStrings({QStringLiteral("Saat 16:00'ya kadar verilen siparişler aynı gün kargoda"),
                                    QStringLiteral("Düz metinde <B>etiketler</B> olduğu gibi görünür")});
    plain->setActive(true);
    layout->addStretch(1);
    return page;
}

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before the parser processes arguments and before any
    // widget is built. process() exits on --help or on invalid options.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Ravel controls gallery"));
    parser.addHelpOption();
    QCommandLineOption exportOpt(QStringLiteral("export"), QStringLiteral("Export the stock grid to FILE and exit."), QStringLiteral("FILE"));
    QCommandLineOption shotOpt(QStringLiteral("screenshot"), QStringLiteral("Save the window to FILE and exit."), QStringLiteral("FILE"));
    // --tab and --rows have defaults, so value() returns "0" and "200000" when they are not given.
    QCommandLineOption tabOpt(QStringLiteral("tab"), QStringLiteral("Tab shown first (0: stock list, 1: grouped grid, 2: scrolling strips)."), QStringLiteral("N"), QStringLiteral("0"));
    QCommandLineOption rowsOpt(QStringLiteral("rows"), QStringLiteral("Rows of the stock grid."), QStringLiteral("N"), QStringLiteral("200000"));
    QCommandLineOption narrowOpt(QStringLiteral("narrow"), QStringLiteral("Narrow layout: the drawn price cell instead of price columns."));
    parser.addOptions({exportOpt, shotOpt, tabOpt, rowsOpt, narrowOpt});
    parser.process(app);

    MemTable stock;
    // toInt returns 0 for a non-numeric --rows, which leaves a stock table with fields but no
    // rows.
    demo::FillStockTable(stock, parser.value(rowsOpt).toInt());
    MemTable orders;
    demo::FillOrderTable(orders, 400);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Ravel gallery"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *tabs = new BadgeTabWidget(&window);
    layout->addWidget(tabs);

    // Stock list: every cell kind, footer, indicator, legend.
    auto *stockPage = new QWidget;
    auto *stockLayout = new QVBoxLayout(stockPage);
    stockLayout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new DataGrid(stockPage);
    grid->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    GridOptions opts;
    // The narrow layout uses a row height of 100 instead of 56, giving room for the multi-line
    // drawn price cell.
    opts.rowHeight = parser.isSet(narrowOpt) ? 100 : 56;
    opts.indicatorWidth = 5;
    opts.footer = true;
    opts.focusRectangle = false;
    grid->setOptions(opts);
    grid->setColumns(demo::StockColumns());
    grid->setSummaries(demo::StockSummaries());
    // The price column has no field name, so it is found by its caption. Its painter is attached
    // before the table is set.
    const int priceCell = grid->findColumnByCaption(QStringLiteral("Fiyat Bilgisi"));
    grid->setCellPainter(priceCell, paintPriceCell);
    // Narrow mode shows the drawn price cell and hides the list-price column, and the wide layout
    // does the reverse. NETFIYAT stays shown in both.
    grid->setColumnShown(priceCell, parser.isSet(narrowOpt));
    grid->setColumnShown(grid->findColumn(QStringLiteral("LISTEFIYAT1")), !parser.isSet(narrowOpt));
    grid->setTable(&stock);
    stockLayout->addWidget(grid, 1);
    stockLayout->addWidget(new StockLegend(stockPage));
    // The second argument of addTab is the tab's picture index, as in kOthers below. The stock
    // tab's caption carries the record count through MakeBadgeCaption.
    tabs->addTab(stockPage, 0, MakeBadgeCaption(stock.recordCount(), QStringLiteral("Stok Listesi")));

    // Grouped grid: orders by seller with group footers.
    auto *reportGrid = new DataGrid;
    GridOptions ropts;
    ropts.rowHeight = 24;
    ropts.indicatorWidth = 5;
    ropts.footer = true;
    ropts.groupByBox = true;
    reportGrid->setOptions(ropts);
    reportGrid->setColumns(demo::OrderColumns());
    // The report footer sums TUTAR and counts rows under TARIH.
    reportGrid->setSummaries({{QStringLiteral("TUTAR"), SummaryKind::Sum}, {QStringLiteral("TARIH"), SummaryKind::Count}});
    reportGrid->setTable(&orders);
    // Grouping is by column index 0, which is SATICIADI in OrderColumns. All groups start
    // collapsed here, and one is reopened after the window is shown.
    reportGrid->setGroupColumns({0});
    reportGrid->collapseAll();
    tabs->addTab(reportGrid, 4, QStringLiteral("Raporlar"));
    tabs->addTab(marqueePage(), 5, QStringLiteral("Kayan Yazı"));

    // Empty pages that only fill the tab bar, each with a picture index and a caption used exactly
    // as written.
    const struct { int picture; const char *caption; } kOthers[] = {
        {8, "3=Sepet"}, {3, "Önceki Siparişler"}, {1, "Cari Ekstre"}, {10, "12=Yeni Stoklar"},
        {6, "4=Kampanyalı"}, {5, "2=Duyurular"}, {7, "-150=Bakiyeler"}, {12, "Sanal Pos"}, {9, "0=Mesajlar"},
        {2, "1250,75=Cariler"}};
    for (const auto &o : kOthers) {
        auto *page = new QWidget;
        tabs->addTab(page, o.picture, QString::fromUtf8(o.caption));
    }

    // Export runs before the window is resized or shown, and it returns without entering the event
    // loop.
    if (parser.isSet(exportOpt)) {
        QString error;
        if (!WriteGridToXls(*grid, parser.value(exportOpt), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("%d rows written to %s\n", grid->rowCount(), qPrintable(parser.value(exportOpt)));
        return 0;
    }

    // Proportional widths are applied after show(). The narrow price cell's fixed width is set
    // afterwards, so it replaces the proportional value for that column.
    window.resize(1500, 900);
    tabs->setCurrentIndex(parser.value(tabOpt).toInt());
    window.show();
    grid->applyProportionalWidths();
    if (parser.isSet(narrowOpt))
        grid->setColumnWidth(priceCell, 170);   // the narrow layout's fixed price cell
    reportGrid->applyProportionalWidths();
    // The first seller's group open, to show rows between group row and footer.
    reportGrid->model()->setGroupExpanded(0, true);
    grid->setFocusedRow(2);

    if (parser.isSet(shotOpt)) {
        const QString file = parser.value(shotOpt);
        // The 300 ms delay lets the event loop show and paint the window before grab(). The lambda
        // takes the window by reference, and main's scope outlives exec(). quit() runs even when
        // saving fails, so the process still ends after the error message.
        QTimer::singleShot(300, &app, [&window, file] {
            if (!window.grab().save(file))
                std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
            QApplication::quit();
        });
    }
    return app.exec();
}
