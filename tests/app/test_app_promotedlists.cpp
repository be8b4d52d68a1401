// The "Yeni Stoklar" and "Kampanyalı Stoklar" tabs on the real main window:
// against the fake server every showing loads again and replaces the rows,
// the arguments of both calls, the picture cells, the new items' campaign
// mark and a failed load that keeps rows and caption; the user kinds' columns
// and tab; against the real ravel-appserver on a prepared database the
// captions with their counts (seven campaign items), the pictures as served,
// and a double click adding a new item and then changing its basket line.

#include "app/basketpage.h"
#include "app/promotedlistpage.h"
#include "app/tform1.h"

#include "filledpicture.h"
#include "demosession.h"
#include "fakemainwindow.h"
#include "memtables.h"
#include "named.h"
#include "prepareddatabase.h"

#include "turkishlocale.h"

#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "controls/grid/memtablemodel.h"
#include "forms/stockdetail/tstokayarinti.h"
#include "service/servermethods1client.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace ravel;
using test::FakeServer;
using test::named;
using Answer = FakeServer::Answer;

namespace {

const QColor kRed(220, 0, 0);

QByteArray redPng()
{
    return test::FilledPicture({40, 30}, kRed, "PNG");
}

struct Item {
    int stokno;
    const char *barkod;
    QByteArray picture;
    int k;
    double fiyat;
};

// A promoted list as the server sends it (ESKIFIYAT only matters to the
// campaign grid, which shows it).
std::shared_ptr<MemTable> promotedRows(const QList<Item> &items)
{
    QList<MemTable::Row> rows;
    for (const Item &i : items)
        rows.append({i.picture, i.stokno, QString::fromLatin1(i.barkod), QStringLiteral("FREN DİSKİ"), i.k, i.fiyat,
                     i.fiyat * 2, "%10", 1});
    return test::memTable({{"RESIMVER", FieldType::Blob}, {"STOK_STOKNO", FieldType::Integer},
                           {"BARKOD", FieldType::String}, {"ADI", FieldType::String}, {"K", FieldType::Integer},
                           {"FIYAT", FieldType::Float}, {"ESKIFIYAT", FieldType::Float},
                           {"INDIRIMYAZI", FieldType::String}, {"DURUM", FieldType::Integer}},
                          rows);
}

QStringList column(const DataGrid *grid, const char *field)
{
    QStringList out;
    const int c = grid->findColumn(QString::fromLatin1(field));
    for (int r = 0; r < grid->rowCount(); ++r)
        out.append(grid->model()->displayText(grid->model()->dataTableRow(r), c));
    return out;
}

// The colours painted inside one cell of the grid (its one-pixel edge left out).
QSet<QRgb> cellColours(DataGrid *grid, int viewRow, const char *field)
{
    QTableView *view = grid->view();
    const QRect cell = view->visualRect(view->model()->index(viewRow, grid->findColumn(QString::fromLatin1(field))));
    const QImage shot = view->viewport()->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    QSet<QRgb> colours;
    for (int y = cell.top() + 3; y < cell.bottom() - 3; ++y)
        for (int x = cell.left() + 3; x < cell.right() - 3; ++x)
            colours.insert(shot.pixel(QPoint(int(x * ratio), int(y * ratio))) & 0xFFFFFF);
    return colours;
}

// Shows the page's tab (switching away first, so that it is a new showing)
// and waits until its load is on screen.
bool showTab(QWidget *window, PromotedListPage *page)
{
    auto *tabs = named<BadgeTabWidget>(window, "sayfalar");
    tabs->setCurrentIndex(0);
    QSignalSpy loaded(page, &PromotedListPage::loaded);
    tabs->setCurrentWidget(page);
    return loaded.wait(20000) && loaded.size() == 1;
}

void doubleClick(DataGrid *grid, int viewRow)
{
    QTableView *view = grid->view();
    const QPoint at = view->visualRect(view->model()->index(viewRow, grid->findColumn("ADI"))).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

int viewRowOf(const PromotedListPage *page, int stokno)
{
    const MemTable &list = page->list();
    for (int r = 0; r < list.recordCount(); ++r)
        if (list.value(r, "STOK_STOKNO").toInt() == stokno)
            return page->grid()->model()->viewRowOf(r);
    return -1;
}

} // namespace

class PromotedListsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::RequireTurkishLocale(); }

    void everyShowingLoadsAndReplaces_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("caption");
        QTest::newRow("new items") << int(PromotedList::NewItems) << "YenilerVer2Resimli" << "syeniler"
                                   << "Yeni Stoklar";
        QTest::newRow("campaign items") << int(PromotedList::CampaignItems) << "KampanyaliVer2Resimli"
                                        << "skampanyali" << "Kampanyalı";
    }
    void everyShowingLoadsAndReplaces()
    {
        QFETCH(int, which);
        QFETCH(QString, method);
        QFETCH(QString, page);
        QFETCH(QString, caption);
        const QByteArray pageName = page.toLatin1();
        test::FakeMainWindow f(3);
        f.server.script(method, {Answer::reply(WireValue::packet(promotedRows(
                                     {{11, "A-11", {}, 1, 1234.5}, {12, "A-12", {}, 0, 7}}))),
                                 Answer::reply(WireValue::packet(promotedRows({{13, "B-13", {}, 0, 0.25}}))),
                                 Answer::serverError("veritabanı meşgul")});
        auto *p = named<PromotedListPage>(f.form.get(), pageName.constData());
        QCOMPARE(int(p->which()), which);
        auto *busy = named<QProgressBar>(f.form.get(), which == int(PromotedList::NewItems) ? "gifyeniler"
                                                                                             : "gifkampanyali");
        QCOMPARE(f.server.requestsFor(method).size(), 0);   // nothing before the tab is shown

        QVERIFY(showTab(f.form.get(), p));
        QCOMPARE(test::tabCaption(f.form.get(), pageName.constData()), QStringLiteral("2=") + caption);
        QCOMPARE(column(p->grid(), "BARKOD"), (QStringList{"A-11", "A-12"}));
        QCOMPARE(column(p->grid(), "FIYAT"), (QStringList{"1.234,50", "7,00"}));
        QVERIFY(p->grid()->isEnabled());
        QVERIFY(!busy->isVisible());
        QCOMPARE(p->grid()->table(), &p->list());

        // The second showing loads again; its rows replace the first ones.
        QVERIFY(showTab(f.form.get(), p));
        QCOMPARE(test::tabCaption(f.form.get(), pageName.constData()), QStringLiteral("1=") + caption);
        QCOMPARE(column(p->grid(), "BARKOD"), QStringList{"B-13"});
        QCOMPARE(column(p->grid(), "FIYAT"), QStringList{"0,25"});
        QVERIFY(f.dialogs.calls().isEmpty());

        // A failed load keeps the rows and the caption, and says so.
        QVERIFY(showTab(f.form.get(), p));
        QCOMPARE(f.dialogs.count(), 1);
        QCOMPARE(f.dialogs.last().text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        QCOMPARE(f.dialogs.last().msgKind, MsgKind::Error);
        QCOMPARE(test::tabCaption(f.form.get(), pageName.constData()), QStringLiteral("1=") + caption);
        QCOMPARE(column(p->grid(), "BARKOD"), QStringList{"B-13"});
        QVERIFY(p->grid()->isEnabled());
        QVERIFY(!busy->isVisible());

        // The account, and for the campaign items the user kind as `satici`.
        const auto requests = f.server.requestsFor(method);
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.first().params.first().scalar.toInt(), 53);
        if (which == int(PromotedList::CampaignItems)) {
            QCOMPARE(requests.first().params.size(), 2);
            QCOMPARE(requests.first().params.at(1).scalar.toInt(), 3);
        } else {
            QCOMPARE(requests.first().params.size(), 1);
        }
    }

    void unreachableServer()
    {
        test::FakeMainWindow f;
        f.form->bagc.setPort(FakeServer::unusedPort());
        auto *p = named<PromotedListPage>(f.form.get(), "syeniler");
        QVERIFY(showTab(f.form.get(), p));
        // Each failed attempt has its plain message; the page adds its own once.
        QCOMPARE(f.dialogs.texts().count(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")), 1);
        QCOMPARE(f.dialogs.last().msgKind, MsgKind::Error);
        QCOMPARE(test::tabCaption(f.form.get(), "syeniler"), QStringLiteral("Yeni Stoklar"));
        QVERIFY(p->grid()->isEnabled());
    }

    void picturesAndCampaignMarks()
    {
        test::FakeMainWindow f;
        f.server.script("YenilerVer2Resimli", {Answer::reply(WireValue::packet(promotedRows(
                                                  {{21, "P-21", redPng(), 1, 10}, {22, "P-22", {}, 0, 10},
                                                   {23, "P-23", "not a picture", 2, 10}})))});
        auto *p = named<PromotedListPage>(f.form.get(), "syeniler");
        QVERIFY(showTab(f.form.get(), p));
        DataGrid *g = p->grid();
        g->setFocusedRow(-1);
        QVERIFY(cellColours(g, 0, "RESIMVER").contains(kRed.rgb() & 0xFFFFFF));
        // No bytes, or bytes that are no picture: the cell stays empty.
        QCOMPARE(cellColours(g, 1, "RESIMVER").size(), 1);
        QCOMPARE(cellColours(g, 2, "RESIMVER").size(), 1);
        // "Kampanyalı": the "Evet" icon for 1 only; the filter list still names 0 "Hayır".
        QVERIFY(cellColours(g, 0, "K").size() > 1);
        QCOMPARE(cellColours(g, 1, "K").size(), 1);
        QCOMPARE(cellColours(g, 2, "K").size(), 1);
        QCOMPARE(g->model()->cellText(1, g->findColumn("K")), QStringLiteral("Hayır"));
        // The row count sits under "Oem1" once that column is shown.
        const int oem1 = g->findColumn("OEM1");
        QCOMPARE(g->footerText(oem1), QString());
        g->setColumnShown(oem1, true);
        QCOMPARE(g->footerText(oem1), QStringLiteral("3"));
    }

    void userKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("orderColumns");     // KALAN, ALINANSIPARIS, VERILENSIPARIS of both grids
        QTest::addColumn<bool>("campaign");         // the tab, and the new items' campaign columns
        QTest::newRow("dealer") << 0 << false << true;
        QTest::newRow("representative 1") << 1 << true << true;
        QTest::newRow("representative 2") << 2 << true << true;
        QTest::newRow("kind 3") << 3 << false << true;
        QTest::newRow("kind 4") << 4 << false << false;
    }
    void userKinds()
    {
        QFETCH(int, kind);
        QFETCH(bool, orderColumns);
        QFETCH(bool, campaign);
        test::FakeMainWindow f(kind);
        f.form->ApplyUserKind(kind);
        auto *tabs = named<BadgeTabWidget>(f.form.get(), "sayfalar");
        QCOMPARE(tabs->isTabVisible(tabs->indexOf(named(f.form.get(), "skampanyali"))), campaign);
        QVERIFY(tabs->isTabVisible(tabs->indexOf(named(f.form.get(), "syeniler"))));
        for (const char *name : {"cxGridDBTableView5", "cxGridDBTableViewkampanyali"}) {
            auto *g = named<DataGrid>(f.form.get(), name);
            for (const char *field : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
                const int c = g->findColumn(field);
                QCOMPARE(g->isColumnShown(c), orderColumns);
                QCOMPARE(g->isColumnOffered(c), orderColumns);
            }
        }
        auto *newItems = named<DataGrid>(f.form.get(), "cxGridDBTableView5");
        for (const char *caption : {"Kampanyalı", "Kampanyalı Fiyatı"}) {
            const int c = newItems->findColumnByCaption(QString::fromUtf8(caption));
            QVERIFY(c >= 0);
            QCOMPARE(newItems->isColumnShown(c), campaign);
            QCOMPARE(newItems->isColumnOffered(c), campaign);
        }
        // The campaign grid keeps its own campaign columns for every kind.
        auto *campaignGrid = named<DataGrid>(f.form.get(), "cxGridDBTableViewkampanyali");
        QVERIFY(campaignGrid->isColumnShown(campaignGrid->findColumn("K")));
    }

    void preparedDatabaseOnTheRealServer()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("demo.sqlite"));
        QString error;
        // Two new items (the first with a picture of its own, the last with
        // none) and exactly seven campaign items.
        QVERIFY2(test::PrepareDemoDatabase(file, {
            QStringLiteral("INSERT INTO stock_pictures (picture_no, caption, jpeg) VALUES (90001, 'kırmızı', X'%1')")
                .arg(QString::fromLatin1(redPng().toHex())),
            QStringLiteral("UPDATE stocks SET is_new = 0"),
            QStringLiteral("UPDATE stocks SET is_new = 1, picture_no = 90001 WHERE stokno = (SELECT MIN(stokno) FROM stocks)"),
            QStringLiteral("UPDATE stocks SET is_new = 1, picture_no = NULL WHERE stokno = (SELECT MAX(stokno) FROM stocks)"),
            QStringLiteral("UPDATE stocks SET campaign = CASE WHEN stokno IN (SELECT stokno FROM stocks"
                           " ORDER BY campaign > 0 DESC, stokno LIMIT 7) THEN MAX(campaign, 1) ELSE 0 END"),
        }, &error), qPrintable(error));

        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        test::DemoSession demo;
        demo.server.setDatabase(file);
        QVERIFY2(demo.start(0, &error), qPrintable(error));
        TForm1 form(demo.options());
        demo.signIn(form);
        const auto own = test::loggedIn(demo.server, demo.machine);
        TServerMethods1Client client(*own);
        auto *campaign = named<PromotedListPage>(&form, "skampanyali");
        QVERIFY(showTab(&form, campaign));
        QCOMPARE(test::tabCaption(&form, "skampanyali"), QStringLiteral("7=Kampanyalı"));
        QCOMPARE(campaign->list().recordCount(), 7);

        auto *newItems = named<PromotedListPage>(&form, "syeniler");
        QVERIFY(showTab(&form, newItems));
        QCOMPARE(test::tabCaption(&form, "syeniler"), QStringLiteral("2=Yeni Stoklar"));
        QVERIFY(dialogs.calls().isEmpty());
        const MemTable &served = newItems->list();
        const int first = qMin(served.value(0, "STOK_STOKNO").toInt(), served.value(1, "STOK_STOKNO").toInt());
        const int last = qMax(served.value(0, "STOK_STOKNO").toInt(), served.value(1, "STOK_STOKNO").toInt());
        const int pictured = viewRowOf(newItems, first), bare = viewRowOf(newItems, last);
        QVERIFY(pictured >= 0 && bare >= 0);
        newItems->grid()->setFocusedRow(-1);
        QVERIFY(cellColours(newItems->grid(), pictured, "RESIMVER").contains(kRed.rgb() & 0xFFFFFF));
        QCOMPARE(cellColours(newItems->grid(), bare, "RESIMVER").size(), 1);

        // A double click on a new item not yet in the basket adds it ...
        int quantity = 2, shownQuantity = 0;
        QString priceCaption;
        dialogs.setModalHook([&](QObject *w) {
            auto *d = qobject_cast<Tstokayarinti *>(w);
            if (!d)
                return 0;
            d->show();
            shownQuantity = d->adet->value();
            priceCaption = d->Label2->text();
            d->adet->setValue(quantity);
            QTest::keyClick(d->adet, Qt::Key_Return);
            return d->result();
        });
        auto basketLines = [&] {
            TServerMethods1Client c(*own);
            const MemTable lines = *c.SepetVer2(form.sbilgi.CARINO);
            QList<QPair<int, double>> out;
            for (int r = 0; r < lines.recordCount(); ++r)
                out.append({lines.value(r, "STOKNO").toInt(), lines.value(r, "MIKTAR").toDouble()});
            return out;
        };
        const auto before = basketLines();
        for (const auto &line : before)
            QVERIFY(line.first != first);
        doubleClick(newItems->grid(), pictured);
        QCOMPARE(shownQuantity, 1);
        auto after = basketLines();
        QCOMPARE(after.size(), before.size() + 1);
        QVERIFY(after.contains(qMakePair(first, 2.0)));

        // ... and a second one opens that basket line (its quantity) and changes it.
        quantity = 5;
        doubleClick(newItems->grid(), pictured);
        QCOMPARE(shownQuantity, 2);
        after = basketLines();
        QCOMPARE(after.size(), before.size() + 1);
        QVERIFY(after.contains(qMakePair(first, 5.0)));
        QCOMPARE(named<BasketPage>(&form, "ssepet")->sepet().recordCount(), after.size());

        // A campaign row opens as one: the campaign price caption.
        QVERIFY(showTab(&form, campaign));
        QList<int> inBasket;
        for (const auto &line : after)
            inBasket.append(line.first);
        int free = -1;
        for (int r = 0; r < campaign->list().recordCount() && free < 0; ++r)
            if (!inBasket.contains(campaign->list().value(r, "STOK_STOKNO").toInt()))
                free = campaign->grid()->model()->viewRowOf(r);
        QVERIFY(free >= 0);
        quantity = 1;
        doubleClick(campaign->grid(), free);
        QCOMPARE(priceCaption, QStringLiteral("Kampanyalı Fiyat:"));
        QCOMPARE(basketLines().size(), before.size() + 2);
        QVERIFY(dialogs.texts().filter(QStringLiteral("Bağlantı")).isEmpty());
    }
};

QTEST_MAIN(PromotedListsTest)
#include "test_app_promotedlists.moc"
