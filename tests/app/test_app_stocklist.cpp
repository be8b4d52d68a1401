// The stock list and basket tabs on the real main window against the fake
// server: the search box's key filter and what a search sends, one search
// at a time, the 1152-pixel layout border, the price cell, the brand box,
// the basket totals and the rules that pick add or change and stop "Gönder".

#include "app/basketpage.h"
#include "app/basketentry.h"
#include "app/ordersend.h"
#include "app/searchbar.h"
#include "app/searchkeyfilter.h"
#include "app/stocklistpage.h"
#include "app/tform1.h"

#include "named.h"

#include "fakeserver.h"
#include "fixedworkstation.h"
#include "scripteddialoghost.h"
#include "turkishlocale.h"

#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "controls/grid/memtablemodel.h"
#include "controls/grid/gridfooter.h"
#include "forms/orderconfirm/tonaysip.h"
#include "forms/stockdetail/tstokayarinti.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace ravel;
using test::FakeServer;
using test::named;
using Answer = FakeServer::Answer;

namespace {

// Builds a stock search result of n rows with made-up stock numbers 7, 8, 9… and barcodes ARM.0,
// ARM.1…. The value list for each row follows the field order exactly, so NETFIYAT is 987.6,
// KDVDAHIL 1185.12, FIYAT 1234.5, KDV and IND1 20, and IND2 to IND4 0. Only the list and campaign
// prices vary with the arguments. A kampfiyat of 0 means no campaign price.
std::shared_ptr<MemTable> stockRows(int n, double kampfiyat = 0, double listefiyat = 1234.5)
{
    auto t = std::make_shared<MemTable>();
    for (const char *f : {"STOK_STOKNO", "K", "DURUM"})
        t->addField(QString::fromLatin1(f), FieldType::Integer);
    for (const char *f : {"BARKOD", "ADI", "INDIRIMYAZI", "OEM1"})
        t->addField(QString::fromLatin1(f), FieldType::String);
    for (const char *f : {"LISTEFIYAT1", "KAMPFIYAT", "NETFIYAT", "KDVDAHIL", "FIYAT", "KDV", "IND1", "IND2", "IND3", "IND4"})
        t->addField(QString::fromLatin1(f), FieldType::Float);
    for (int i = 0; i < n; ++i)
        t->appendRow({7 + i, 0, 1, QString("ARM.%1").arg(i), "FREN DİSKİ", "20", "", listefiyat, kampfiyat, 987.6, 1185.12,
                      1234.5, 20.0, 20.0, 0.0, 0.0, 0.0});
    t->open();
    return t;
}

// One basket line as the tests write it. sec is the SEC mark, and only 1 counts as selected.
// sirano is the line number the server is told about. miktar, tutar, indirim and vergi are the
// quantity, amount, discount and tax.
struct Line {
    int sec;
    int sirano;
    int stokno;
    double miktar, tutar, indirim, vergi;
};

// Builds a basket packet in which every line shares the date, barcode, name, unit prices (100, 80)
// and rates. Only the Line fields differ. NETTUTAR is derived as tutar − indirim + vergi. For
// example, {1, 12, 8, 3, 200.004, 20, 36} gets NETTUTAR 216.004.
std::shared_ptr<MemTable> basketRows(const QList<Line> &lines)
{
    auto t = std::make_shared<MemTable>();
    for (const char *f : {"SEC", "SIRANO", "STOKNO"})
        t->addField(QString::fromLatin1(f), FieldType::Integer);
    for (const char *f : {"VERILISTARIHI", "BARKOD", "STOKADI"})
        t->addField(QString::fromLatin1(f), FieldType::String);
    for (const char *f : {"MIKTAR", "BIRIMFIYAT", "NETBIRIMFIYAT", "KDV", "TUTAR", "INDIRIMTUTAR", "VERGITUTARI",
                          "NETTUTAR", "INDIRIMORANI1", "INDIRIMORANI2", "INDIRIMORANI3", "INDIRIMORANI4"})
        t->addField(QString::fromLatin1(f), FieldType::Float);
    for (const Line &l : lines)
        t->appendRow({l.sec, l.sirano, l.stokno, "01.02.2024", "ARM.0", "FREN DİSKİ", l.miktar, 100.0, 80.0, 20.0,
                      l.tutar, l.indirim, l.vergi, l.tutar - l.indirim + l.vergi, 20.0, 0.0, 0.0, 0.0});
    t->open();
    ApplyFloatDisplayFormat(*t);
    return t;
}

// The real main window pointed at the fake server, logged in as account 53,
// and the widgets the tests use, found by name.
struct Fixture {
    // Declared before form, with server among them, so these exist before the form is built and
    // are destroyed after it, in reverse member order.
    FixedWorkstation ws;
    // Records every message box the code shows (text and kind). It also answers confirmations from
    // pushed answers or a modal hook, so no test blocks on a dialog.
    ScriptedDialogHost dialogs;
    // Answers each server method with the answers a test scripts and keeps every request, which
    // requestsFor reads back.
    FakeServer server;
    // Owned here and built in the constructor body, once server.port() is known.
    std::unique_ptr<TForm1> form;
    // The remaining pointers do not own anything; they are widgets inside form, looked up once by
    // object name.
    BadgeTabWidget *sayfalar = nullptr;
    StockListPage *stockList = nullptr;
    BasketPage *basket = nullptr;
    SearchBar *searchBar = nullptr;
    QLineEdit *araedit = nullptr;
    QPushButton *ara = nullptr;       // SpeedButton2
    QPushButton *temizle = nullptr;   // SpeedButton1
    QComboBox *comdepartman = nullptr;
    QProgressBar *aramaanimasyon = nullptr;
    DataGrid *stockGrid = nullptr;    // cxGrid1DBTableView1
    DataGrid *basketGrid = nullptr;   // cxGridDBTableView1

