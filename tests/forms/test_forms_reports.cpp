// The report documents and the report window on their real widgets: the
// three document commands' arguments and file names, the date dialog, a
// cancelled dialog and the row condition against the fake server; the
// window's groups, sums and counts, a result without a field and an
// unreachable server against the fake server; the documents and the orders
// received of the demo data against the real ravel-appserver.

#include "appserverprocess.h"
#include "fakeserver.h"
#include "recordingshell.h"
#include "scripteddialoghost.h"
#include "temporaryhome.h"

#include "controls/grid/datagrid.h"
#include "controls/grid/memtablemodel.h"
#include "forms/reports/reportcommands.h"
#include "forms/reports/traporform.h"
#include "forms/reports/ttarihsec.h"
#include "service/servermethods1client.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "service/transferrecords.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QtTest>

#include <functional>

using namespace ravel;
using test::FakeServer;
using Answer = FakeServer::Answer;

namespace {

// The three document commands, which share the date dialog and the report download.
enum class Command { Ozet, AlisSatis, Toplu };

// Dispatches to the command. CariTopluAlacakVadeleri takes neither the row's customer nor the
// seller's name, so both are ignored for Toplu.
bool Run(Command c, ServiceConnection &con, const TSonucBilgisi &record, int carino, const QString &saticisi)
{
    switch (c) {
    case Command::Ozet: return CariOzetiGoster(con, record, carino, saticisi, nullptr);
    case Command::AlisSatis: return CariAlisSatisTablosu(con, record, carino, saticisi, nullptr);
    case Command::Toplu: return CariTopluAlacakVadeleri(con, record, nullptr);
    }
    return false;
}

// Answers the date dialog with these days (the second only when shown) and
// remembers whether the second picker was hidden.
struct DatePick {
    QDate first, second;
    // When false, the hook returns Rejected without clicking, like a cancelled dialog.
    bool accept = true;
    bool secondHidden = false;
    // Counts only date dialogs; any other modal object gets 0 and is not counted.
    int shown = 0;

    std::function<int(QObject *)> hook()
    {
        return [this](QObject *w) {
            auto *d = qobject_cast<Ttarihsec *>(w);
            if (!d)
                return 0;
            ++shown;
            // Both the second label and its picker have to be hidden to count as the single-date
            // form.
            secondHidden = d->Label2->isHidden() && d->DateTimePicker2->isHidden();
            d->DateTimePicker1->setDate(first);
            // The second date is set even when hidden; in single-date form tarih2 returns the
            // first picker's date (see dateDialog).
            d->DateTimePicker2->setDate(second);
            if (!accept)
                return int(QDialog::Rejected);
            // The dialog's result after clicking "Seç" is returned, as a modal exec would return
            // it.
            d->Button1->click();
            return d->result();
        };
    }
};

// The path in the user's documents folder where the commands store rapor<n>.pdf.
QString documentPath(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') + name;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, so a missing file fails the comparison instead of
// stopping the test.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds an opened orders table that fills only CARIADI, TARIH, SATICIADI and TUTAR. Passing
// withTutar = false drops the TUTAR field, giving a result the window must refuse.
std::shared_ptr<MemTable> orders(const QList<std::tuple<const char *, double>> &rows, bool withTutar = true)
{
    auto t = std::make_shared<MemTable>();
    // A different order from the window's own: fields are found by name.
    const QList<std::pair<const char *, FieldType>> fields{
        {"CARIADI", FieldType::String}, {"TARIH", FieldType::Date}, {"SATICIADI", FieldType::String},
        {"IDNO", FieldType::Float}, {"VERGI", FieldType::Float}, {"NETTUTAR", FieldType::Float},
        {"TUTAR", FieldType::Float}, {"CARINO", FieldType::Integer}, {"KUR", FieldType::String},
        {"KURTL", FieldType::Float}, {"VERENIDNO", FieldType::Integer}, {"KARGO", FieldType::String},
        {"TESLIM", FieldType::String}, {"VEREN", FieldType::String}, {"CARIKOD", FieldType::String},
        {"DURUM", FieldType::String}, {"KARGOADI", FieldType::String}};
    for (const auto &[name, type] : fields)
        if (withTutar || QByteArray(name) != "TUTAR")
            t->addField(QString::fromLatin1(name), type);
    int n = 0;
    for (const auto &[seller, tutar] : rows) {
        MemTable::Row r(t->fieldCount());
        r[t->fieldIndex("CARIADI")] = QStringLiteral("CARI %1").arg(n);
        // n is incremented after CARIADI uses it, so row 0 is "CARI 0" dated 2024-05-01, row 1 is
        // "CARI 1" dated 2024-05-02, and so on.
        r[t->fieldIndex("TARIH")] = QDate(2024, 5, 1).addDays(n++);
        r[t->fieldIndex("SATICIADI")] = QString::fromUtf8(seller);
        if (withTutar)
            r[t->fieldIndex("TUTAR")] = tutar;
        t->appendRow(r);
    }
    t->open();
    return t;
}

// Group header rows of the grid's model with their footers' texts.
struct GroupRow {
    // The group header's text, then the sum under TUTAR and the count under TARIH from the group's
    // footer row.
    QString text, sum, count;
};
// Walks the model rows as shown. A header starts a new entry, a footer fills the latest entry, and
// a footer before any header is skipped. Collapsed groups therefore appear as header and footer
// only.
QList<GroupRow> groups(DataGrid &g)
{
    MemTableModel *m = g.model();
    QList<GroupRow> out;
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->rowKind(r) == MemTableModel::RowKind::GroupHeader)
            out.append({m->index(r, 0).data(MemTableModel::GroupTextRole).toString(), {}, {}});
        else if (m->rowKind(r) == MemTableModel::RowKind::GroupFooter && !out.isEmpty()) {
            out.last().sum = m->index(r, g.findColumn("TUTAR")).data().toString();
            out.last().count = m->index(r, g.findColumn("TARIH")).data().toString();
        }
    }
    return out;
}

} // namespace

