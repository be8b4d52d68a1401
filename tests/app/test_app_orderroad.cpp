// The road of an order on the real widgets against the real ravel-appserver:
// search with Turkish letters, double click, quantity 3 and Enter, select
// the line, "Gönder", choose delivery, cargo type and firm, "Evet".

#include "app/basketpage.h"
#include "app/stocklistpage.h"
#include "app/tform1.h"

#include "demosession.h"
#include "named.h"

#include "fixedworkstation.h"
#include "scripteddialoghost.h"
#include "turkishlocale.h"

#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "controls/radiogroup.h"
#include "forms/orderconfirm/tonaysip.h"
#include "service/servermethods1client.h"
#include "forms/stockdetail/tstokayarinti.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace ravel;
using test::named;

class OrderRoadTest : public QObject {
    Q_OBJECT

private slots:
    // Run under a dealer's regional settings (LC_ALL=tr_TR.UTF-8).
    void initTestCase() { test::RequireTurkishLocale(); }

    void orderEndToEnd()
    {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        test::DemoSession demo;
        QString error;
        // The page's searchFinished signal is spied on below before Return is pressed.
        QVERIFY2(demo.start(3, &error), qPrintable(error));
        TForm1 form(demo.options());
        demo.signIn(form);
        auto *araedit = named<QLineEdit>(&form, "araedit");
        auto *stockList = named<StockListPage>(&form, "sstoklistesi");
        auto *lblgeneltoplam = named<QLabel>(&form, "lblgeneltoplam");

        // Search: "dİskİ honda cıvıc" typed arrives as "DISKI HONDA CIVIC".
        for (const QChar ch : QString::fromUtf8("dİskİ honda cıvıc"))
            QTest::sendKeyEvent(QTest::Click, araedit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        // The edit upper-cases as the user types, with the dotted İ and the dotless ı both
        // becoming I. For example, "cıvıc" becomes "CIVIC".
        QCOMPARE(araedit->text(), QStringLiteral("DISKI HONDA CIVIC"));
        // The spy is made before Return, so a signal emitted during the key handling is not
        // missed.
        QSignalSpy searched(stockList, &StockListPage::searchFinished);
        QTest::keyClick(araedit, Qt::Key_Return);
        QVERIFY(searched.wait(20000));
        // The search's first signal argument must be true, meaning it succeeded.
        QVERIFY(searched.first().first().toBool());
        const int rows = stockList->stok().recordCount();
        QVERIFY(rows > 0);
        // The tab caption carries the row count before an equals sign.
        QCOMPARE(test::tabCaption(&form, "sstoklistesi"), QStringLiteral("%1=Stok Listesi").arg(rows));

        // Double click the first row; quantity 3 and Enter.
        DataGrid *stockGrid = named<DataGrid>(&form, "cxGrid1DBTableView1");
        QTableView *view = stockGrid->view();
        const QModelIndex cell = view->model()->index(0, stockGrid->findColumn("BARKOD"));
        // The stock number of the record in row 0, the row double-clicked below, kept to check the
        // basket and the server's order.
        const int stokno = stockList->stok().value(stockGrid->view()->model()->index(0, 0).row(), "STOK_STOKNO").toInt();
        QString dialogTitle;
        // The hook is installed before the double click that opens the "Sepete Ekle" dialog.
        dialogs.setModalHook([&](QObject *w) {
            if (auto *d = qobject_cast<Tstokayarinti *>(w)) {
                dialogTitle = d->windowTitle();
                d->show();
                // Types 3 into the quantity field and confirms with Enter. The dialog's result
                // goes back to the caller.
                QTest::keyClicks(d->adet, "3");
                QTest::keyClick(d->adet, Qt::Key_Return);
                return d->result();
            }
            return 0;
        });
        const QPoint at = view->visualRect(cell).center();
        // A single click first focuses the cell, then the double click on the same point opens the
        // dialog.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(dialogTitle, QStringLiteral("Sepete Ekle"));

        // The basket holds the line.
        BasketPage &basket = *named<BasketPage>(&form, "ssepet");
        // The spy is made before switching tabs, because showing the basket page starts its load.
        QSignalSpy loaded(&basket, &BasketPage::loaded);
        named<BadgeTabWidget>(&form, "sayfalar")->setCurrentWidget(&basket);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(basket.sepet().recordCount(), 1);
        QCOMPARE(basket.sepet().value(0, "STOKNO").toInt(), stokno);
        QCOMPARE(basket.sepet().value(0, "MIKTAR").toDouble(), 3.0);
        // One line in the basket gives the caption "1=Sepet".
        QCOMPARE(test::tabCaption(&form, "ssepet"), QStringLiteral("1=Sepet"));

        // Select it through its "Seç" cell (clear all first, whatever the server's mark).
        named<QPushButton>(&form, "SecimleriKaldir")->click();
        // With no line selected, the grand total is zero in the Turkish number format.
        QCOMPARE(lblgeneltoplam->text(), QStringLiteral("0,00"));
        DataGrid *basketGrid = named<DataGrid>(&form, "cxGridDBTableView1");
        const QModelIndex sec = basketGrid->view()->model()->index(0, basketGrid->findColumn("SEC"));
        const QPoint secAt = basketGrid->view()->visualRect(sec).center();
        // A click and then a double click on the "Seç" cell set the line's SEC mark to 1.
        QTest::mouseClick(basketGrid->view()->viewport(), Qt::LeftButton, {}, secAt);
        QTest::mouseDClick(basketGrid->view()->viewport(), Qt::LeftButton, {}, secAt);
        QCOMPARE(basket.sepet().value(0, "SEC").toInt(), 1);
        // The selected line now counts toward the grand total.
        QVERIFY(lblgeneltoplam->text() != QStringLiteral("0,00"));

        // "Gönder": choose the first delivery, the first cargo type, the second firm, "Evet".
        QString summary;
        dialogs.setModalHook([&](QObject *w) {
            auto *d = qobject_cast<TONAYSIP *>(w);
            if (!d)
                return 0;
            d->show();
            summary = d->ozet->text();
            // Picks the first radio button in the delivery box and then the first one in the cargo
            // box.
            QTest::mouseClick(d->teslimbox->findChildren<QRadioButton *>().first(), Qt::LeftButton);
            QTest::mouseClick(d->boxkargo->findChildren<QRadioButton *>().first(), Qt::LeftButton);
            d->kargocombo->setCurrentIndex(2);
            // Types "acil" into the note field before "Evet" confirms.
            QTest::keyClicks(d->aciklamagir, "acil");
            d->evet->click();
            return d->result();
        });
        // Read before "Gönder", because the sent basket empties and its total changes.
        const QString amount = lblgeneltoplam->text();
        named<QPushButton>(&form, "Gonder")->click();
        // The confirmation summary ends with the amount exactly as the total label showed it.
        QVERIFY(summary.endsWith(QStringLiteral("Tutar    : ") + amount));
        QCOMPARE(dialogs.last().text, QStringLiteral("Siparişiniz Gönderildi !"));
        // The sent line is gone from the basket on the client.
        QCOMPARE(basket.sepet().recordCount(), 0);

        // The server holds the order with that line.
        const auto own = test::loggedIn(demo.server, demo.machine);
        ServiceConnection &con = *own;
        TServerMethods1Client client(con);
        const MemTable *orders = client.OncekiSiparisler(form.sbilgi.CARINO);
        QVERIFY(orders && orders->recordCount() > 0);
        bool found = false;
        // Stops at the first order holding a line with that stock and quantity 3.
        for (int r = 0; r < orders->recordCount() && !found; ++r) {
            const int idno = orders->value(r, "IDNO").toInt();
            TServerMethods1Client detailClient(con);
            const MemTable *lines = detailClient.SiparisAyrintisi2(form.sbilgi.CARINO, idno);
            // A null detail is skipped and does not fail the search.
            for (int l = 0; lines && l < lines->recordCount(); ++l)
                if (lines->value(l, "STOKNO").toInt() == stokno && lines->value(l, "MIKTAR").toDouble() == 3.0)
                    found = true;
        }
        QVERIFY(found);
        TServerMethods1Client basketClient(con);
        // The server's basket for the account is empty too.
        QCOMPARE(basketClient.SepetVer2(form.sbilgi.CARINO)->recordCount(), 0);
    }
};

QTEST_MAIN(OrderRoadTest)
#include "test_app_orderroad.moc"
