// "Sipariş Hareketleri" on the real widgets against the real ravel-appserver:
// the stock list's "Siparişleri Göster" opens it for the focused stock, 0
// lists every stock, the customer type decides "Eldeki" and "Durum", and a
// failed load shows the error dialog and no window.

#include "app/orderhistorywindow.h"
#include "app/stocklistpage.h"
#include "app/tform1.h"

#include "demosession.h"
#include "named.h"

#include "fixedworkstation.h"
#include "scripteddialoghost.h"
#include "turkishlocale.h"

#include "controls/grid/datagrid.h"
#include "controls/namedmenu.h"
#include "forms/orderhistory/ttumsiparisler.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"
#include "utils/formats.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTcpServer>
#include <QtTest>

using namespace ravel;
using test::named;

namespace {

// What the window showed when the modal hook saw it.
struct Shown {
    // Each call of the hook that gets a Ttumsiparisler adds one, so a count of 0 means no window
    // was opened at all.
    int count = 0;
    // Starts at -1 so that a window that never opened can be told from one opened with stock
    // number 0, which lists every stock.
    int stokno = -1;
    QString title;
    MemTable rows;
    // Footer texts as the grid shows them. The count sits under the VERILISTARIHI column and the
    // sums sit under MIKTAR and KALAN.
    QString footerCount, footerMiktar, footerKalan;
    // Shown means visible now; offered means the user may still bring a hidden column back. The
    // tests below expect the two to agree for ELDEKI and DURUM.
    bool eldekiShown = false, eldekiOffered = false, durumShown = false, durumOffered = false;
};

// Answers the modal call by reading the window and closing it with "Kapat".
void recordWindow(ScriptedDialogHost &dialogs, Shown &shown)
{
    // Any other modal object gets 0 and is left alone, so only the order history window is read
    // and closed.
    dialogs.setModalHook([&shown](QObject *w) {
        auto *d = qobject_cast<Ttumsiparisler *>(w);
        if (!d)
            return 0;
        ++shown.count;
        d->show();
        // The lookup runs inside the window, so it finds the window's own grid and not the main
        // form's stock grid of the same name.
        DataGrid *g = named<DataGrid>(d, "cxGrid1DBTableView1");
        shown.stokno = d->stokno;
        shown.title = d->windowTitle();
        shown.rows = d->bakiyesepet;
        shown.footerCount = g->footerText(g->findColumn("VERILISTARIHI"));
        shown.footerMiktar = g->footerText(g->findColumn("MIKTAR"));
        shown.footerKalan = g->footerText(g->findColumn("KALAN"));
        const int eldeki = g->findColumn("ELDEKI"), durum = g->findColumn("DURUM");
        shown.eldekiShown = g->isColumnShown(eldeki);
        shown.eldekiOffered = g->isColumnOffered(eldeki);
        shown.durumShown = g->isColumnShown(durum);
        shown.durumOffered = g->isColumnOffered(durum);
        // "Kapat" is clicked only after every field is copied, because closing ends the window's
        // modal run. The window's own result goes back to the caller.
        named<QPushButton>(d, "Kapat")->click();
        return d->result();
    });
}

// One opening of the window: the dialogs answered by recordWindow() and a
// connection of the demo user, not yet opened.
struct Opening {
    ScriptedDialogHost dialogs;
    Shown shown;
    // Not opened yet: Ttumsiparisler::Ac gets it closed, and the tests check afterwards that it is
    // closed again.
    std::unique_ptr<ServiceConnection> main;

    // The hook is installed in the constructor, so it is in place before any Ac call made through
    // this opening.
    explicit Opening(const test::DemoSession &demo) : main(demo.connection()) { recordWindow(dialogs, shown); }
};

} // namespace