class ReportsTest : public QObject {
    Q_OBJECT

    test::TemporaryHome m_home;
    // One real application server, started once and shared by the realServer cases.
    test::AppServerProcess m_real;

private slots:
    void initTestCase()
    {
        // The temporary home is installed before the server starts.
        QVERIFY(m_home.install());
        QString error;
        // Registers two machines; the row names of realServerDocuments pair WS-REP1 with kind 1
        // and WS-REP2 with kind 2.
        QVERIFY2(m_real.start({QStringLiteral("--register-machine"), QStringLiteral("WS-REP1:1"),
                               QStringLiteral("--register-machine"), QStringLiteral("WS-REP2:2")}, &error),
                 qPrintable(error));
    }

    // Both pickers start at today. tarih2 returns the second date until useSingleDate, then the
    // first.
    void dateDialog()
    {
        Ttarihsec d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Tarih Seç"));
        QCOMPARE(d.Label1->text(), QStringLiteral("Tarih 1:"));
        QCOMPARE(d.Button1->text(), QStringLiteral("Seç"));
        QCOMPARE(d.DateTimePicker1->date(), QDate::currentDate());
        QCOMPARE(d.DateTimePicker2->date(), QDate::currentDate());
        d.DateTimePicker1->setDate(QDate(2024, 3, 5));
        d.DateTimePicker2->setDate(QDate(2024, 3, 9));
        QCOMPARE(d.tarih2(), QDate(2024, 3, 9));
        d.useSingleDate();
        QVERIFY(d.Label2->isHidden() && d.DateTimePicker2->isHidden());
        QCOMPARE(d.tarih2(), QDate(2024, 3, 5));
        // DayNumber counts days from 1899-12-30: 2024-01-01 is 45292, and adding 31 + 29 + 4 days
        // gives 45356 for 2024-03-05.
        QCOMPARE(DayNumber(QDate(2024, 3, 5)), 45356.0);
        QCOMPARE(DayNumber(QDate(1899, 12, 30)), 0.0);
    }

