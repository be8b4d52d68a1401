// The statement's document windows on their real widgets against the fake
// server: the invoice's header values and totals, the collection's grid and
// "PDF Al" by receipt number, and the receipt download (exact bytes only,
// an older file gone first, an open failure to the error report).

#include "fakeserver.h"
#include "memtables.h"
#include "recordingshell.h"
#include "scripteddialoghost.h"
#include "temporaryhome.h"
#include "turkishlocale.h"

#include "controls/grid/datagrid.h"
#include "controls/grid/memtablemodel.h"
#include "forms/statementdocs/receiptdownload.h"
#include "forms/statementdocs/tayrinti_fatura.h"
#include "forms/statementdocs/tayrinti_tahsilat.h"
#include "service/serviceconnection.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace ravel;
using test::FakeServer;
using Answer = FakeServer::Answer;

namespace {

// Builds exactly n bytes. It starts with the nine-byte PDF header and fills the rest with letters
// chosen by position, so 2500 gives the header plus 2491 letters. The final left(n) also trims the
// header when n is below nine, so pdfBytes(0) is empty.
QByteArray pdfBytes(int n)
{
    QByteArray b("%PDF-1.4\n");
    while (b.size() < n)
        b.append(char('a' + b.size() % 26));
    return b.left(n);
}

// Looks the label up by object name and dereferences it unchecked, so every name passed here must
// match the form's own label names or the test crashes.
QString labelText(const QWidget *w, const char *name)
{
    return w->findChild<QLabel *>(QString::fromLatin1(name))->text();
}

} // namespace

// m_home is one temporary home installed in initTestCase and shared by every test below, so
// receipt files written by one test stay under the same path for the next.
class StatementDocsTest : public QObject {
    Q_OBJECT

    test::TemporaryHome m_home;

private slots:
    void initTestCase()
    {
        // The expected texts such as "1.234,50" and "02.04.2024" use Turkish separators, so every
        // check depends on this locale.
        test::RequireTurkishLocale();
        // The documents folder is a folder of this test, made by the download.
        QVERIFY(m_home.install());
    }