class OrderHistoryTest : public QObject {
    Q_OBJECT

private:
    test::DemoSession m_demo;
    // Refers into m_demo, so it follows whatever the session holds as its user once it has
    // started.
    const TSonucBilgisi &m_me = m_demo.user;
    // The expected rows, read over a separate logged-in connection so that no window code is
    // involved.
    MemTable m_all;   // TumSiparislerVer(own account, 0), read directly

private slots:
    void initTestCase()
    {
        test::RequireTurkishLocale();
        FixedWorkstation ws;
        QString error;
        QVERIFY2(m_demo.start(0, &error), qPrintable(error));
        auto c = test::loggedIn(m_demo.server, m_demo.machine);
        TServerMethods1Client client(*c);
        // Stock number 0 asks for the lines of every stock in the account.
        m_all.copyFromReader(*client.TumSiparislerVer(m_me.CARINO, 0));
        QSet<int> stocks;
        for (int r = 0; r < m_all.recordCount(); ++r)
            stocks.insert(m_all.value(r, "STOK_STOKNO").toInt());
        // With two or more stocks, the one-stock list in the next test is a real subset of the
        // full list and can't pass by matching it.
        QVERIFY2(stocks.size() >= 2, "the demo account has ordered several stocks");
    }

    void stockListEntryOpensTheFocusedStock()
    {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        TForm1 form(m_demo.options());
        OrderHistoryWindow history(form.bagc, form.sbilgi);
        form.setOrderHistory(&history);
        m_demo.signIn(form);
        auto *stockList = named<StockListPage>(&form, "sstoklistesi");
        DataGrid *grid = named<DataGrid>(&form, "cxGrid1DBTableView1");
        // Looks up the entry by its object name in the stock list's pop-up menu.
        QAction *entry = MenuAction(named<QMenu>(&form, "popstok"), "SiparisleriGoster1");
        Shown shown;
        recordWindow(dialogs, shown);

        // No focused row: nothing opens.
        entry->trigger();
        // Nothing is focused yet, so the entry opens no window and the hook is never reached.
        QCOMPARE(shown.count, 0);

        // The last ordered stock, found by its code and focused in the list.
        const int last = m_all.recordCount() - 1;
        const int stock = m_all.value(last, "STOK_STOKNO").toInt();
        QSignalSpy searched(stockList, &StockListPage::searchFinished);
        // A search by barcode can return more than one stock. The loop below picks the row by
        // stock number.
        stockList->Search(m_all.value(last, "BARKOD").toString());
        QVERIFY(searched.wait(20000));
        int row = -1;
        // Keeps the last matching row. If no row matches, row stays -1 and the check below fails.
        for (int r = 0; r < stockList->stok().recordCount(); ++r)
            if (stockList->stok().value(r, "STOK_STOKNO").toInt() == stock)
                row = r;
        QVERIFY(row >= 0);
        grid->setFocusedRow(row);
        entry->trigger();

        QCOMPARE(shown.count, 1);
        QCOMPARE(shown.title, QStringLiteral("Sipariş Hareketleri"));
        QCOMPARE(shown.stokno, stock);
        // Counts the lines of that stock in the full list, adding each comparison as 0 or 1. For
        // example, a stock on 2 of 5 lines gives 2.
        int expected = 0;
        for (int r = 0; r < m_all.recordCount(); ++r)
            expected += m_all.value(r, "STOK_STOKNO").toInt() == stock;
        QCOMPARE(shown.rows.recordCount(), expected);
        for (int r = 0; r < shown.rows.recordCount(); ++r)
            QCOMPARE(shown.rows.value(r, "STOK_STOKNO").toInt(), stock);
    }

    // Stock number 0 lists the lines of every stock, with the count and
    // sums in the footer.
    void zeroListsEveryStock()
    {
        Opening o(m_demo);
        // Opened directly with stock 0, without going through the stock list.
        Ttumsiparisler::Ac(*o.main, m_me, 0, nullptr);
        QCOMPARE(o.shown.count, 1);
        QCOMPARE(o.shown.stokno, 0);
        QCOMPARE(o.shown.rows.recordCount(), m_all.recordCount());
        // Also checks that the lines come in the same order as the direct read.
        for (int r = 0; r < m_all.recordCount(); ++r)
            QCOMPARE(o.shown.rows.value(r, "STOKHAR_NO"), m_all.value(r, "STOKHAR_NO"));
        double miktar = 0, kalan = 0;
        for (int r = 0; r < m_all.recordCount(); ++r) {
            miktar += m_all.value(r, "MIKTAR").toDouble();
            kalan += m_all.value(r, "KALAN").toDouble();
        }
        // The footer under the VERILISTARIHI column holds the row count; MIKTAR and KALAN hold
        // sums in the same number format.
        QCOMPARE(o.shown.footerCount, QString::number(m_all.recordCount()));
        QCOMPARE(o.shown.footerMiktar, FormatFloat(QStringLiteral("#,###,##0.00"), miktar));
        QCOMPARE(o.shown.footerKalan, FormatFloat(QStringLiteral("#,###,##0.00"), kalan));
        QVERIFY(!o.main->Connected());
        // A single dialog call means the window opened and no message was shown alongside it.
        QCOMPARE(o.dialogs.count(), 1);   // the window only, no message
    }

