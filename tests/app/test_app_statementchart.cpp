// The statement chart: the running balance and the overdue amounts by age
// worked out on fixture statements as tables of cases (the age boundaries,
// paid debits, rows after today, the rows a filter leaves), and the panel
// on the real "Cari Ekstre" tab against the fake server: hidden at first,
// shown and hidden by "Grafik", following the grid's header filter; and the
// demo account's chart on the real ravel-appserver against its own overdue
// warning.

#include "app/statementchart.h"
#include "app/statementchartdata.h"
#include "app/statementpage.h"

#include "demosession.h"
#include "fakemainwindow.h"
#include "memtables.h"
#include "named.h"

#include "temporaryhome.h"
#include "turkishlocale.h"

#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "controls/grid/filterpopup.h"
#include "controls/grid/gridheader.h"
#include "service/servermethods1client.h"
#include "utils/formats.h"

#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <numeric>

using namespace ravel;
using test::FakeServer;
using test::named;
using Answer = FakeServer::Answer;

namespace {

const QDate kToday(2024, 6, 30);

// One statement row: its date and due day as days before today (negative:
// after today; kNoDue: the cell is empty), and its amounts.
constexpr int kNoDue = 1 << 20;
struct Row {
    int age;
    int dueAge;
    double borc, alacak;
};
using Rows = QList<Row>;
using Buckets = QList<double>;

MemTable statement(const Rows &rows)
{
    MemTable t;
    t.addField("TARIH", FieldType::Date);
    t.addField("BORC", FieldType::Float);
    t.addField("ALACAK", FieldType::Float);
    t.addField("VADETARIHI", FieldType::Date);
    for (const Row &r : rows)
        t.appendRow({kToday.addDays(-r.age), r.borc, r.alacak,
                     r.dueAge == kNoDue ? QVariant() : QVariant(kToday.addDays(-r.dueAge))});
    t.open();
    return t;
}

QList<int> allRows(int count)
{
    QList<int> rows;
    for (int r = 0; r < count; ++r)
        rows.append(r);
    return rows;
}

Buckets bucketsOf(const StatementChartData &d)
{
    return Buckets(d.overdue.begin(), d.overdue.end());
}

// The statement the fake server sends: dates relative to the real today,
// since the page ages against it.
std::shared_ptr<MemTable> servedStatement()
{
    const QDate today = QDate::currentDate();
    auto row = [&](int age, const char *kind, double borc, double alacak, int dueAge) {
        return MemTable::Row{53, today.addDays(-age), QString::fromUtf8(kind), QStringLiteral("E"), borc, alacak,
                             "TL", 0.0, " ", 1, "", today.addDays(-dueAge)};
    };
    return test::memTable({{"CARINO", FieldType::Integer}, {"TARIH", FieldType::Date}, {"TURADI", FieldType::String},
                           {"EVRAK", FieldType::String}, {"BORC", FieldType::Float}, {"ALACAK", FieldType::Float},
                           {"KUR", FieldType::String}, {"BAKIYE", FieldType::Float}, {"D", FieldType::String},
                           {"IDNO", FieldType::Integer}, {"ACIKLAMA", FieldType::String},
                           {"VADETARIHI", FieldType::Date}},
                          {row(120, "Satış Faturası", 1500, 0, 100), row(70, "Satış Faturası", 2234.5, 0, 40),
                           row(50, "Tahsilat", 0, 1000, 50), row(10, "Satış Faturası", 300, 0, -20)});
}

} // namespace

class StatementChartTest : public QObject {
    Q_OBJECT

    test::TemporaryHome m_home;

private slots:
    void initTestCase()
    {
        test::RequireTurkishLocale();
        QVERIFY(m_home.install());
    }

    void overdueByAge_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QList<int>>("shown");   // empty: every row
        QTest::addColumn<Buckets>("buckets");
        QTest::addColumn<double>("balance");

