// The "Cari Ekstre" tab on the real main window: the balance pass and the
// document dispatch as tables of cases; against the fake server the balance
// column, the footer sums, the fixed row order, a failed load and the
// dispatch by double click and pop-up entry; against the real ravel-appserver
// the demo account's statement, an invoice with its header and totals, and a
// collection's receipt downloaded byte for byte.

#include "app/statementpage.h"
#include "app/tform1.h"

#include "demosession.h"
#include "fakemainwindow.h"
#include "memtables.h"
#include "named.h"

#include "recordingshell.h"
#include "temporaryhome.h"
#include "turkishlocale.h"

#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "controls/grid/gridheader.h"
#include "controls/grid/memtablemodel.h"
#include "forms/statementdocs/receiptdownload.h"
#include "forms/statementdocs/tayrinti_fatura.h"
#include "forms/statementdocs/tayrinti_tahsilat.h"
#include "service/servermethods1client.h"
#include "utils/formats.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace ravel;
using test::FakeServer;
using test::named;
using Answer = FakeServer::Answer;

namespace {

struct Movement {
    const char *turadi;
    double borc, alacak;
    int idno;
};

// A statement as the server sends it; BAKIYE and D carry values the
// client must overwrite.
std::shared_ptr<MemTable> statementRows(const QList<Movement> &movements)
{
    QList<MemTable::Row> rows;
    for (const Movement &m : movements) {
        const int n = int(rows.size());
        rows.append({53, QDate(2024, 1, 1).addDays(n), QString::fromUtf8(m.turadi), QStringLiteral("E-%1").arg(n + 1),
                     m.borc, m.alacak, "TL", 999.0, "X", m.idno, ""});
    }
    // Every row gets CARINO 53, the account number the fake window's request is checked for, a
    // date one day later per row, and EVRAK "E-1", "E-2" and so on by position. BAKIYE 999 and D
    // "X" are wrong on purpose, so any row the client fails to recompute shows up in the balance
    // checks.
    return test::memTable({{"CARINO", FieldType::Integer}, {"TARIH", FieldType::Date}, {"TURADI", FieldType::String},
                           {"EVRAK", FieldType::String}, {"BORC", FieldType::Float}, {"ALACAK", FieldType::Float},
                           {"KUR", FieldType::String}, {"BAKIYE", FieldType::Float}, {"D", FieldType::String},
                           {"IDNO", FieldType::Integer}, {"ACIKLAMA", FieldType::String}},
                          rows);
}

MemTable balanceTable(const QList<QVariantList> &amounts)
{
    MemTable t;
    t.addField("BORC", FieldType::Float);
    t.addField("ALACAK", FieldType::Float);
    t.addField("BAKIYE", FieldType::Float);
    t.addField("D", FieldType::String);
    // BAKIYE and D start null, so every value compared after BakiyeHesapla must have been written
    // by the pass itself.
    for (const QVariantList &a : amounts)
        t.appendRow({a.at(0), a.at(1), QVariant(), QVariant()});
    return t;
}

// The text poppler's pdftotext reads from a file; empty when it is missing.
QString pdfText(const QString &path)
{
    // Without pdftotext this returns an empty string; the receipt test checks for the tool itself
    // before it compares any text.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return QString();
    QProcess p;
    // The "-" target sends the text to standard output rather than to a file.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    p.waitForFinished(20000);
    // The output is read even if the 20-second wait timed out. simplified() collapses the layout's
    // line breaks and runs of spaces, so an amount can be searched for as plain text.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Returns each grid row's display text for one field, in the order the grid shows the rows. The
// values come out already formatted, for example "100,00" under the Turkish locale.
QStringList column(const DataGrid *grid, const char *field)
{
    QStringList out;
    const int c = grid->findColumn(QString::fromLatin1(field));
    for (int r = 0; r < grid->rowCount(); ++r)
        out.append(grid->model()->displayText(grid->model()->dataTableRow(r), c));
    return out;
}

// The main window on the fake server with the statement tab and its grid.
struct Fixture : test::FakeMainWindow {
    // These members are initialised after the FakeMainWindow base, so form already exists when the
    // children are looked up by object name.
    StatementPage *page = named<StatementPage>(form.get(), "sccariekstre");
    DataGrid *grid = named<DataGrid>(form.get(), "EKSTRE");

    // Shows the tab (or shows it again) and waits for the load.
    bool showTab()
    {
        auto *tabs = named<BadgeTabWidget>(form.get(), "sayfalar");
        // Switching to the first tab before the statement page makes setCurrentWidget a real
        // change even when the page is already current. That is what lets a second call load the
        // statement again.
        tabs->setCurrentIndex(0);
        // The spy is created before the switch so a loaded signal that fires synchronously is not
        // missed. The wait also succeeds after a failed load, as the failed-load test relies on.
        QSignalSpy loaded(page, &StatementPage::loaded);
        tabs->setCurrentWidget(page);
        return loaded.wait(20000);
    }
    void doubleClick(int viewRow)
    {
        QTableView *view = grid->view();
        // The target is the centre of the row's TURADI cell. The plain click first puts focus on
        // that row, then the double click opens it.
        const QPoint at = view->visualRect(view->model()->index(viewRow, grid->findColumn("TURADI"))).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
};

} // namespace

// m_home is installed once in initTestCase, before any test case runs.
class StatementTest : public QObject {
    Q_OBJECT

    test::TemporaryHome m_home;

private slots:
    void initTestCase()
    {
        // All expected strings use the Turkish number format, with a comma for decimals and a dot
        // for thousands. Without the Turkish locale they would not match.
        test::RequireTurkishLocale();
        QVERIFY(m_home.install());
    }

    void balancePass_data()
    {
        QTest::addColumn<QList<QVariantList>>("amounts");
        QTest::addColumn<QVariantList>("balances");
        QTest::addColumn<QStringList>("sides");
        // The balance is the running sum of BORC minus ALACAK. A positive balance gets "B", a
        // negative one "A", and exactly zero gets a blank. Here 100, then 100-30=70, then 70-70=0,
        // then 0-50=-50.
        QTest::newRow("debit, credits, zero, credit balance")
            << QList<QVariantList>{{100.0, 0.0}, {0.0, 30.0}, {0.0, 70.0}, {0.0, 50.0}}
            << QVariantList{100.0, 70.0, 0.0, -50.0} << QStringList{"B", "B", " ", "A"};
        // 10-25.5 gives -15.5, marked "A". Adding 40-4.5 gives 20, marked "B".
        QTest::newRow("both sides in one row") << QList<QVariantList>{{10.0, 25.5}, {40.0, 4.5}}
                                               << QVariantList{-15.5, 20.0} << QStringList{"A", "B"};
        // A null amount is treated as 0: 0-20=-20, then -20+20-0=0, which gets a blank.
        QTest::newRow("empty cells count as 0") << QList<QVariantList>{{QVariant(), 20.0}, {20.0, QVariant()}}
                                                << QVariantList{-20.0, 0.0} << QStringList{"A", " "};
        QTest::newRow("no rows") << QList<QVariantList>{} << QVariantList{} << QStringList{};
    }
    void balancePass()
    {
        QFETCH(QList<QVariantList>, amounts);
        QFETCH(QVariantList, balances);
        QFETCH(QStringList, sides);
        MemTable t = balanceTable(amounts);
        BakiyeHesapla(t);
        for (int r = 0; r < t.recordCount(); ++r) {
            QCOMPARE(t.value(r, "BAKIYE").toDouble(), balances.at(r).toDouble());
            QCOMPARE(t.value(r, "D").toString(), sides.at(r));
        }
        // The pass leaves the cursor on the first record, or at -1 when the table is empty.
        QCOMPARE(t.recNo(), t.recordCount() ? 0 : -1);
    }

    void balancePassIsNotRounded()
    {
        // Ten times 0.1 is not exactly 1; the pass keeps what the sums give.
        QList<QVariantList> amounts(10, QVariantList{0.1, 0.0});
        MemTable t = balanceTable(amounts);
        BakiyeHesapla(t);
        double r = 0;
        // The expected value is built with the same ten additions, so the comparison is against
        // the unrounded double.
        for (int i = 0; i < 10; ++i)
            r += 0.1;
        QCOMPARE(t.value(9, "BAKIYE").toDouble(), r);
    }

    void documentKind_data()
    {
        QTest::addColumn<QString>("turadi");
        QTest::addColumn<int>("kind");
        // By these cases, only the exact strings "Tahsilat" and "Tediye" are collections, and
        // case, trailing text and blanks all count. Every invoice case contains "Fatura" with a
        // capital F, and that wins over the collection word.
        const int none = int(StatementDocument::None), invoice = int(StatementDocument::Invoice),
                  collection = int(StatementDocument::Collection);
        QTest::newRow("Tahsilat") << "Tahsilat" << collection;
        QTest::newRow("Tediye") << "Tediye" << collection;
        QTest::newRow("other case") << "TAHSILAT" << none;
        QTest::newRow("lower case") << "tediye" << none;
        QTest::newRow("followed by words") << "Tahsilat İadesi" << none;
        QTest::newRow("trailing blank") << "Tediye " << none;
        QTest::newRow("sales invoice") << "Satış Faturası" << invoice;
        QTest::newRow("return invoice") << "İade Faturası" << invoice;
        QTest::newRow("Fatura alone") << "Fatura" << invoice;
        QTest::newRow("collection word and Fatura") << "Tahsilat Faturası" << invoice;
        QTest::newRow("fatura in lower case") << "satış faturası" << none;
        QTest::newRow("opening") << "Devir" << none;
        QTest::newRow("empty") << "" << none;
    }
    void documentKind()
    {
        QFETCH(QString, turadi);
        QFETCH(int, kind);
        QCOMPARE(int(StatementDocumentKind(turadi)), kind);
    }

    void statementOnTheFakeServer()
    {
        Fixture f;
        // Expected balances are 100, 70, 0 and -50, the same sums as the first balance-pass case.
        // The footers expect BORC 100 and ALACAK 30+70+50=150.
        f.server.script("CariEkstreVer", {Answer::reply(WireValue::reader(statementRows(
            {{"Satış Faturası", 100, 0, 11}, {"Tahsilat", 0, 30, 21}, {"İade Faturası", 0, 70, 12},
             {"Devir", 0, 50, 0}})))});
        QVERIFY(f.showTab());
        QCOMPARE(f.server.requestsFor("CariEkstreVer").first().params.first().scalar.toInt(), 53);
        QVERIFY(f.grid->isEnabled());
        // Once the load has finished, the widget named gifekstre must be hidden.
        QVERIFY(!named<QWidget>(f.form.get(), "gifekstre")->isVisible());
        QCOMPARE(column(f.grid, "BAKIYE"), (QStringList{"100,00", "70,00", "0,00", "-50,00"}));
        QCOMPARE(column(f.grid, "D"), (QStringList{"B", "B", " ", "A"}));
        QCOMPARE(f.grid->model()->footerText(f.grid->findColumn("BORC")), QStringLiteral("100,00"));
        QCOMPARE(f.grid->model()->footerText(f.grid->findColumn("ALACAK")), QStringLiteral("150,00"));
        QCOMPARE(f.grid->columns().at(f.grid->findColumn("D")).headerText(), QStringLiteral("D"));
        // IDNO is not offered and CARINO is not shown, although the dispatch below needs IDNO.
        QVERIFY(!f.grid->isColumnOffered(f.grid->findColumn("IDNO")));
        QVERIFY(!f.grid->isColumnShown(f.grid->findColumn("CARINO")));

        // A click on a header sorts nothing: the rows stay in balance order.
        GridHeader *header = f.grid->header();
        const int alacak = f.grid->findColumn("ALACAK");
        // The click lands 20 pixels inside the ALACAK section so it hits that section rather than
        // its border. Two clicks would cover both sort directions on a sortable header.
        const QPoint at(header->sectionViewportPosition(alacak) + 20, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(column(f.grid, "BAKIYE"), (QStringList{"100,00", "70,00", "0,00", "-50,00"}));

        // Each showing loads again.
        f.server.script("CariEkstreVer", {Answer::reply(WireValue::reader(statementRows({{"Tediye", 12.5, 0, 22}})))});
        QVERIFY(f.showTab());
        QCOMPARE(f.server.requestsFor("CariEkstreVer").size(), 2);
        QCOMPARE(column(f.grid, "BAKIYE"), QStringList{"12,50"});
        QVERIFY(f.dialogs.calls().isEmpty());
    }

    void emptyStatement()
    {
        Fixture f;
        f.server.script("CariEkstreVer", {Answer::reply(WireValue::reader(statementRows({})))});
        QVERIFY(f.showTab());
        QCOMPARE(f.grid->rowCount(), 0);
        QCOMPARE(f.grid->model()->footerText(f.grid->findColumn("BORC")), QStringLiteral("0,00"));
        QCOMPARE(f.grid->model()->footerText(f.grid->findColumn("ALACAK")), QStringLiteral("0,00"));
        QVERIFY(f.dialogs.calls().isEmpty());
    }

    void failedLoadKeepsTheRows()
    {
        Fixture f;
        // The first showing gets the statement; the second gets a server error. The error must
        // produce exactly one error dialog and leave the first load's row and the enabled grid in
        // place.
        f.server.script("CariEkstreVer", {Answer::reply(WireValue::reader(statementRows({{"Satış Faturası", 80, 0, 1}}))),
                                          Answer::serverError("veritabanı meşgul")});
        QVERIFY(f.showTab());
        QVERIFY(f.showTab());
        QCOMPARE(f.dialogs.count(), 1);
        QCOMPARE(f.dialogs.last().text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        QCOMPARE(f.dialogs.last().msgKind, MsgKind::Error);
        QVERIFY(f.grid->isEnabled());
        QCOMPARE(column(f.grid, "BAKIYE"), QStringList{"80,00"});
    }

    void dispatch()
    {
        Fixture f;
        f.server.script("CariEkstreVer", {Answer::reply(WireValue::reader(statementRows(
            {{"Satış Faturası", 100, 0, 11}, {"Tediye", 5, 0, 21}, {"Tahsilat İadesi", 0, 5, 31}})))});
        // The document calls answer with empty tables and a receipt number of 0, so both document
        // dialogs can be built without real data.
        f.server.script("FaturaGetir", {Answer::reply(WireValue::reader(std::make_shared<MemTable>()))});
        f.server.script("FaturaAltGetir", {Answer::reply(WireValue::reader(std::make_shared<MemTable>()))});
        f.server.script("Tahsilat", {Answer::reply(WireValue::reader(std::make_shared<MemTable>()))});
        f.server.script("SanalposSiranoVer", {Answer::reply(WireValue::int32(0))});
        QVERIFY(f.showTab());
        QStringList opened;
        // The hook records each modal dialog's object name instead of running it.
        f.dialogs.setModalHook([&](QObject *w) {
            opened.append(w->objectName());
            return 0;
        });
        f.doubleClick(0);
        f.doubleClick(1);
        f.doubleClick(2);   // neither kind: nothing opens
        QCOMPARE(opened, (QStringList{"Tayrinti_fatura", "Tayrinti_tahsilat"}));
        // The invoice request carries the row's IDNO of 11 as its second parameter. The collection
        // request carries IDNO 21 first.
        QCOMPARE(f.server.requestsFor("FaturaGetir").first().params.at(1).scalar.toInt(), 11);
        QCOMPARE(f.server.requestsFor("Tahsilat").first().params.first().scalar.toInt(), 21);

        // "Hareket İncele" does what the double click does.
        f.grid->setFocusedRow(0);
        auto *menu = named<QMenu>(f.form.get(), "popekstre");
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Hareket İncele"));
        // Row 0 is focused first, so the menu entry should open that row's invoice, making three
        // dialogs in all.
        menu->actions().first()->trigger();
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened.last(), QStringLiteral("Tayrinti_fatura"));
    }

    void demoAccountOnTheRealServer()
    {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        test::DemoSession demo;
        QString error;
        // The demo server is started with the extra arguments "--stocks" "2000". If it fails to
        // start, the error text becomes the failure message.
        QVERIFY2(demo.start(0, &error, {"--stocks", "2000"}), qPrintable(error));
        TForm1 form(demo.options());
        demo.signIn(form);
        // A second signed-in connection fetches what the server itself returns, independently of
        // the form's own session.
        const auto own = test::loggedIn(demo.server, demo.machine);
        TServerMethods1Client client(*own);

        auto *page = named<StatementPage>(&form, "sccariekstre");
        auto *grid = named<DataGrid>(&form, "EKSTRE");
        QSignalSpy loaded(page, &StatementPage::loaded);
        named<BadgeTabWidget>(&form, "sayfalar")->setCurrentWidget(page);
        QVERIFY(loaded.wait(20000));
        QVERIFY(dialogs.calls().isEmpty());
        // The server's statement is fetched again for the signed-in account, to compare with the
        // page's table row by row.
        const MemTable served = *client.CariEkstreVer(form.sbilgi.CARINO);
        const MemTable &ekstre = page->ekstre();
        QVERIFY(ekstre.recordCount() > 0);
        QCOMPARE(ekstre.recordCount(), served.recordCount());
        // The client's running balance agrees with the server's to the cent.
        const QString money = QStringLiteral("#,###,##0.00");
        int invoiceRow = -1, receiptRow = -1, receipt = 0;
        for (int r = 0; r < ekstre.recordCount(); ++r) {
            // Balances are compared after formatting to two decimals. The client's running sum and
            // the server's figure are only required to agree to the cent, not bit for bit.
            QCOMPARE(FormatFloat(money, ekstre.value(r, "BAKIYE").toDouble()),
                     FormatFloat(money, served.value(r, "BAKIYE").toDouble()));
            QCOMPARE(ekstre.value(r, "D").toString(), served.value(r, "D").toString());
            const QString kind = ekstre.value(r, "TURADI").toString();
            // The loop picks the first invoice row, and the first exactly-"Tahsilat" row whose
            // receipt number from SanalposSiranoVer is above 0.
            if (invoiceRow < 0 && StatementDocumentKind(kind) == StatementDocument::Invoice)
                invoiceRow = r;
            if (receiptRow < 0 && kind == QLatin1String("Tahsilat")) {
                receipt = client.SanalposSiranoVer(ekstre.value(r, "IDNO").toInt());
                if (receipt > 0)
                    receiptRow = r;
            }
        }
        QVERIFY(invoiceRow >= 0);
        QVERIFY2(receiptRow >= 0, "the demo account has a collection with a receipt");

        // The invoice: header values of its lines and the totals of FaturaAltGetir.
        const int invoiceId = ekstre.value(invoiceRow, "IDNO").toInt();
        // Row 0 of FaturaAltGetir holds the totals the invoice dialog's labels must show.
        const MemTable totals = *client.FaturaAltGetir(invoiceId);
        QHash<QString, QString> seen;
        int lines = 0;
        // The labels are read while the dialog is open, because the hook runs where the modal
        // dialog would.
        dialogs.setModalHook([&](QObject *w) {
            if (auto *d = qobject_cast<Tayrinti_fatura *>(w)) {
                for (const char *name : {"lblevrakno", "lblcins", "lbltoplam", "lblgeneltoplam", "lblvergi"})
                    seen[name] = d->findChild<QLabel *>(name)->text();
                lines = d->fatura().recordCount();
            }
            return 0;
        });
        grid->setFocusedRow(invoiceRow);
        page->HareketIncele();
        QVERIFY(lines > 0);
        QCOMPARE(seen["lblevrakno"], ekstre.value(invoiceRow, "EVRAK").toString());
        QCOMPARE(seen["lblcins"], ekstre.value(invoiceRow, "TURADI").toString());
        QCOMPARE(seen["lbltoplam"], FormatFloat(money, totals.value(0, "TOPLAM").toDouble()));
        QCOMPARE(seen["lblvergi"], FormatFloat(money, totals.value(0, "KDVTUTAR").toDouble()));
        QCOMPARE(seen["lblgeneltoplam"], FormatFloat(money, totals.value(0, "KDVDAHIL").toDouble()));
        // The row's BORC plus ALACAK must equal the dialog's grand total.
        const double debit = ekstre.value(invoiceRow, "BORC").toDouble() + ekstre.value(invoiceRow, "ALACAK").toDouble();
        QCOMPARE(FormatFloat(money, debit), seen["lblgeneltoplam"]);

        // The collection with a receipt: "PDF Al" writes the server's bytes.
        qint64 size = 0;
        // SAnalPosPdfVer reports the length in size. A null stream becomes an empty array, which
        // the size checks then reject.
        QIODevice *stream = client.SAnalPosPdfVer(receipt, size);
        const QByteArray pdf = stream ? stream->readAll() : QByteArray();
        QCOMPARE(qint64(pdf.size()), size);
        QVERIFY(pdf.size() > 0);
        bool pdfShown = false;
        dialogs.setModalHook([&](QObject *w) {
            if (auto *d = qobject_cast<Tayrinti_tahsilat *>(w)) {
                // The dialog is shown so that isVisible on the button reflects the button itself
                // and not a hidden parent.
                d->show();
                auto *button = d->findChild<QPushButton *>("PDFAl");
                pdfShown = button->isVisible();
                button->click();
            }
            return 0;
        });
        grid->setFocusedRow(receiptRow);
        page->HareketIncele();
        QVERIFY(pdfShown);
        // The downloaded file is expected at ReceiptFilePath for this receipt number, and it must
        // be the only document handed to the shell.
        const QString path = ReceiptFilePath(receipt);
        QCOMPARE(shell.openedDocuments(), QStringList{path});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The server stamps each PDF with the second it was made in.
        const auto undated = [](QByteArray bytes) {
            static const QRegularExpression stamp(QStringLiteral("/CreationDate \\(D:[^)]*\\)"));
            return QString::fromLatin1(bytes).remove(stamp);
        };
        QCOMPARE(undated(file.readAll()), undated(pdf));
        file.close();
        // The text check runs only when pdftotext is installed; otherwise only the byte comparison
        // counts.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        {
            // The receipt shows the payment: its amount as the statement has it.
            const QString text = pdfText(path);
            // The amount is formatted the way the statement shows it, with two decimals and
            // Turkish separators, and must appear in the extracted text.
            const QString amount = FormatFloat(money, ekstre.value(receiptRow, "ALACAK").toDouble());
            QVERIFY2(text.contains(amount), qPrintable(amount + QStringLiteral(" not in: ") + text));
        }
    }
};

// QTEST_MAIN builds the application object and runs every private slot of StatementTest in order.
QTEST_MAIN(StatementTest)
#include "test_app_statement.moc"