    // Points the client at the fake server on the loopback address and fills in the signed-in
    // account by hand, so no login call is made.
    Fixture()
    {
        ClientOptions options;
        options.service = {QStringLiteral("127.0.0.1"), server.port(), {}};
        form = std::make_unique<TForm1>(options);
        form->sbilgi.CARINO = 53;
        form->sbilgi.Sirano = 5;
        form->sbilgi.MusteriTipi = 3;
        // A 300 ms connect timeout keeps a connection that cannot be made from stalling a test.
        form->bagc.setConnectTimeoutMs(300);
        // Shown, because Qt reports isVisible() true only for widgets whose window is shown, and
        // the layout only gets real sizes then.
        form->show();
        const QObject *w = form.get();
        sayfalar = named<BadgeTabWidget>(w, "sayfalar");
        stockList = named<StockListPage>(w, "sstoklistesi");
        basket = named<BasketPage>(w, "ssepet");
        searchBar = named<SearchBar>(w, "aramacubugu");
        araedit = named<QLineEdit>(w, "araedit");
        ara = named<QPushButton>(w, "SpeedButton2");
        temizle = named<QPushButton>(w, "SpeedButton1");
        comdepartman = named<QComboBox>(w, "comdepartman");
        aramaanimasyon = named<QProgressBar>(w, "aramaanimasyon");
        stockGrid = named<DataGrid>(w, "cxGrid1DBTableView1");
        basketGrid = named<DataGrid>(w, "cxGridDBTableView1");
    }
    QWidget *page(const char *name) const { return named(form.get(), name); }
    QString caption(const char *page) const { return test::tabCaption(form.get(), page); }
    QString text(const char *label) const { return named<QLabel>(form.get(), label)->text(); }
    // Sends each character as a separate key event carrying its text, so it passes through the
    // edit's key filter as typing does. setText would skip the filter, as pastedTextIsNotFiltered
    // shows.
    void type(const QString &text)
    {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, araedit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // The spy is made before Return is pressed, so even an emission during the key press is
    // caught. The result is true only if searchFinished arrives within 10 s and its first argument
    // is true.
    bool search()
    {
        QSignalSpy done(stockList, &StockListPage::searchFinished);
        QTest::keyClick(araedit, Qt::Key_Return);
        return done.wait(10000) && done.first().first().toBool();
    }
};

} // namespace

// Every slot builds its own Fixture, so no window, script or recorded request carries over from
// one test to the next.
class StockListTest : public QObject {
    Q_OBJECT

private slots:
    // Run under a dealer's regional settings (LC_ALL=tr_TR.UTF-8).
    void initTestCase() { test::RequireTurkishLocale(); }

