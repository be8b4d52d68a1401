// "Cari Seçimi" in the program against the real ravel-appserver: a
// representative logs in, picks a customer and the main window works for
// it; "Başka Cari Seç" moves the header, the basket and the stock list to
// another customer; "Vazgeç" ends the process from the login and from the
// main window.

#include "demosession.h"
#include "named.h"

#include "fixedworkstation.h"
#include "recordingshell.h"
#include "scripteddialoghost.h"
#include "turkishlocale.h"

#include "app/basketpage.h"
#include "app/tform1.h"
#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "forms/customerselection/tseccari.h"
#include "forms/login/tgirisform.h"
#include "service/servermethods1client.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace ravel;
using namespace ravel::test;

namespace {

// What a Tseccari shown through the dialog seam does.
using Drive = std::function<void(Tseccari &)>;

// Types the login as a user would and lets `drive` work the customer
// selection the login opens.
void routeModals(ScriptedDialogHost &dialogs, const DemoSession &demo, RecordingShell &shell, const Drive &drive)
{
    dialogs.setModalHook([&demo, &shell, drive](QObject *w) {
        if (auto *selection = qobject_cast<Tseccari *>(w)) {
            selection->show();
            drive(*selection);
            return selection->result();
        }
        auto *girisform = qobject_cast<Tgirisform *>(w);
        if (!girisform)
            return 0;
        const auto login = demo.server.login(demo.machine);
        girisform->show();
        girisform->adi->setText(login.user);
        girisform->sifre->setText(login.password);
        QTest::keyClick(girisform->sifre, Qt::Key_Return);
        (void)QTest::qWaitFor([&] {
            return girisform->result() == QDialog::Accepted || shell.terminated() || girisform->Button1->isEnabled();
        }, 20000);
        return girisform->result();
    });
}

// The basket of an account as the server holds it: its SIRANO values.
QList<int> serverBasket(const DemoSession &demo, int carino)
{
    const auto con = demo.connection();
    con->Open();
    TServerMethods1Client client(*con);
    QList<int> lines;
    if (const auto packet = client.SepetVer2(carino))
        for (int r = 0; r < packet->recordCount(); ++r)
            lines << packet->value(r, QStringLiteral("SIRANO")).toInt();
    return lines;
}

QList<int> shownBasket(const TForm1 &form)
{
    const MemTable &sepet = named<BasketPage>(&form, "ssepet")->sepet();
    QList<int> lines;
    for (int r = 0; r < sepet.recordCount(); ++r)
        lines << sepet.value(r, QStringLiteral("SIRANO")).toInt();
    return lines;
}

// Focuses the first row of the list whose CARINO is not `other` and picks it.
void pickAnyBut(Tseccari &w, int other)
{
    DataGrid *g = w.cxGrid1DBTableView1;
    for (int r = 0; r < w.CARILER().recordCount(); ++r) {
        if (w.CARILER().value(r, QStringLiteral("CARINO")).toInt() != other) {
            g->setFocusedRow(r);
            break;
        }
    }
    w.sec->click();
}

struct Picked {
    int carino = 0;
    QString kod, adi;
};

Picked focused(const Tseccari &w)
{
    const int r = w.cxGrid1DBTableView1->focusedRow();
    return {w.CARILER().value(r, QStringLiteral("CARINO")).toInt(), w.CARILER().value(r, QStringLiteral("CARIKOD")).toString(),
            w.CARILER().value(r, QStringLiteral("CARIADI")).toString()};
}

} // namespace

class CustomerSelectionAppTest : public QObject {
    Q_OBJECT

    FixedWorkstation m_ws;   // the registered machine ID for the whole run
    DemoSession m_demo;

private slots:
    void initTestCase()
    {
        RequireTurkishLocale();
        QString error;
        QVERIFY2(m_demo.start(1, &error), qPrintable(error));
    }