        // Each debit on its own, due as many days before today as it is old.
        const Rows ages{{0, 0, 1, 0},   {1, 1, 2, 0},    {30, 30, 4, 0},   {31, 31, 8, 0},
                        {60, 60, 16, 0}, {61, 61, 32, 0}, {90, 90, 64, 0}, {91, 91, 128, 0}};
        QTest::newRow("boundaries 30/31, 60/61, 90/91; due today is not late")
            << ages << QList<int>{} << Buckets{6, 24, 96, 128} << 255.0;
        QTest::newRow("the due day, not the document day, ages")
            << Rows{{100, 20, 10, 0}, {45, -5, 20, 0}} << QList<int>{} << Buckets{10, 0, 0, 0} << 30.0;
        QTest::newRow("without a due day a row falls due on its date")
            << Rows{{40, kNoDue, 10, 0}} << QList<int>{} << Buckets{0, 10, 0, 0} << 10.0;
        QTest::newRow("credits pay the oldest debits first")
            << Rows{{95, 95, 100, 0}, {40, 40, 50, 0}, {10, 10, 25, 0}, {5, 5, 0, 120}} << QList<int>{}
            << Buckets{25, 30, 0, 0} << 55.0;
        QTest::newRow("a paid statement has nothing overdue")
            << Rows{{95, 95, 100, 0}, {40, 40, 50, 0}, {3, 3, 0, 150}} << QList<int>{} << Buckets{0, 0, 0, 0}
            << 0.0;
        QTest::newRow("a credit balance has nothing overdue")
            << Rows{{95, 95, 100, 0}, {3, 3, 0, 400}} << QList<int>{} << Buckets{0, 0, 0, 0} << -300.0;
        QTest::newRow("a payment dated after today pays nothing yet")
            << Rows{{95, 95, 100, 0}, {-2, -2, 0, 100}} << QList<int>{} << Buckets{0, 0, 0, 100} << 0.0;
        QTest::newRow("cents of rounding noise are not overdue")
            << Rows{{50, 50, 0.1, 0}, {50, 50, 0.2, 0}, {1, 1, 0, 0.3}} << QList<int>{} << Buckets{0, 0, 0, 0}
            << 0.1 + 0.2 - 0.3;