    // The file name is "sanalposodeme" followed by the number and ".pdf". The path must lie under
    // the test home, and its folder must exist once the path has been asked for.
    void receiptPathIsInTheDocumentsFolder()
    {
        const QString path = ReceiptFilePath(1234);
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("sanalposodeme1234.pdf"));
        QVERIFY(path.startsWith(m_home.path()));
        QVERIFY(QFileInfo(path).dir().exists());
    }

    // Only rows where the announced length equals the bytes sent, with both nonzero, expect a
    // saved file. Every other row, including an error answer, must leave no file behind.
    void receiptDownload_data()
    {
        QTest::addColumn<int>("sent");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<bool>("serverError");
        QTest::addColumn<bool>("saved");
        // 2500 bytes arrive as 1024, 1024 and 452.
        QTest::newRow("exact length") << 2500 << qint64(2500) << false << true;
        // 2048 bytes are exactly two 1024-byte chunks, so the last chunk is not a partial one.
        QTest::newRow("a whole number of chunks") << 2048 << qint64(2048) << false << true;
        QTest::newRow("announced longer") << 2500 << qint64(2600) << false << false;
        QTest::newRow("announced shorter") << 2500 << qint64(2400) << false << false;
        // A zero announcement with 2500 bytes following still counts as a mismatch, not as an
        // unknown length.
        QTest::newRow("announced 0") << 2500 << qint64(0) << false << false;
        QTest::newRow("empty stream") << 0 << qint64(0) << false << false;
        QTest::newRow("server error") << 0 << qint64(0) << true << false;
    }
    void receiptDownload()
    {
        QFETCH(int, sent);
        QFETCH(qint64, announced);
        QFETCH(bool, serverError);
        QFETCH(bool, saved);
        RecordingShell shell;
        FakeServer server;
        const QByteArray pdf = pdfBytes(sent);
        // Each run scripts a single answer, so a second request for the same method would find
        // nothing scripted.
        server.script("SAnalPosPdfVer", {serverError ? Answer::serverError("kayıt yok")
                                                     : Answer::stream(pdf, announced)});
        // An older receipt of the same number.
        const QString path = ReceiptFilePath(77);
        {
            // An older file is written first so the failure rows can check that the download
            // removes it instead of leaving stale content under the receipt's name.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old receipt");
        }
        ServiceConnection con;
        server.configure(con);
        // SanalPosPdfAl reports success as a bool, and the connection must be closed afterwards in
        // every row, saved or not.
        QCOMPARE(SanalPosPdfAl(con, 77), saved);
        QVERIFY(!con.Connected());
        QCOMPARE(server.requestsFor("SAnalPosPdfVer").size(), 1);
        // The receipt number travels as the first parameter of the single request.
        QCOMPARE(server.requestsFor("SAnalPosPdfVer").first().params.first().scalar.toInt(), 77);
        if (saved) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The saved file must hold the streamed bytes exactly, and only that one path goes to
            // the shell to be opened.
            QCOMPARE(file.readAll(), pdf);
            QCOMPARE(shell.openedDocuments(), QStringList{path});
        } else {
            QVERIFY2(!QFile::exists(path), "an older file stays after a failed download");
            QVERIFY(shell.openedDocuments().isEmpty());
        }
    }

    // An unused port makes opening the connection fail. That failure escapes SanalPosPdfAl as an
    // exception rather than a false return, and nothing is opened.
    void receiptOpenFailureThrows()
    {
        RecordingShell shell;
        ServiceConnection con;
        con.setHostName(QStringLiteral("127.0.0.1"));
        con.setPort(FakeServer::unusedPort());
        QVERIFY_THROWS_EXCEPTION(std::exception, SanalPosPdfAl(con, 5));
        QVERIFY(shell.openedDocuments().isEmpty());
    }

    // Only the positive receipt number shows "PDF Al". Zero and negative numbers hide it.
    void collectionWindow_data()
    {
        QTest::addColumn<int>("receipt");
        QTest::addColumn<bool>("pdfShown");
        QTest::newRow("receipt") << 31 << true;
        QTest::newRow("none") << 0 << false;
        QTest::newRow("negative") << -1 << false;
    }
    void collectionWindow()
    {
        QFETCH(int, receipt);
        QFETCH(bool, pdfShown);
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        FakeServer server;
        // One collection row is scripted; its 1234.5 amount must appear in the grid as "1.234,50".
        server.script("Tahsilat", {Answer::reply(WireValue::reader(test::memTable(
            {{"Tarih", FieldType::Date}, {"Türü", FieldType::String}, {"Cins", FieldType::String},
             {"Vade", FieldType::Date}, {"Tutar", FieldType::Float}, {"Açıklama", FieldType::String}},
            {{QDate(2024, 3, 5), "Tahsilat", "Kredi Kartı", QDate(2024, 3, 5), 1234.5, "Sanal pos"}})))});
        server.script("SanalposSiranoVer", {Answer::reply(WireValue::int32(receipt))});
        server.script("SAnalPosPdfVer", {Answer::stream(pdfBytes(2500), 2500)});
        ServiceConnection bagc;
        server.configure(bagc);

        bool checked = false;
        // The hook stands in for the modal run and returns 0 as the dialog result. Other windows
        // pass through untouched. checked is first set true and then overwritten by the combined
        // checks, so any failed check leaves it false.
        dialogs.setModalHook([&](QObject *w) {
            auto *d = qobject_cast<Tayrinti_tahsilat *>(w);
            if (!d)
                return 0;
            checked = true;
            d->show();
            // Tahsilat first, then the receipt number.
            const QList<FakeServer::Request> calls = server.requests();
            // Both calls must already have happened, in this order, before the window is shown.
            checked = calls.size() == 2 && calls.at(0).method == QLatin1String("Tahsilat")
                      && calls.at(1).method == QLatin1String("SanalposSiranoVer");
            checked = checked && d->windowTitle() == QStringLiteral("Evrak Ayrıntı");
            auto *grid = d->findChild<DataGrid *>();
            checked = checked && grid->rowCount() == 1;
            const int tutar = grid->findColumn(QStringLiteral("Tutar"));
            checked = checked && grid->model()->displayText(0, tutar) == QStringLiteral("1.234,50");
            checked = checked && grid->columns().at(tutar).headerText() == QStringLiteral("Tutar");
            // EvrakNo starts hidden but can be turned on by the user, while KurTL is never
            // offered.
            checked = checked && !grid->isColumnShown(grid->findColumn("EvrakNo"))
                      && grid->isColumnOffered(grid->findColumn("EvrakNo"))
                      && !grid->isColumnOffered(grid->findColumn("KurTL"));
            auto *pdf = d->findChild<QPushButton *>(QStringLiteral("PDFAl"));
            checked = checked && pdf->isVisible() == pdfShown;
            // The click downloads through SAnalPosPdfVer, scripted with a matching 2500-byte
            // stream, and opens the file named after this receipt number.
            if (pdfShown)
                pdf->click();
            return 0;
        });
        TahsilatAyrintiAc(nullptr, bagc, 88);
        QVERIFY(checked);
        // The number passed to TahsilatAyrintiAc, 88 here, is the first parameter of the Tahsilat
        // request.
        QCOMPARE(server.requestsFor("Tahsilat").first().params.first().scalar.toInt(), 88);
        QCOMPARE(shell.openedDocuments(), pdfShown ? QStringList{ReceiptFilePath(receipt)} : QStringList());
    }

    void collectionWindowWithoutServer()
    {
        // The retrying open reports; the window opens empty, without "PDF Al".
        ScriptedDialogHost dialogs;
        ServiceConnection bagc;
        bagc.setHostName(QStringLiteral("127.0.0.1"));
        bagc.setPort(FakeServer::unusedPort());
        bool shown = false;
        dialogs.setModalHook([&](QObject *w) {
            auto *d = qobject_cast<Tayrinti_tahsilat *>(w);
            // The cast is not checked, so the collection window must be the only window run
            // modally here. Its TAH table must be empty.
            d->show();
            shown = d->TAH().recordCount() == 0 && !d->findChild<QPushButton *>("PDFAl")->isVisible();
            return 0;
        });
        TahsilatAyrintiAc(nullptr, bagc, 1);
        QVERIFY(shown);
    }

    // Clicking against an unreachable server must show exactly one error dialog and open nothing.
    // The failure is reported inside the click, so the window stays visible.
    void pdfButtonOpenFailureGoesToTheErrorReport()
    {
        ScriptedDialogHost dialogs;
        RecordingShell shell;
        ServiceConnection con;
        con.setHostName(QStringLiteral("127.0.0.1"));
        con.setPort(FakeServer::unusedPort());
        Tayrinti_tahsilat d;
        d.setReceipt(&con, 9);
        d.show();
        d.findChild<QPushButton *>(QStringLiteral("PDFAl"))->click();
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().msgKind, MsgKind::Error);
        QVERIFY(shell.openedDocuments().isEmpty());
        QVERIFY(d.isVisible());
    }

    void invoiceWindow()
    {
        ScriptedDialogHost dialogs;
        FakeServer server;
        const test::Columns lineFields{
            {"OEMNO", FieldType::String}, {"STOKADI", FieldType::String}, {"STOKHAR_MIKTAR", FieldType::Float},
            {"STOKHAR_NETTLTUTAR", FieldType::Float}, {"STOKHAR_HAREKETTARIHI", FieldType::Date},
            {"STOKHAR_HAREKETTIPI2", FieldType::String}, {"SATICIADI", FieldType::String},
            {"EVRAKNO", FieldType::String}, {"STOKHAR_VADE", FieldType::Integer}};
        // Two invoice lines are scripted; the header labels take their values from these rows.
        server.script("FaturaGetir", {Answer::reply(WireValue::reader(test::memTable(lineFields, {
            {"OEM-1", "FREN DİSKİ", 2.0, 1500.0, QDate(2024, 4, 2), "Satış Faturası", "AYŞE YILMAZ", "F-000123", 30},
            {"OEM-2", "BALATA", 3.0, 2000.25, QDate(2024, 4, 2), "Satış Faturası", "AYŞE YILMAZ", "F-000123", 30},
        })))});
        // One totals row feeds the five total labels below.
        server.script("FaturaAltGetir", {Answer::reply(WireValue::reader(test::memTable(
            {{"TOPLAM", FieldType::Float}, {"TOPLAMINDIRIM", FieldType::Float}, {"MATRAH", FieldType::Float},
             {"KDVTUTAR", FieldType::Float}, {"KDVDAHIL", FieldType::Float}},
            {{4000.0, 499.75, 3500.25, 700.05, 4200.3}})))});
        ServiceConnection bagc;
        server.configure(bagc);

        QHash<QString, QString> seen;
        int rows = -1;
        QString footer, miktar;
        bool oemShown = false, offered = false, neverOffered = false;
        dialogs.setModalHook([&](QObject *w) {
            auto *d = qobject_cast<Tayrinti_fatura *>(w);
            d->show();
            seen["title"] = d->windowTitle();
            for (const char *name : {"lbltarih", "lblcins", "lbltemsilci", "lblevrakno", "lblvade", "lbltoplam",
                                     "lblindirimtoplam", "lblaratoplam", "lblvergi", "lblgeneltoplam"})
                seen[name] = labelText(d, name);
            auto *grid = d->findChild<DataGrid *>();
            rows = grid->rowCount();
            // Queued events run before the footer texts are read.
            QApplication::processEvents();
            // The OEMNO footer counts rows, 2 here. The STOKHAR_MIKTAR footer sums quantities, 2 +
            // 3 = 5, shown as "5,00".
            footer = grid->footerText(grid->findColumn("OEMNO"));
            miktar = grid->footerText(grid->findColumn("STOKHAR_MIKTAR"));
            oemShown = grid->isColumnShown(grid->findColumn("OEMNO"));
            // BARKOD is not among the scripted fields, yet the grid still finds it, hidden and
            // offered. SATICIADI fills lbltemsilci but is never offered as a column.
            offered = !grid->isColumnShown(grid->findColumn("BARKOD")) && grid->isColumnOffered(grid->findColumn("BARKOD"));
            neverOffered = !grid->isColumnOffered(grid->findColumn("SATICIADI"));
            return 0;
        });
        // The two numbers go to FaturaGetir in order, 53 then 412, while FaturaAltGetir receives
        // only 412.
        FaturaAyrintiAc(nullptr, bagc, 53, 412);
        const auto getir = server.requestsFor("FaturaGetir").first().params;
        QCOMPARE(getir.at(0).scalar.toInt(), 53);
        QCOMPARE(getir.at(1).scalar.toInt(), 412);
        QCOMPARE(server.requestsFor("FaturaAltGetir").first().params.first().scalar.toInt(), 412);
        QCOMPARE(seen["title"], QStringLiteral("Evrak Ayrıntısı"));
        QCOMPARE(rows, 2);
        QCOMPARE(footer, QStringLiteral("2"));
        QCOMPARE(miktar, QStringLiteral("5,00"));
        QVERIFY(oemShown && offered && neverOffered);
        // The date 2024-04-02 shows as "02.04.2024", and the integer Vade 30 shows as "30".
        QCOMPARE(seen["lbltarih"], QStringLiteral("02.04.2024"));
        QCOMPARE(seen["lblcins"], QStringLiteral("Satış Faturası"));
        QCOMPARE(seen["lbltemsilci"], QStringLiteral("AYŞE YILMAZ"));
        QCOMPARE(seen["lblevrakno"], QStringLiteral("F-000123"));
        QCOMPARE(seen["lblvade"], QStringLiteral("30"));
        // The totals get two decimals and grouping: 4000.0 becomes "4.000,00" and 4200.3 becomes
        // "4.200,30".
        QCOMPARE(seen["lbltoplam"], QStringLiteral("4.000,00"));
        QCOMPARE(seen["lblindirimtoplam"], QStringLiteral("499,75"));
        QCOMPARE(seen["lblaratoplam"], QStringLiteral("3.500,25"));
        QCOMPARE(seen["lblvergi"], QStringLiteral("700,05"));
        QCOMPARE(seen["lblgeneltoplam"], QStringLiteral("4.200,30"));
    }
};

QTEST_MAIN(StatementDocsTest)
#include "test_forms_statementdocs.moc"
