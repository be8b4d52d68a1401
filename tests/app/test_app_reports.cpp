// "Raporlar" from the main window's general menu for a representative of
// the real ravel-appserver: the report window opens maximized on a
// connection of its own and "Göster" shows the demo orders as one
// collapsed group per seller with its sum and count.

#include "app/tform1.h"

#include "appserverprocess.h"
#include "fixedworkstation.h"
#include "named.h"
#include "scripteddialoghost.h"

#include "controls/grid/datagrid.h"
#include "controls/grid/memtablemodel.h"
#include "forms/reports/traporform.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"

#include <QAction>
#include <QDateEdit>
#include <QPushButton>
#include <QSet>
#include <QtTest>

using namespace ravel;
using test::named;

class AppReportsTest : public QObject {
    Q_OBJECT

    test::AppServerProcess m_server;

private slots:
    // Registers WS-REP1 and WS-REP2, which the data rows call kind 1 and kind 2, so one server
    // serves both rows.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start({"--register-machine", "WS-REP1:1", "--register-machine", "WS-REP2:2"}, &error),
                 qPrintable(error));
    }

    void raporlarShowsTheOrdersBySeller_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::newRow("kind 1") << "WS-REP1";
        QTest::newRow("kind 2") << "WS-REP2";
    }
    void raporlarShowsTheOrdersBySeller()
    {
        QFETCH(QString, machine);
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        TForm1 form(ClientOptions{});
        // Points the form's own connection at the server as the given machine.
        m_server.configure(form.bagc, machine);
        {
            ServiceCall call(form.bagc, ServiceCall::Same);
            const TSonucBilgisi *r = call.client().BuyukGetir(machine);
            QVERIFY(r);
            // The representative's record comes from BuyukGetir for this machine; its CARINO is
            // what the report window must carry.
            form.sbilgi = *r;
        }
        // The fetched customer type decides which menu items show; Raporlar must be visible for
        // both kinds.
        form.ApplyUserKind(form.sbilgi.MusteriTipi);
        auto *raporlar = named<QAction>(&form, "Raporlar1");
        QVERIFY(raporlar->isVisible());

        bool shown = false;
        QSet<QString> sellers;
        QList<int> groupCounts;
        int rows = 0;
        dialogs.setModalHook([&](QObject *w) {
            auto *r = qobject_cast<Traporform *>(w);
            if (!r)
                return 0;
            shown = true;
            // QVERIFY and QCOMPARE return from the enclosing function on failure, so they sit in a
            // void lambda called at once, which leaves the hook free to return its int.
            [&] {
                QVERIFY(r->windowState() & Qt::WindowMaximized);
                QCOMPARE(r->windowTitle(), QStringLiteral("Raporlar"));
                QCOMPARE(r->bilgi.CARINO, form.sbilgi.CARINO);
                QVERIFY(r->bagim && r->bagim.get() != &form.bagc);
                // The dates run from 2000 to a year ahead so every demo order falls inside the
                // range.
                r->DateTimePicker1->setDate(QDate(2000, 1, 1));
                r->DateTimePicker2->setDate(QDate::currentDate().addYears(1));
                r->Button1->click();
                // After Göster the report's own connection is closed again.
                QVERIFY(!r->bagim->Connected());
                rows = r->siparis.recordCount();
                for (int i = 0; i < rows; ++i)
                    sellers.insert(r->siparis.value(i, QStringLiteral("SATICIADI")).toString());
                DataGrid &g = *r->cxGrid1DBTableView1;
                MemTableModel *m = g.model();
                for (int v = 0; v < m->rowCount(); ++v) {
                    // Collapsed: group rows and their footers only.
                    QVERIFY(m->rowKind(v) != MemTableModel::RowKind::Data);
                    if (m->rowKind(v) == MemTableModel::RowKind::GroupFooter) {
                        QVERIFY(!m->index(v, g.findColumn("TUTAR")).data().toString().isEmpty());
                        // The footer's TARIH cell holds the number of orders in its group.
                        groupCounts << m->index(v, g.findColumn("TARIH")).data().toString().toInt();
                    }
                }
            }();
            return 0;
        });
        raporlar->trigger();
        QVERIFY(shown);
        // Only the report window itself may have been shown; any message box fails the test and
        // prints its text.
        for (const DialogCall &c : dialogs.calls())   // no message besides the window itself
            QVERIFY2(c.kind == DialogCall::Modal, qPrintable(c.text));
        QVERIFY2(rows > 0, "the demo representative has received orders");
        // One footer per seller, so the number of footers must equal the number of distinct
        // SATICIADI values.
        QCOMPARE(groupCounts.size(), sellers.size());
        int counted = 0;
        for (int c : std::as_const(groupCounts))
            counted += c;
        // The group counts must add up to the number of orders loaded.
        QCOMPARE(counted, rows);
    }
};

QTEST_MAIN(AppReportsTest)
#include "test_app_reports.moc"