        // The rows a filter leaves: without the payment the old debit is open.
        const Rows paid{{95, 95, 100, 0}, {40, 40, 50, 0}, {5, 5, 0, 120}};
        QTest::newRow("filter: every row") << paid << QList<int>{0, 1, 2} << Buckets{0, 30, 0, 0} << 30.0;
        QTest::newRow("filter: the payment hidden") << paid << QList<int>{0, 1} << Buckets{0, 50, 0, 100} << 150.0;
        QTest::newRow("filter: the old debit hidden") << paid << QList<int>{1, 2} << Buckets{0, 0, 0, 0} << 30.0;
        QTest::newRow("filter: nothing left") << paid << QList<int>{-1, 3} << Buckets{0, 0, 0, 0} << 0.0;
    }
    void overdueByAge()
    {
        QFETCH(Rows, rows);
        QFETCH(QList<int>, shown);
        QFETCH(Buckets, buckets);
        QFETCH(double, balance);
        const MemTable t = statement(rows);
        const StatementChartData d = StatementChartFigures(t, shown.isEmpty() ? allRows(t.recordCount()) : shown, kToday);
        QCOMPARE(bucketsOf(d), buckets);
        QCOMPARE(d.overdueTotal, std::accumulate(buckets.begin(), buckets.end(), 0.0));
        QCOMPARE(d.lastBalance, balance);
    }

    void balanceOverTime()
    {
        // Two rows on one day give one point; a row without a date moves the
        // balance but has no point; the shown rows pick the points, the
        // balance on them is the account's all the same.
        MemTable t = statement({{10, 10, 100, 0}, {10, 10, 0, 30}, {8, 8, 50, 0}, {2, 2, 0, 200}});
        t.setValue(2, t.fieldIndex("TARIH"), QVariant());
        auto points = [](const StatementChartData &d) {
            QList<std::pair<QDate, double>> out;
            for (const BalancePoint &p : d.balance)
                out.append({p.date, p.balance});
            return out;
        };
        using Points = QList<std::pair<QDate, double>>;
        QCOMPARE(points(StatementChartFigures(t, {0, 1, 2, 3}, kToday)),
                 (Points{{kToday.addDays(-10), 70.0}, {kToday.addDays(-2), -80.0}}));
        QCOMPARE(points(StatementChartFigures(t, {0, 3}, kToday)),
                 (Points{{kToday.addDays(-10), 100.0}, {kToday.addDays(-2), -80.0}}));
        QVERIFY(StatementChartFigures(t, {}, kToday).balance.isEmpty());

        // A table without the amount columns gives nothing.
        MemTable bare;
        bare.addField("TARIH", FieldType::Date);
        bare.appendRow({kToday});
        const StatementChartData none = StatementChartFigures(bare, {0}, kToday);
        QVERIFY(none.balance.isEmpty());
        QCOMPARE(none.overdueTotal, 0.0);
    }

    void panelOnTheStatementTab()
    {
        test::FakeMainWindow f;
        auto *page = named<StatementPage>(f.form.get(), "sccariekstre");
        auto *grid = named<DataGrid>(f.form.get(), "EKSTRE");
        f.server.script("CariEkstreVer", {Answer::reply(WireValue::reader(servedStatement()))});
        QSignalSpy loaded(page, &StatementPage::loaded);
        named<BadgeTabWidget>(f.form.get(), "sayfalar")->setCurrentWidget(page);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(grid->rowCount(), 4);

        // What a user sees first is the statement alone.
        auto *button = named<QPushButton>(page, "btngrafik");
        auto *panel = named<StatementChart>(page, "grafikpanel");
        QCOMPARE(button->text(), QStringLiteral("Grafik"));
        QVERIFY(button->isCheckable());
        QVERIFY(button->isVisible());
        QVERIFY(!button->isChecked());
        QVERIFY(!panel->isVisible());
        page->layout()->activate();
        const int fullHeight = grid->height();

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(panel->isVisible());
        page->layout()->activate();
        QVERIFY(grid->height() < fullHeight);
        // 1500 due 100 days ago and 2234.50 due 40 days ago, 1000 paid off
        // the oldest; 300 not due yet.
        auto *bakiye = named<QLabel>(panel, "lblbakiye");
        auto *gecikme = named<QLabel>(panel, "lblgecikme");
        QCOMPARE(bakiye->text(), QStringLiteral("Bakiye: 3.034,50"));
        QCOMPARE(gecikme->text(), QStringLiteral("Vadesi Geçen Toplam: 2.734,50"));
        QCOMPARE(bucketsOf(panel->figures()), (Buckets{0, 2234.5, 0, 500}));
        QCOMPARE(panel->figures().balance.size(), 4);

        // A header filter that leaves the invoices: the payment pays nothing,
        // and the balance is still the account's, as in the grid's column.
        const int turadi = grid->findColumn("TURADI");
        QTest::mouseClick(grid->header()->viewport(), Qt::LeftButton, {},
                          grid->header()->filterButtonRect(turadi).center());
        FilterPopup *popup = grid->filterPopup();
        QVERIFY(popup);
        QListWidget *list = popup->list();
        const QList<QListWidgetItem *> invoices = list->findItems(QStringLiteral("Satış Faturası"), Qt::MatchExactly);
        QCOMPARE(invoices.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(invoices.first()).center());
        popup->close();
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(bakiye->text(), QStringLiteral("Bakiye: 3.034,50"));
        QCOMPARE(panel->figures().balance.size(), 3);
        QCOMPARE(gecikme->text(), QStringLiteral("Vadesi Geçen Toplam: 3.734,50"));
        QCOMPARE(bucketsOf(panel->figures()), (Buckets{0, 2234.5, 0, 1500}));

        // Hidden again, it lets the grid have the page; a filter changed
        // meanwhile is there when it comes back.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        page->layout()->activate();
        QCOMPARE(grid->height(), fullHeight);
        grid->clearFilter();
        QCOMPARE(gecikme->text(), QStringLiteral("Vadesi Geçen Toplam: 3.734,50"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(gecikme->text(), QStringLiteral("Vadesi Geçen Toplam: 2.734,50"));
        QVERIFY(f.dialogs.calls().isEmpty());
    }

    void demoAccountAgreesWithTheOverdueWarning()
    {
        // The server's overdue warning ages the same account on its own; the
        // chart of the whole statement must come to its amount (none when it
        // warns of nothing) and put the oldest debit in the range of its days.
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        test::DemoSession demo;
        QString error;
        QVERIFY2(demo.start(0, &error, {"--stocks", "2000"}), qPrintable(error));
        TForm1 form(demo.options());
        demo.signIn(form);
        auto *page = named<StatementPage>(&form, "sccariekstre");
        QSignalSpy loaded(page, &StatementPage::loaded);
        named<BadgeTabWidget>(&form, "sayfalar")->setCurrentWidget(page);
        QVERIFY(loaded.wait(20000));
        QVERIFY(page->ekstre().recordCount() > 0);
        QTest::mouseClick(named<QPushButton>(page, "btngrafik"), Qt::LeftButton);
        const StatementChartData &d = named<StatementChart>(page, "grafikpanel")->figures();

        const auto own = test::loggedIn(demo.server, demo.machine);
        const QString warning = TServerMethods1Client(*own).CariVadeGunGecmismiBul(form.sbilgi.CARINO);
        if (warning.isEmpty()) {
            // Nothing past due on the server's books: nor on the chart.
            QCOMPARE(d.overdueTotal, 0.0);
            for (double amount : d.overdue)
                QCOMPARE(amount, 0.0);
        } else {
            const QRegularExpression pattern(
                QStringLiteral("^Vadesi geçmiş bakiyeniz: (.+) TL \\(en eski (\\d+) gün gecikmiş\\)$"));
            const QRegularExpressionMatch m = pattern.match(warning);
            QVERIFY2(m.hasMatch(), qPrintable(warning));
            QCOMPARE(FormatFloat(QStringLiteral("#,###,##0.00"), d.overdueTotal), m.captured(1));
            const int oldest = m.captured(2).toInt();
            std::size_t range = 0;
            while (range + 1 < d.overdue.size() && oldest > kOverdueBuckets[range].lastDay)
                ++range;
            QVERIFY(d.overdue[range] > 0);
            for (std::size_t later = range + 1; later < d.overdue.size(); ++later)
                QCOMPARE(d.overdue[later], 0.0);
        }
        QCOMPARE(d.balance.last().balance, page->ekstre().value(page->ekstre().recordCount() - 1, "BAKIYE").toDouble());
        QVERIFY(dialogs.calls().isEmpty());
    }
};

QTEST_MAIN(StatementChartTest)
#include "test_app_statementchart.moc"