    // The numbers of a search come out in the Turkish format, in the wide
    // layout's price columns and in the narrow layout's drawn price cell.
    void turkishNumbers()
    {
        // 1340.41 must come out as "1.340,41": dot for thousands, comma for decimals.
        Fixture f;
        f.server.script("StokAraGetir", {Answer::reply(WireValue::packet(stockRows(1, 0, 1340.41)))});
        f.type("FREN");
        QVERIFY(f.search());
        DataGrid *g = f.stockGrid;
        QVERIFY(g->isColumnShown(g->findColumn("LISTEFIYAT1")));
        const auto shown = [g](const char *field) {
            return g->model()->index(0, g->findColumn(field)).data().toString();
        };
        QCOMPARE(shown("LISTEFIYAT1"), QStringLiteral("1.340,41"));
        QCOMPARE(shown("NETFIYAT"), QStringLiteral("987,60"));
        QCOMPARE(shown("KDVDAHIL"), QStringLiteral("1.185,12"));
        // Without a locale argument the price text follows the Turkish run, unlike the
        // QLocale::c() calls in priceCell.
        QCOMPARE(FiyatBilgisiText(f.stockList->stok(), 0),
                 QStringLiteral("Liste Fiyatı: 1.340,41\r\nNetFiyat: 987,60\r\nKDV li Fiyat: 1.185,12\r\n"));
    }

    void keyFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("dotless i, s cedilla") << QString::fromUtf8("ış") << "IS";
        QTest::newRow("five small letters") << QString::fromUtf8("ğüşöç") << "GUSOC";
        QTest::newRow("capitals") << QString::fromUtf8("ĞÜŞİÖÇ") << "GUSIOC";
        QTest::newRow("latin i upper-cases plainly") << "fiat i20" << "FIAT I20";
        QTest::newRow("blanks kept") << "  abc " << "  ABC ";
    }
    void keyFilter()
    {
        QFETCH(QString, typed);
        Fixture f;
        f.type(typed);
        QTEST(f.araedit->text(), "shown");
    }

    void pastedTextIsNotFiltered()
    {
        Fixture f;
        // setText sends no key events, so the Turkish letters stay as they are.
        f.araedit->setText(QString::fromUtf8("şöç"));
        QCOMPARE(f.araedit->text(), QString::fromUtf8("şöç"));
    }