    // From the login: the basket list, a few letters of a name, the pick;
    // the started window shows that account and its basket.
    void representativeLogsInAndPicks()
    {
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        Picked picked;
        int basketAccounts = 0;
        QString sepetCaption;
        routeModals(dialogs, m_demo, shell, [&](Tseccari &w) {
            sepetCaption = w.sepettus->text();
            w.sepettus->click();
            basketAccounts = w.CARILER().recordCount();
            QVERIFY(basketAccounts > 0);
            const QString name = w.CARILER().value(0, QStringLiteral("CARIADI")).toString();
            // A few letters of its name find it again.
            w.NEdit1->setText(name.left(5).toLower());
            QTest::keyClick(w.NEdit1, Qt::Key_Return);
            QVERIFY(w.CARILER().recordCount() > 0);
            QCOMPARE(w.cxGrid1DBTableView1->focusedRow(), 0);
            picked = focused(w);
            w.sec->click();
        });
        TForm1 form(m_demo.options());
        TseccariSelection selection;
        form.setCustomerSelection(&selection);
        form.Giris();
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(shell.terminations(), QList<int>{});
        QCOMPARE(sepetCaption, QString::number(basketAccounts));
        QVERIFY(picked.carino > 0);
        QCOMPARE(form.sbilgi.CARINO, picked.carino);
        QCOMPARE(form.sbilgi.carikod, picked.kod);
        QCOMPARE(form.sbilgi.CariAdi, picked.adi);
        QCOMPARE(form.sbilgi.ADI, m_demo.user.ADI);           // the representative stays himself
        QCOMPARE(form.sbilgi.SaticiAdi, m_demo.user.SaticiAdi);

        form.show();
        form.BaslangicYukle();
        QTRY_VERIFY_WITH_TIMEOUT(!form.startupRunning(), 30000);
        QCOMPARE(named<QLabel>(&form, "cariadilbl")->text(), picked.adi);
        auto *basket = named<BasketPage>(&form, "ssepet");
        QSignalSpy loaded(basket, &BasketPage::loaded);
        named<BadgeTabWidget>(&form, "sayfalar")->setCurrentWidget(basket);
        QVERIFY(loaded.wait(20000));
        const QList<int> expected = serverBasket(m_demo, picked.carino);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(shownBasket(form), expected);
    }

    void otherCustomerFromTheMainWindow()
    {
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        TForm1 form(m_demo.options());
        m_demo.signIn(form);
        const int before = form.sbilgi.CARINO;
        auto *tabs = named<BadgeTabWidget>(&form, "sayfalar");
        tabs->setCurrentWidget(named(&form, "ssepet"));
        auto *araedit = named<QLineEdit>(&form, "araedit");
        araedit->setText(QStringLiteral("FREN"));
        Picked picked;
        routeModals(dialogs, m_demo, shell, [&](Tseccari &w) {
            w.sepettus->click();
            pickAnyBut(w, before);
            picked = {form.sbilgi.CARINO, form.sbilgi.carikod, form.sbilgi.CariAdi};
        });
        named<QPushButton>(&form, "BaskaCariSec")->click();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(picked.carino > 0 && picked.carino != before);
        QCOMPARE(named<QLabel>(&form, "cariadilbl")->text(), picked.adi);
        QCOMPARE(named<QLabel>(&form, "kullanicilbl")->text(), m_demo.user.ADI);
        const QList<int> expected = serverBasket(m_demo, picked.carino);
        QVERIFY(!expected.isEmpty());   // picked from the basket list
        QCOMPARE(shownBasket(form), expected);
        QCOMPARE(tabCaption(&form, "sstoklistesi"), QStringLiteral("0=Stok Listesi"));
        QCOMPARE(tabs->currentWidget(), named(&form, "sstoklistesi"));
        QCOMPARE(araedit->selectedText(), QStringLiteral("FREN"));
        QCOMPARE(shell.terminations(), QList<int>{});
    }

    // Closing without a pick keeps the account and still refreshes.
    void closingWithoutAPickKeepsTheAccount()
    {
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        TForm1 form(m_demo.options());
        m_demo.signIn(form);
        const TSonucBilgisi before = form.sbilgi;
        routeModals(dialogs, m_demo, shell, [](Tseccari &w) {
            w.sBitBtn2->click();
            w.reject();
        });
        named<QPushButton>(&form, "BaskaCariSec")->click();
        QCOMPARE(Marshal(form.sbilgi), Marshal(before));
        QCOMPARE(named<QLabel>(&form, "cariadilbl")->text(), before.CariAdi);
        QCOMPARE(tabCaption(&form, "sstoklistesi"), QStringLiteral("0=Stok Listesi"));
        QCOMPARE(shell.terminations(), QList<int>{});
    }

    void cancelEndsTheProcess_data()
    {
        QTest::addColumn<bool>("fromLogin");
        QTest::newRow("from the login") << true;
        QTest::newRow("from Başka Cari Seç") << false;
    }
    void cancelEndsTheProcess()
    {
        QFETCH(bool, fromLogin);
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        QList<int> atCancel;
        routeModals(dialogs, m_demo, shell, [&](Tseccari &w) {
            w.sBitBtn2->click();
            w.cxGrid1DBTableView1->setFocusedRow(0);
            w.vazgec->click();
            atCancel = shell.terminations();   // ended right there, nothing picked
        });
        TForm1 form(m_demo.options());
        TseccariSelection selection;
        form.setCustomerSelection(&selection);
        if (fromLogin) {
            form.Giris();
        } else {
            m_demo.signIn(form);
            named<QPushButton>(&form, "BaskaCariSec")->click();
        }
        QCOMPARE(atCancel, QList<int>{0});
        QVERIFY(!shell.terminations().isEmpty());
        for (int code : shell.terminations())
            QCOMPARE(code, 0);
        QCOMPARE(dialogs.count(), fromLogin ? 2 : 1);   // the windows, no exit question
    }
};

QTEST_MAIN(CustomerSelectionAppTest)
#include "test_app_customerselection.moc"