    // kind is the record's MusteriTipi. The file is rapor<raporno + carino>.pdf: 6 + 125 = 131, 7
    // + 40 = 47, 6 + 0 = 6.
    void documentCommands_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rowCarino");
        QTest::addColumn<int>("raporno");
        QTest::addColumn<int>("carino");
        QTest::addColumn<QString>("saticiadi");
        QTest::addColumn<bool>("twoDates");
        QTest::addColumn<QString>("file");
        const QString satici = QStringLiteral("AHMET YILMAZ");
        QTest::newRow("Cari Özeti, customer 125") << Command::Ozet << 2 << 125 << 6 << 125 << satici << false << "rapor131.pdf";
        // Alış Satış sends the record's own CARINO 40, not the row's 125, and asks for two dates.
        QTest::newRow("Alış Satış: the account acted for") << Command::AlisSatis << 2 << 125 << 7 << 40 << satici << true << "rapor47.pdf";
        // For Toplu, kind 1 sends the record's ADI as the seller and kinds 2 and 3 send ".",
        // whatever seller the caller passes.
        QTest::newRow("Toplu Alacak, kind 1: own name") << Command::Toplu << 1 << 0 << 6 << 0 << "TEMSİLCİ BİR" << false << "rapor6.pdf";
        QTest::newRow("Toplu Alacak, kind 2: dot") << Command::Toplu << 2 << 0 << 6 << 0 << "." << false << "rapor6.pdf";
        QTest::newRow("Toplu Alacak, kind 3: dot") << Command::Toplu << 3 << 0 << 6 << 0 << "." << false << "rapor6.pdf";
    }
    void documentCommands()
    {
        QFETCH(Command, command);
        QFETCH(int, kind);
        QFETCH(int, rowCarino);
        QFETCH(int, raporno);
        QFETCH(int, carino);
        QFETCH(QString, saticiadi);
        QFETCH(bool, twoDates);
        QFETCH(QString, file);
        RecordingShell shell;
        ScriptedDialogHost dialogs;
        // 2024-03-05 and 2024-03-09, which are day numbers 45356 and 45360.
        DatePick pick{QDate(2024, 3, 5), QDate(2024, 3, 9)};
        dialogs.setModalHook(pick.hook());
        FakeServer server;
        // A 3000-byte body starting with a PDF header, streamed with a declared length equal to
        // its size.
        const QByteArray pdf = QByteArray("%PDF-1.4\n").leftJustified(3000, 'x');
        server.script("RaporGetir", {Answer::stream(pdf, pdf.size())});
        const QString path = documentPath(file);
        // Any earlier file is removed, so reading it later proves this run wrote it.
        QFile::remove(path);

        TSonucBilgisi record;
        // Sirano travels as the idno parameter.
        record.Sirano = 812;
        record.CARINO = 40;
        record.MusteriTipi = kind;
        record.ADI = QStringLiteral("TEMSİLCİ BİR");
        ServiceConnection con;
        server.configure(con);
        QVERIFY(Run(command, con, record, rowCarino, QStringLiteral("AHMET YILMAZ")));

        QCOMPARE(pick.shown, 1);
        QCOMPARE(pick.secondHidden, !twoDates);
        const auto requests = server.requestsFor("RaporGetir");
        QCOMPARE(requests.size(), 1);
        const QList<WireValue> &p = requests.first().params;
        QCOMPARE(p.at(0).scalar.toInt(), raporno);   // raporno
        QCOMPARE(p.at(1).scalar.toInt(), raporno);   // bolum
        QCOMPARE(p.at(2).scalar.toInt(), 812);       // idno
        QCOMPARE(p.at(3).scalar.toInt(), carino);
        QCOMPARE(p.at(4).scalar.toString(), saticiadi);
        QCOMPARE(p.at(5).scalar.toDouble(), 45356.0);
        // With a single date, the first day is sent twice.
        QCOMPARE(p.at(6).scalar.toDouble(), twoDates ? 45360.0 : 45356.0);
        // The saved file has to hold exactly the streamed bytes, and it is the only document
        // opened.
        QCOMPARE(readFile(path), pdf);
        QCOMPARE(shell.openedDocuments(), QStringList{path});
        QVERIFY(!con.Connected());
    }

    // A cancelled dialog, a row without a customer and a failed fetch: no
    // document opens; only the fetch removes an older file.
    void nothingFetched_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<int>("rowCarino");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("dialogShown");
        QTest::addColumn<bool>("asked");
        // A cancel stops after the dialog and before any request.
        QTest::newRow("Cari Özeti cancelled") << Command::Ozet << 125 << false << true << false;
        QTest::newRow("Alış Satış cancelled") << Command::AlisSatis << 125 << false << true << false;
        QTest::newRow("Toplu Alacak cancelled") << Command::Toplu << 0 << false << true << false;
        // A customer of 0 or −1 stops before the date dialog is shown.
        QTest::newRow("Cari Özeti without a row") << Command::Ozet << 0 << true << false << false;
        QTest::newRow("Alış Satış on customer -1") << Command::AlisSatis << -1 << true << false << false;
        // The body is shorter than the declared 5000 bytes, so the fetch fails after it was asked
        // for.
        QTest::newRow("Cari Özeti, length mismatch") << Command::Ozet << 125 << true << true << true;
    }
    void nothingFetched()
    {
        QFETCH(Command, command);
        QFETCH(int, rowCarino);
        QFETCH(bool, accept);
        QFETCH(bool, dialogShown);
        QFETCH(bool, asked);
        RecordingShell shell;
        ScriptedDialogHost dialogs;
        DatePick pick{QDate(2024, 3, 5), QDate(2024, 3, 9), accept};
        dialogs.setModalHook(pick.hook());
        FakeServer server;
        server.script("RaporGetir", {Answer::stream("%PDF short", 5000)});
        TSonucBilgisi record;
        record.CARINO = 40;
        // The file name each command would use: Alış Satış 7 + the record's 40, Toplu 6, and Cari
        // Özeti 6 + 125.
        const int sum = (command == Command::AlisSatis ? 7 + 40 : command == Command::Toplu ? 6 : 6 + 125);
        const QString path = documentPath(QStringLiteral("rapor%1.pdf").arg(sum));
        // The older file shows whether the command touched the path; it must survive unless a
        // fetch was made.
        writeFile(path, "older report");

        ServiceConnection con;
        server.configure(con);
        // Every case ends with the command reporting failure.
        QVERIFY(!Run(command, con, record, rowCarino, QStringLiteral("X")));
        QCOMPARE(pick.shown, dialogShown ? 1 : 0);
        QCOMPARE(server.requestsFor("RaporGetir").size(), asked ? 1 : 0);
        QCOMPARE(QFile::exists(path), !asked);
        if (!asked)
            QCOMPARE(readFile(path), QByteArray("older report"));
        QVERIFY(shell.openedDocuments().isEmpty());
        for (const DialogCall &c : dialogs.calls())   // no message, only the date dialog
            QCOMPARE(c.kind, DialogCall::Modal);
    }

    // The connection opens once; a failure throws for the program's error
    // report, after the older file is gone.
    void openFailureThrows()
    {
        RecordingShell shell;
        ScriptedDialogHost dialogs;
        DatePick pick{QDate(2024, 3, 5), QDate(2024, 3, 5)};
        dialogs.setModalHook(pick.hook());
        // rapor6.pdf is Toplu's name for customer 0, which is what a default record gives.
        const QString path = documentPath(QStringLiteral("rapor6.pdf"));
        writeFile(path, "older report");
        ServiceConnection con;
        // A loopback port with no listener, so opening the connection fails.
        con.setHostName(QStringLiteral("127.0.0.1"));
        con.setPort(FakeServer::unusedPort());
        QVERIFY_THROWS_EXCEPTION(std::exception, CariTopluAlacakVadeleri(con, TSonucBilgisi{}, nullptr));
        QVERIFY(!QFile::exists(path));
        QVERIFY(shell.openedDocuments().isEmpty());
    }

    // The orders grid is grouped by the hidden SATICIADI column. Both grids offer the group-by
    // box, and the lists give the visible columns in order.
    void reportWindowLayout()
    {
        Traporform w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Raporlar"));
        QCOMPARE(w.Label1->text(), QStringLiteral("Tarihler"));
        QCOMPARE(w.Button1->text(), QStringLiteral("Göster"));
        QCOMPARE(w.DateTimePicker1->date(), QDate::currentDate());
        QCOMPARE(w.cxPageControl1->tabText(0), QStringLiteral("Alınan Siparişler"));
        QCOMPARE(w.cxPageControl1->tabText(1), QStringLiteral("Satılan Stoklar"));
        QCOMPARE(w.cxPageControl1->currentIndex(), 0);
        DataGrid &g = *w.cxGrid1DBTableView1;
        QCOMPARE(g.groupColumns(), QList<int>{g.findColumn("SATICIADI")});
        QVERIFY(!g.isColumnShown(g.findColumn("SATICIADI")));
        QVERIFY(g.options().groupByBox && w.cxGrid2DBTableView1->options().groupByBox);
        QVERIFY(g.canGroupBy(g.findColumn("KARGO")));
        QStringList shownOrders, shownStocks;
        for (int c : g.visibleColumnsInOrder())
            shownOrders << g.columns().at(c).headerText();
        for (int c : w.cxGrid2DBTableView1->visibleColumnsInOrder())
            shownStocks << w.cxGrid2DBTableView1->columns().at(c).headerText();
        QCOMPARE(shownOrders, QStringList({"TARIH", "VERGI", "NETTUTAR", "TUTAR", "KARGO", "TESLIM", "VEREN",
                                           "CARIKOD", "CARIADI", "DURUM", "KARGOADI"}));
        QCOMPARE(shownStocks, QStringList({"BARKOD", "KOD", "ADI", "DEPARTMAN", "MIKTAR", "NETTUTAR",
                                           "TLVERGI", "TUTAR"}));
    }

    void ordersGroupedBySeller()
    {
        ScriptedDialogHost dialogs;
        FakeServer server;
        // AYŞE has 100 + 1000 + 1 = 1101 over 3 rows, VELİ has 10.5 + 0.25 = 10.75 over 2, and the
        // grand total is 1111.75.
        server.script("RaporAlinanSiparisler",
                      {Answer::reply(WireValue::reader(orders({{"VELİ", 10.5}, {"AYŞE", 100}, {"VELİ", 0.25},
                                                               {"AYŞE", 1000}, {"AYŞE", 1}})))});
        Traporform w;
        // The window uses its own connection, pointed at the fake server.
        w.bagim = std::make_unique<ServiceConnection>();
        server.configure(*w.bagim);
        w.bilgi.Sirano = 33;
        w.DateTimePicker1->setDate(QDate(2024, 5, 1));
        w.DateTimePicker2->setDate(QDate(2024, 5, 31));
        w.Button1->click();

        const auto requests = server.requestsFor("RaporAlinanSiparisler");
        QCOMPARE(requests.size(), 1);
        // The two dates go as day numbers in parameters 1 and 2.
        QCOMPARE(requests.first().params.at(1).scalar.toDouble(), DayNumber(QDate(2024, 5, 1)));
        QCOMPARE(requests.first().params.at(2).scalar.toDouble(), DayNumber(QDate(2024, 5, 31)));
        // Only the current tab's report is fetched, and the connection is closed afterwards.
        QVERIFY(server.requestsFor("RaporEnCokSatilanStoklar").isEmpty());
        QVERIFY(!w.bagim->Connected());
        QCOMPARE(w.siparis.recordCount(), 5);
        // One collapsed group per seller, ascending, with its sum and count.
        const QList<GroupRow> g = groups(*w.cxGrid1DBTableView1);
        QCOMPARE(g.size(), 2);
        // Both groups are collapsed, so the model holds two headers and two footers.
        QCOMPARE(w.cxGrid1DBTableView1->model()->rowCount(), 4);   // headers and footers only
        QVERIFY(g[0].text.contains(QStringLiteral("AYŞE")));
        QCOMPARE(g[0].sum, QStringLiteral("1.101,00"));
        QCOMPARE(g[0].count, QStringLiteral("3"));
        QVERIFY(g[1].text.contains(QStringLiteral("VELİ")));
        QCOMPARE(g[1].sum, QStringLiteral("10,75"));
        QCOMPARE(g[1].count, QStringLiteral("2"));
        QCOMPARE(w.cxGrid1DBTableView1->footerText(w.cxGrid1DBTableView1->findColumn("TUTAR")),
                 QStringLiteral("1.111,75"));
        QVERIFY(dialogs.texts().isEmpty());

        // The user groups further: the new level stays after a reload.
        DataGrid &grid = *w.cxGrid1DBTableView1;
        // The added CARIADI level has to survive the reload.
        grid.groupBy(grid.findColumn("CARIADI"));
        w.Button1->click();
        QCOMPARE(grid.groupColumns().size(), 2);
        // Still two entries, because only the collapsed top-level groups are shown.
        QCOMPARE(groups(grid).size(), 2);   // still collapsed at the top
    }

    void stocksTabLoadsTheStocks()
    {
        ScriptedDialogHost dialogs;
        FakeServer server;
        auto t = std::make_shared<MemTable>();
        for (const char *f : {"BARKOD", "KOD", "ADI", "DEPARTMAN"})
            t->addField(f, FieldType::String);
        for (const char *f : {"MIKTAR", "NETTUTAR", "TLVERGI", "TUTAR"})
            t->addField(f, FieldType::Float);
        t->appendRow({"B1", "K1", "FILTRE", "D", 2.0, 100.0, 20.0, 120.0});
        t->appendRow({"B2", "K2", "BALATA", "D", 3.0, 1000.0, 200.0, 1200.0});
        t->open();
        server.script("RaporEnCokSatilanStoklar", {Answer::reply(WireValue::reader(t))});
        Traporform w;
        w.bagim = std::make_unique<ServiceConnection>();
        server.configure(*w.bagim);
        // With the second tab current, "Göster" loads the stocks and not the orders.
        w.cxPageControl1->setCurrentIndex(1);
        w.Button1->click();
        QVERIFY(server.requestsFor("RaporAlinanSiparisler").isEmpty());
        QCOMPARE(w.stok.recordCount(), 2);
        QCOMPARE(w.cxGrid2DBTableView1->focusedRow(), 0);
        // The footers sum both rows: TUTAR 120 + 1200 = 1320 and MIKTAR 2 + 3 = 5.
        QCOMPARE(w.cxGrid2DBTableView1->footerText(w.cxGrid2DBTableView1->findColumn("TUTAR")),
                 QStringLiteral("1.320,00"));
        QCOMPARE(w.cxGrid2DBTableView1->footerText(w.cxGrid2DBTableView1->findColumn("MIKTAR")),
                 QStringLiteral("5,00"));
    }

    // A result without TUTAR and an unreachable server keep the rows shown.
    void failedLoadsKeepTheRows()
    {
        ScriptedDialogHost dialogs;
        FakeServer server;
        // Answers are used in order: first two rows, then a table without TUTAR.
        server.script("RaporAlinanSiparisler", {Answer::reply(WireValue::reader(orders({{"A", 1}, {"B", 2}}))),
                                                Answer::reply(WireValue::reader(orders({{"C", 3}}, false)))});
        Traporform w;
        w.bagim = std::make_unique<ServiceConnection>();
        server.configure(*w.bagim);
        w.Button1->click();
        QCOMPARE(w.siparis.recordCount(), 2);
        w.Button1->click();
        // The refused result leaves the two earlier rows and raises one message naming TUTAR.
        QCOMPARE(w.siparis.recordCount(), 2);
        QCOMPARE(dialogs.count(), 1);
        QVERIFY(dialogs.last().text.contains(QStringLiteral("TUTAR")));
        QCOMPARE(groups(*w.cxGrid1DBTableView1).size(), 2);

        dialogs.clear();
        // An unused port makes the server unreachable for the third load.
        w.bagim->setPort(FakeServer::unusedPort());
        w.Button1->click();
        QCOMPARE(w.siparis.recordCount(), 2);
        // Every failed attempt is reported; no final message.
        for (const DialogCall &c : dialogs.calls())
            QCOMPARE(c.kind, DialogCall::Plain);
    }

    // The real server: "Cari Özeti Göster" for the last customer of the
    // representative's list, "Cari Toplu Alacak Vadeleri" with customer 0,
    // for both kinds.
    void realServerDocuments_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<Command>("command");
        QTest::newRow("Cari Özeti Göster, kind 2") << "WS-REP2" << Command::Ozet;
        QTest::newRow("Cari Özeti Göster, kind 1") << "WS-REP1" << Command::Ozet;
        QTest::newRow("Cari Toplu Alacak Vadeleri, kind 1") << "WS-REP1" << Command::Toplu;
        QTest::newRow("Cari Toplu Alacak Vadeleri, kind 2") << "WS-REP2" << Command::Toplu;
    }
    void realServerDocuments()
    {
        QFETCH(QString, machine);
        QFETCH(Command, command);
        RecordingShell shell;
        ScriptedDialogHost dialogs;
        // Today for both days.
        DatePick pick{QDate::currentDate(), QDate::currentDate()};
        dialogs.setModalHook(pick.hook());
        // Logged in as the machine that sets the customer kind.
        auto con = test::loggedIn(m_real, machine);
        TSonucBilgisi record;
        {
            ServiceCall call(*con, ServiceCall::Same);
            const TSonucBilgisi *r = call.client().BuyukGetir(machine);   // owned by the client
            QVERIFY(r);
            // The record is copied while call is still in scope, since the pointer belongs to its
            // client.
            record = *r;
        }
        int rowCarino = 0;
        // Only Cari Özeti needs a customer, taken as the last CARINO of the list that CariAra
        // returns; Toplu keeps 0.
        if (command == Command::Ozet) {
            ServiceCall call(*con, ServiceCall::Same);
            const MemTable *list = call.client().CariAra(std::make_unique<TSonucBilgisi>(record), QString());
            QVERIFY(list && list->recordCount() > 0);
            rowCarino = list->value(list->recordCount() - 1, QStringLiteral("CARINO")).toInt();
        }
        // Both commands use report number 6, so the name is 6 + the customer.
        const QString path = documentPath(QStringLiteral("rapor%1.pdf").arg(6 + rowCarino));
        // The older content makes the "%PDF" check prove that this run overwrote the file.
        writeFile(path, "older report");
        QVERIFY2(Run(command, *con, record, rowCarino, QStringLiteral(".")), qPrintable(dialogs.texts().join('|')));
        const QByteArray pdf = readFile(path);
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(shell.openedDocuments(), QStringList{path});
    }

    void realServerOrders()
    {
        ScriptedDialogHost dialogs;
        auto con = test::loggedIn(m_real, QStringLiteral("WS-REP2"));
        Traporform w;
        {
            ServiceCall call(*con, ServiceCall::Same);
            const TSonucBilgisi *r = call.client().BuyukGetir(QStringLiteral("WS-REP2"));
            QVERIFY(r);
            w.bilgi = *r;
        }
        // The window gets its own clone of the logged-in connection.
        w.bagim = con->Clone();
        w.DateTimePicker1->setDate(QDate(2000, 1, 1));
        // From 2000 to a year ahead, so every order of the demo data falls in the range.
        w.DateTimePicker2->setDate(QDate::currentDate().addYears(1));
        w.Button1->click();
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('|')));
        QSet<QString> sellers;
        for (int r = 0; r < w.siparis.recordCount(); ++r)
            sellers.insert(w.siparis.value(r, QStringLiteral("SATICIADI")).toString());
        const QList<GroupRow> g = groups(*w.cxGrid1DBTableView1);
        // One group per distinct seller, and the counts in the group footers add up to every
        // loaded row.
        QCOMPARE(g.size(), sellers.size());
        int counted = 0;
        for (const GroupRow &row : g)
            counted += row.count.toInt();
        QCOMPARE(counted, w.siparis.recordCount());
    }
};

// The report window and its dialogs need a GUI application.
QTEST_MAIN(ReportsTest)
#include "test_forms_reports.moc"