    // The text goes out as it stands: empty stays empty, blanks are kept.
    void searchSendsTextUnchanged_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks") << "  fren " << "  FREN ";
    }
    void searchSendsTextUnchanged()
    {
        QFETCH(QString, typed);
        Fixture f;
        f.server.script("StokAraGetir", {Answer::reply(WireValue::packet(stockRows(3)))});
        // Started from another tab, the search must bring the stock list to the front.
        f.sayfalar->setCurrentWidget(f.page("sTabbakiyeler"));
        f.type(typed);
        QVERIFY(f.search());
        const auto requests = f.server.requestsFor("StokAraGetir");
        QCOMPARE(requests.size(), 1);
        // The first parameter is the search text. "  fren " reaches the server as "  FREN ",
        // upper-cased by the key filter while typing but not trimmed.
        QTEST(requests.first().params.at(0).scalar.toString(), "sent");
        QCOMPARE(f.sayfalar->currentWidget(), f.stockList);
        // The caption puts the row count before "=".
        QCOMPARE(f.caption("sstoklistesi"), QStringLiteral("3=Stok Listesi"));
        QCOMPARE(f.stockGrid->rowCount(), 3);
        QVERIFY(f.araedit->isEnabled());
        // After a search the edit is enabled again with its whole text selected.
        QCOMPARE(f.araedit->selectedText(), f.araedit->text());
    }

    // While a search runs, "Ara", Enter-less brand choices and "Temizle" do
    // nothing; a call that fails empties the list with the message.
    void oneSearchAtATime()
    {
        Fixture f;
        // With the read timeout at 1.5 s, the silent answer makes the call fail after that time
        // instead of hanging.
        f.form->bagc.setReadTimeoutMs(1500);
        f.server.script("StokAraGetir", {Answer::silent()});
        f.searchBar->fillBrands({" ", "ARMAMAK"});
        f.type("fren");
        QSignalSpy done(f.stockList, &StockListPage::searchFinished);
        QTest::keyClick(f.araedit, Qt::Key_Return);
        QVERIFY(!f.araedit->isEnabled());
        QVERIFY(f.aramaanimasyon->isVisible());
        // While the search runs, the grid holds no table at all.
        QVERIFY(f.stockGrid->table() == nullptr);
        f.ara->click();
        // Emitting activated stands for a user's pick in the box. It is activated, not a change of
        // index, that leads to a search.
        emit f.comdepartman->activated(1);
        f.temizle->click();
        QCOMPARE(f.araedit->text(), QStringLiteral("ARMAMAK"));   // the brand still replaces the text
        QVERIFY(done.wait(10000));
        QCOMPARE(done.first().first().toBool(), false);
        // Ara, the brand pick and Temizle during the running search sent nothing more: still one
        // request.
        QCOMPARE(f.server.requestsFor("StokAraGetir").size(), 1);
        QCOMPARE(f.dialogs.last().text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        QCOMPARE(f.dialogs.last().msgKind, MsgKind::Error);
        QCOMPARE(f.caption("sstoklistesi"), QStringLiteral("Stok Listesi"));
        QVERIFY(f.araedit->isEnabled());
        QVERIFY(!f.aramaanimasyon->isVisible());
    }

    void brandBox()
    {
        // In this case the first entry comes back as a single blank, and the rest are split at '|'
        // untouched. The trailing '|' therefore yields an empty last entry.
        QCOMPARE(BrandEntries(QString::fromUtf8("HEPSİ|ARMAMAK| BORA |")),
                 (QStringList{" ", "ARMAMAK", " BORA ", ""}));
        Fixture f;
        f.server.script("StokAraGetir", {Answer::reply(WireValue::packet(stockRows(2)))});
        f.searchBar->fillBrands(BrandEntries(QString::fromUtf8(" HEPSİ |ARMAMAK")));
        QCOMPARE(f.comdepartman->currentIndex(), 0);
        QCOMPARE(f.server.requestsFor("StokAraGetir").size(), 0);   // selecting by code does not search
        QSignalSpy done(f.stockList, &StockListPage::searchFinished);
        emit f.comdepartman->activated(0);
        QVERIFY(done.wait(10000));
        // Activating that first entry searches for the single blank itself.
        QCOMPARE(f.server.requestsFor("StokAraGetir").first().params.at(0).scalar.toString(), QStringLiteral(" "));

        // "Temizle" empties the list and picks the first brand without searching.
        f.comdepartman->setCurrentIndex(1);
        // Temizle resets the list, caption, brand and text, and the count of 1 below shows it
        // sends no search.
        f.temizle->click();
        QCOMPARE(f.stockGrid->rowCount(), 0);
        QCOMPARE(f.caption("sstoklistesi"), QStringLiteral("Stok Listesi"));
        QCOMPARE(f.comdepartman->currentIndex(), 0);
        QCOMPARE(f.araedit->text(), QString());
        QCOMPARE(f.server.requestsFor("StokAraGetir").size(), 1);
    }

    // "Temizle" writes the plain caption whether or not the list held rows.
    void clearAfterSearch_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("no rows") << 0;
        QTest::newRow("two rows") << 2;
    }
    void clearAfterSearch()
    {
        QFETCH(int, rows);
        Fixture f;
        f.server.script("StokAraGetir", {Answer::reply(WireValue::packet(stockRows(rows)))});
        f.type("YOK");
        QVERIFY(f.search());
        // The count is written even for zero rows: "0=Stok Listesi".
        QCOMPARE(f.caption("sstoklistesi"), QStringLiteral("%1=Stok Listesi").arg(rows));
        f.sayfalar->setCurrentWidget(f.page("sTabbakiyeler"));
        // Temizle is clicked with another tab in front, and the stock list comes back to the
        // front.
        f.temizle->click();
        QCOMPARE(f.caption("sstoklistesi"), QStringLiteral("Stok Listesi"));
        QCOMPARE(f.sayfalar->currentWidget(), f.stockList);
        QCOMPARE(f.stockGrid->rowCount(), 0);
        QCOMPARE(f.araedit->text(), QString());
    }

    // A result the server cut at its row limit keeps the count caption and
    // says so in the status line under the grid, the number in the Turkish
    // format; whatever next empties or replaces the list with a whole
    // result takes the notice away.
    void searchLimitNotice_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("a search that is not cut") << "search";
        QTest::newRow("Temizle") << "clear";
        QTest::newRow("another account") << "account";
        QTest::newRow("a search that fails") << "failure";
    }
    void searchLimitNotice()
    {
        QFETCH(QString, then);
        Fixture f;
        f.form->bagc.setReadTimeoutMs(1500);
        // 2000 rows flagged as cut. The notice must print the count as "2.000".
        const std::shared_ptr<MemTable> cut = stockRows(2000);
        cut->setTruncated(true);
        // The second answer serves whichever follow-up the row picks. For "failure" it is silent,
        // so that search times out after 1.5 s.
        f.server.script("StokAraGetir", {Answer::reply(WireValue::packet(cut)),
                                         then == QLatin1String("failure") ? Answer::silent()
                                                                          : Answer::reply(WireValue::packet(stockRows(3)))});
        auto *notice = named<QLabel>(f.form.get(), "aramauyari");
        QVERIFY(f.stockList->isAncestorOf(notice));
        QVERIFY(!notice->isVisible());

        f.type("FREN");
        QVERIFY(f.search());
        QCOMPARE(f.caption("sstoklistesi"), QStringLiteral("2000=Stok Listesi"));
        QCOMPARE(f.stockGrid->rowCount(), 2000);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("Arama sonucu 2.000 satırla sınırlandı; lütfen aramanızı daraltın."));
        // The notice sits at or below the grid's bottom edge, as the two geometries report it.
        QVERIFY(notice->geometry().top() >= f.stockGrid->geometry().bottom());

        if (then == QLatin1String("clear")) {
            f.temizle->click();
        } else if (then == QLatin1String("account")) {
            // Called directly, standing for the switch to another account.
            f.stockList->accountChanged();
        } else {
            QSignalSpy done(f.stockList, &StockListPage::searchFinished);
            f.ara->click();
            QVERIFY(done.wait(10000));
            // searchFinished carries true only for the search that got rows, false for the one
            // that timed out.
            QCOMPARE(done.first().first().toBool(), then == QLatin1String("search"));
        }
        QVERIFY(!notice->isVisible());
        if (then == QLatin1String("search"))
            QCOMPARE(f.caption("sstoklistesi"), QStringLiteral("3=Stok Listesi"));
    }

    void layoutBorder_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The border lies between 1152 and 1153: up to 1152 the narrow layout with the drawn price
        // cell, above it the wide layout with separate price columns.
        QTest::newRow("1152 narrow") << 1152 << false;
        QTest::newRow("1153 wide") << 1153 << true;
    }
    void layoutBorder()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        Fixture f;
        f.form->resize(width, 800);
        // QTRY_COMPARE waits, since the window system may apply the resize later.
        QTRY_COMPARE(f.form->width(), width);
        // The column arrangement is redone by hand after the resize, before it is checked.
        f.stockList->StokSutunDuzenle();
        DataGrid *g = f.stockGrid;
        for (const char *field : {"LISTEFIYAT1", "KAMPFIYAT", "NETFIYAT", "KDVDAHIL"})
            QCOMPARE(g->isColumnShown(g->findColumn(field)), wide);
        const int priceCell = g->findColumnByCaption("Fiyat Bilgisi");
        QCOMPARE(g->isColumnShown(priceCell), !wide);
        QCOMPARE(g->options().rowHeight, wide ? 80 : 100);
        if (!wide)
            QCOMPARE(g->columnWidth(priceCell), 150);
        // Proportional rule: the Kod column is weight 2 x unit.
        const QList<int> visible = g->visibleColumnsInOrder();
        int weights = 0;
        for (int c : visible)
            weights += g->columns().at(c).weight;
        // Integer division first: a grid 1030 wide with weights summing to 10 gives a unit of
        // (1030 − 30) / 10 = 100, so BARKOD gets 200.
        QCOMPARE(g->columnWidth(g->findColumn("BARKOD")), 2 * ((g->width() - 30) / weights));
    }

    void priceCell_data()
    {
        QTest::addColumn<double>("kampfiyat");
        QTest::addColumn<QString>("text");
        // Under the C locale, comma for thousands and dot for decimals. Each line ends in "\r\n".
        QTest::newRow("no campaign: three lines") << 0.0
            << "Liste Fiyatı: 1,234.50\r\nNetFiyat: 987.60\r\nKDV li Fiyat: 1,185.12\r\n";
        // A campaign price above zero adds its line second, making four lines instead of three.
        QTest::newRow("campaign: four lines") << 12.5
            << "Liste Fiyatı: 1,234.50\r\nKampanyalı Fiyat: 12.50\r\nNetFiyat: 987.60\r\nKDV li Fiyat: 1,185.12\r\n";
    }
    void priceCell()
    {
        QFETCH(double, kampfiyat);
        QTEST(FiyatBilgisiText(*stockRows(1, kampfiyat), 0, QLocale::c()), "text");
        // Under Turkish only the line count is checked: 4 with a campaign price, 3 without.
        QCOMPARE(FiyatBilgisiText(*stockRows(1, kampfiyat), 0, QLocale(QLocale::Turkish)).count("\r\n"),
                 kampfiyat > 0 ? 4 : 3);
    }

    void totals_data()
    {
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<QList<double>>("tutar");
        QTest::addColumn<QString>("genel");
        QTest::addColumn<double>("toplam");
        // Indirim 0, vergi 0 unless said.
        QTest::newRow("running rounding") << QList<int>{1, 1} << QList<double>{10.004, 10.004} << "20.00" << 20.0;
        QTest::newRow("only selected") << QList<int>{0, 1, 0} << QList<double>{100, 250.5, 7} << "250.50" << 250.5;
        // Marks other than 1, here 2 and −1, leave a line out of the totals.
        QTest::newRow("other marks do not count") << QList<int>{2, -1} << QList<double>{5, 5} << "0.00" << 0.0;
    }
    void totals()
    {
        QFETCH(QList<int>, marks);
        QFETCH(QList<double>, tutar);
        QList<Line> lines;
        for (int i = 0; i < marks.size(); ++i)
            lines.append({marks[i], i + 1, 100 + i, 1, tutar[i], 0, 0});
        const BasketTotals t = SepetToplamlari(*basketRows(lines), QLocale::c());
        QTEST(t.toplam, "toplam");
        // With no discount or tax, the grand total equals the plain total.
        QCOMPARE(t.genel, t.toplam);
    }

    // Totals cover the selected lines only, the footer every line; the
    // selection is mirrored to the server at once.
    void basketView()
    {
        Fixture f;
        // Only the second line is selected. Its 200.004 shows as 200,00, less 20 discount gives
        // 180,00, and plus 36 tax gives 216,00.
        f.server.script("SepetVer2", {Answer::reply(WireValue::packet(basketRows({
            {0, 11, 7, 2, 100, 10, 18}, {1, 12, 8, 3, 200.004, 20, 36}, {0, 13, 9, 5, 50, 0, 10}})))});
        f.server.script("SepetSecimGuncelle", {Answer::reply(WireValue::null())});
        f.server.script("CariVadeGunGecmismiBul", {Answer::reply(WireValue::string("Vadesi geçmiş bakiyeniz var"))});
        QSignalSpy loaded(f.basket, &BasketPage::loaded);
        f.sayfalar->setCurrentWidget(f.basket);
        QVERIFY(loaded.wait(10000));
        BasketPage &b = *f.basket;
        QCOMPARE(f.caption("ssepet"), QStringLiteral("3=Sepet"));
        QCOMPARE(f.text("lbltoplam"), QStringLiteral("200,00"));
        QCOMPARE(f.text("lblindirimtoplam"), QStringLiteral("20,00"));
        QCOMPARE(f.text("lblaratoplam"), QStringLiteral("180,00"));
        QCOMPARE(f.text("lblvergi"), QStringLiteral("36,00"));
        QCOMPARE(f.text("lblgeneltoplam"), QStringLiteral("216,00"));
        DataGrid *g = f.basketGrid;
        // The footer sums are worked out here on purpose before their text is read.
        g->footer()->repaint();
        f.basketGrid->model()->computeFooter();
        // The footer covers every line whatever its mark: 2 + 3 + 5 = 10 for the quantity, and 3
        // as the line count under the date.
        QCOMPARE(g->footerText(g->findColumn("MIKTAR")), QStringLiteral("10,00"));
        QCOMPARE(g->footerText(g->findColumn("VERILISTARIHI")), QStringLiteral("3"));
        // QTRY_COMPARE polls, since the overdue warning may arrive after the basket has loaded.
        QTRY_COMPARE(f.text("lbluyarbakiye"), QStringLiteral("Vadesi geçmiş bakiyeniz var"));

        // Double click on "Seç" of the first line selects it.
        g->setFocusedRow(0);
        b.lineActivated(0, g->findColumn("SEC"));
        QCOMPARE(b.sepet().value(0, "SEC").toInt(), 1);
        // With the first line selected as well, the total becomes 100 + 200 = 300.
        QCOMPARE(f.text("lbltoplam"), QStringLiteral("300,00"));
        const auto sent = f.server.requestsFor("SepetSecimGuncelle");
        QCOMPARE(sent.size(), 1);
        // The selection request carries the line's SIRANO, 11, then the new mark, 1.
        QCOMPARE(sent.first().params.at(0).scalar.toInt(), 11);
        QCOMPARE(sent.first().params.at(1).scalar.toInt(), 1);

        b.setAllSelections(0);
        // Four in all: the earlier request plus three more, one for each of the three lines.
        QCOMPARE(f.server.requestsFor("SepetSecimGuncelle").size(), 4);
        QCOMPARE(f.text("lblgeneltoplam"), QStringLiteral("0,00"));
        GonderClick(*f.basket);
        // With nothing selected, Gönder only warns (note the trailing blank) and sends no order.
        QCOMPARE(f.dialogs.last().text, QStringLiteral("Gönderilecek Parça Yok "));
        QCOMPARE(f.dialogs.last().msgKind, MsgKind::Warning);
    }

    // A stock already in the basket (never loaded before) opens its basket
    // line and sends SepetGuncelle2, never SepetEkle2.
    void stockInBasketOpensItsLine()
    {
        Fixture f;
        f.server.script("StokAraGetir", {Answer::reply(WireValue::packet(stockRows(2)))});
        f.server.script("SepetVer2", {Answer::reply(WireValue::packet(basketRows({{1, 41, 8, 6, 600, 0, 120}})))});
        // The picture request is answered with an empty stream.
        f.server.script("ResimVer5", {Answer::stream({}, 0)});
        f.server.script("SepetGuncelle2", {Answer::reply(WireValue::int32(1))});
        // Nothing is typed, so this search sends empty text.
        QVERIFY(f.search());
        int shownQuantity = -1;
        // Intercepts every modal dialog. Dialogs other than the stock quantity dialog return 0 at
        // once. That one reports the quantity it opened with, then takes 9 and Return.
        f.dialogs.setModalHook([&](QObject *w) {
            auto *d = qobject_cast<Tstokayarinti *>(w);
            if (!d)
                return 0;
            shownQuantity = d->adet->value();
            d->show();
            QTest::keyClicks(d->adet, "9");
            QTest::keyClick(d->adet, Qt::Key_Return);
            return d->result();
        });
        DataGrid *g = f.stockGrid;
        g->setFocusedRow(1);   // STOK_STOKNO 8
        emit g->rowDoubleClicked(1);
        // The dialog opens with the basket line's quantity, 6, not a fresh one.
        QCOMPARE(shownQuantity, 6);
        QCOMPARE(f.server.requestsFor("SepetEkle2").size(), 0);
        const auto updates = f.server.requestsFor("SepetGuncelle2");
        QCOMPARE(updates.size(), 1);
        QCOMPARE(updates.first().params.at(2).scalar.toInt(), 0);    // stokno
        QCOMPARE(updates.first().params.at(5).scalar.toDouble(), 9.0);
        QCOMPARE(updates.first().params.at(10).scalar.toInt(), 41);  // _sepetsirano
        // The basket is loaded once to match the stock against it and once more after the update.
        QCOMPARE(f.server.requestsFor("SepetVer2").size(), 2);       // loaded first, reloaded after
    }

    // "Satır Sil" and "Hepsini Sil" on the main connection: the server's
    // answer or error is shown, the basket reloaded as each rule says, and
    // the main connection is closed afterwards on every path.
    void deletionsCloseTheMainConnection_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        // Only a failed "Satır Sil" skips the reload after the delete. A failed "Hepsini Sil"
        // still reloads.
        QTest::addColumn<int>("loads");   // SepetVer2 calls, the first load included
        QTest::newRow("Satır Sil") << "SatrSil1" << false << "Satır silindi !" << 2;
        QTest::newRow("Satır Sil, server error") << "SatrSil1" << true << "silinemedi" << 1;
        QTest::newRow("Hepsini Sil") << "HepsiniSil1" << false << "Sepet Silindi !" << 2;
        QTest::newRow("Hepsini Sil, server error") << "HepsiniSil1" << true << "silinemedi" << 2;
    }
    void deletionsCloseTheMainConnection()
    {
        QFETCH(QString, entry);
        QFETCH(bool, fails);
        QFETCH(int, loads);
        Fixture f;
        f.server.script("SepetVer2", {Answer::reply(WireValue::packet(basketRows({{1, 41, 8, 6, 600, 0, 120}})))});
        const Answer answer = fails ? Answer::serverError("silinemedi") : Answer::reply(WireValue::int32(1));
        f.server.script("SepetSatirSil", {answer});
        f.server.script("SepetHepsiniSil", {answer});
        // Loads the basket directly, making the first SepetVer2 call without opening the tab.
        QVERIFY(f.basket->SepetGetir());
        f.basketGrid->setFocusedRow(0);
        // Answers the delete confirmation with yes.
        f.dialogs.pushAnswer(mrYes);
        named<QAction>(f.form.get(), qPrintable(entry))->trigger();
        QCOMPARE(f.server.requestsFor(entry == "SatrSil1" ? "SepetSatirSil" : "SepetHepsiniSil").size(), 1);
        QTEST(f.dialogs.last().text, "message");
        QCOMPARE(f.dialogs.last().msgKind, fails ? MsgKind::Error : MsgKind::Information);
        QCOMPARE(f.server.requestsFor("SepetVer2").size(), loads);
        // The main connection is closed whatever the server answered.
        QVERIFY(!f.form->bagc.Connected());
    }

    void hayirSendsNothing()
    {
        Fixture f;
        f.server.script("SepetVer2", {Answer::reply(WireValue::packet(basketRows({{1, 41, 8, 6, 600, 0, 120}})))});
        // The two lists asked for around the order confirmation are answered with nulls.
        f.server.script("TeslimVer", {Answer::reply(WireValue::null())});
        f.server.script("KargoVer", {Answer::reply(WireValue::null())});
        QVERIFY(f.basket->SepetGetir());
        bool opened = false;
        // Lets the order confirmation open, then presses "Hayır" on it and returns its result.
        f.dialogs.setModalHook([&](QObject *w) {
            auto *d = qobject_cast<TONAYSIP *>(w);
            if (!d)
                return 0;
            opened = true;
            d->show();
            d->hayir->click();
            return d->result();
        });
        named<QPushButton>(f.form.get(), "Gonder")->click();
        QVERIFY(opened);
        QCOMPARE(f.server.requestsFor("SiparisKaydet").size(), 0);
        // Declining sends no order and does not reload the basket: still the one load.
        QCOMPARE(f.server.requestsFor("SepetVer2").size(), 1);
    }
};

// Creates the application object and runs each private slot of StockListTest in turn, with each
// data function feeding its rows.
QTEST_MAIN(StockListTest)
#include "test_app_stocklist.moc"