    void customerTypeDecidesEldekiAndDurum_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("eldeki");
        QTest::addColumn<bool>("durum");
        // Kinds 1 and 2 show both columns, 0 shows only DURUM, and 3 shows neither.
        QTest::newRow("dealer") << 0 << false << true;
        QTest::newRow("representative 1") << 1 << true << true;
        QTest::newRow("representative 2") << 2 << true << true;
        QTest::newRow("customer type 3") << 3 << false << false;
    }

    void customerTypeDecidesEldekiAndDurum()
    {
        QFETCH(int, kind);
        QFETCH(bool, eldeki);
        QFETCH(bool, durum);
        Opening o(m_demo);
        // A copy, so that the shared m_me stays unchanged for the other tests. Only MusteriTipi
        // differs, so the same account's lines load.
        TSonucBilgisi bilgi = m_me;
        bilgi.MusteriTipi = kind;
        Ttumsiparisler::Ac(*o.main, bilgi, 0, nullptr);
        QCOMPARE(o.shown.count, 1);
        // Each column is either shown and offered, or hidden and not offered. A column is never
        // hidden yet still offered.
        QCOMPARE(o.shown.eldekiShown, eldeki);
        QCOMPARE(o.shown.eldekiOffered, eldeki);
        QCOMPARE(o.shown.durumShown, durum);
        QCOMPARE(o.shown.durumOffered, durum);
    }

    // A refused account (server error) and a server that is not there (open
    // failure): the error dialog with the message, no window, one attempt.
    void failedLoadShowsTheErrorAndNoWindow_data()
    {
        QTest::addColumn<bool>("serverThere");
        QTest::addColumn<QString>("message");
        QTest::newRow("server error") << true << QStringLiteral("Bu cari hesaba erişim yetkiniz yok.");
        QTest::newRow("open failure") << false << QString();
    }

    void failedLoadShowsTheErrorAndNoWindow()
    {
        QFETCH(bool, serverThere);
        QFETCH(QString, message);
        Opening o(m_demo);
        TSonucBilgisi bilgi = m_me;
        QTcpServer silent;
        if (serverThere) {
            // The next account number, which the server refuses with the message in the data row.
            bilgi.CARINO = m_me.CARINO + 1;
        } else {
            // Listening and then closing yields a local port that was free a moment ago, so the
            // connection attempt is refused.
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            const quint16 port = silent.serverPort();
            silent.close();   // nothing listens there now
            o.main->setPort(port);
            // A short connect timeout keeps the failing open from slowing the test.
            o.main->setConnectTimeoutMs(500);
        }
        Ttumsiparisler::Ac(*o.main, bilgi, 0, nullptr);
        QCOMPARE(o.shown.count, 0);
        // Exactly one dialog call: the error message and nothing else, which also rules out a
        // retry.
        QCOMPARE(o.dialogs.count(), 1);
        QCOMPARE(o.dialogs.last().kind, DialogCall::Message);
        QCOMPARE(o.dialogs.last().msgKind, MsgKind::Error);
        // The open failure's text is not fixed, so for it only a non-empty text is required.
        if (!message.isEmpty())
            QCOMPARE(o.dialogs.last().text, message);
        QVERIFY(!o.dialogs.last().text.isEmpty());
        // No order history window is left behind as a top-level widget.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<Ttumsiparisler *>(w));
    }
};

QTEST_MAIN(OrderHistoryTest)
#include "test_app_orderhistory.moc"
