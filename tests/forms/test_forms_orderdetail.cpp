// The order detail "Sipariş Ayrıntısı": its totals over the lines (running
// two-decimal rounding, the fixed 20 % tax, the grand total's two integer
// digits) under a dealer's regional settings, the footer texts with the
// sales representative's note, and what it asks the server for and shows
// when the server fails (fake server).

#include "fakeserver.h"
#include "memtables.h"
#include "scripteddialoghost.h"
#include "turkishlocale.h"

#include "controls/grid/datagrid.h"
#include "forms/orderdetail/ordertotals.h"
#include "forms/orderdetail/tayrinti_siparis.h"
#include "service/serviceconnection.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace ravel;
using test::FakeServer;
using Answer = FakeServer::Answer;

namespace {

// One order line's amount and discount, kept as QVariant so that an invalid value can stand for an
// empty cell, as in the "empty cells count as 0" row.
struct Amounts {
    QVariant tutar;
    QVariant indirim;
};

// Builds a six-field table with one row per entry. Every row has the same date, quantity 2 and
// KALAN 1, so the expected totals in totals_data vary only with the TUTAR and INDIRIMTUTAR given
// here.
std::shared_ptr<MemTable> orderLines(const QList<Amounts> &lines)
{
    QList<MemTable::Row> rows;
    for (const Amounts &a : lines)
        rows.append({QDate(2026, 3, 1), QString("ARM.%1").arg(rows.size() + 1), 2.0, a.tutar, a.indirim, 1.0});
    return test::memTable({{"VERILISTARIHI", FieldType::Date}, {"BARKOD", FieldType::String},
                           {"MIKTAR", FieldType::Float}, {"TUTAR", FieldType::Float},
                           {"INDIRIMTUTAR", FieldType::Float}, {"KALAN", FieldType::Float}},
                          rows);
}

// Reads the five total labels in the order Toplam, İndirim, Ara, Vergi, Genel. This is the same
// order as the expected lists in totals_data, so the window test can compare against the same
// strings.
QStringList labelTexts(const QWidget *w)
{
    QStringList texts;
    for (const char *name : {"lbltoplam", "lblindirimtoplam", "lblaratoplam", "lblvergi", "lblgeneltoplam"})
        texts << w->findChild<QLabel *>(QString::fromLatin1(name))->text();
    return texts;
}

// Splits the note box at newlines. An empty box gives one empty string, not an empty list.
QStringList noteLines(const QWidget *w)
{
    return w->findChild<QPlainTextEdit *>("memonot")->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

class OrderDetailTest : public QObject {
    Q_OBJECT

private slots:
    // Every expected text uses a dot between thousands and a comma before decimals, so the Turkish
    // locale has to be in place before any case runs.
    void initTestCase() { test::RequireTurkishLocale(); }

    // Each row lists the lines as (TUTAR, İNDİRİM) pairs with the five texts they must produce.
    // The grand total always shows at least two integer digits ("00,00", "07,50").
    void totals_data()
    {
        QTest::addColumn<QList<Amounts>>("lines");
        QTest::addColumn<QStringList>("expected");   // Toplam, İndirim, Ara, Vergi, Genel
        using L = QList<Amounts>;
        // Without lines every total is zero; only the grand total gets the leading zero.
        QTest::newRow("no lines") << L{} << QStringList{"0,00", "0,00", "0,00", "0,00", "00,00"};
        // Worked case: 100 less 10 gives a net of 90, tax of 90 × 0.20 = 18, and a grand total of
        // 108.
        QTest::newRow("100 less 10") << L{{100.0, 10.0}}
                                     << QStringList{"100,00", "10,00", "90,00", "18,00", "108,00"};
        // 6.25 × 0.20 = 1.25 tax and 7.50 gross, which is padded to "07,50".
        QTest::newRow("grand total below 10") << L{{6.25, 0.0}}
                                              << QStringList{"6,25", "0,00", "6,25", "1,25", "07,50"};
        // Each step rounds: three 0.004 stay 0,00 (a sum at the end would give 0,01).
        QTest::newRow("running rounding drops") << L{{0.004, 0.004}, {0.004, 0.004}, {0.004, 0.004}}
                                                << QStringList{"0,00", "0,00", "0,00", "0,00", "00,00"};
        // Halves away from zero at every step: 0.005 -> 0.01, 0.015 -> 0.02.
        QTest::newRow("running rounding halves") << L{{0.005, 0.0}, {0.005, 0.0}}
                                                 << QStringList{"0,02", "0,00", "0,02", "0,00", "00,02"};
        // The tax is the rounded gross less the net: 0.10 -> 0.12 - 0.10.
        QTest::newRow("tax of a few cents") << L{{0.1, 0.0}}
                                            << QStringList{"0,10", "0,00", "0,10", "0,02", "00,12"};
        // Running rounding at work: 1234567.891 rounds to 1234567.89, and adding 0.109 gives
        // 1234567.999, which rounds to 1234568.00. That less 1000 is 1233568; the tax is 246713.60
        // and the grand total 1480281.60.
        QTest::newRow("thousands") << L{{1234567.891, 0.0}, {0.109, 1000.0}}
                                   << QStringList{"1.234.568,00", "1.000,00", "1.233.568,00", "246.713,60",
                                                  "1.480.281,60"};
        // An invalid TUTAR or discount is read as 0, so the totals are 20 less 5 = 15, tax 3 and
        // grand total 18.
        QTest::newRow("empty cells count as 0") << L{{QVariant(), 5.0}, {20.0, QVariant()}}
                                                << QStringList{"20,00", "5,00", "15,00", "3,00", "18,00"};
    }

    // Runs the free SepetHesapla over the table without any window, then formats the result. The
    // five texts are compared as one list so that a failure shows them all.
    void totals()
    {
        QFETCH(QList<Amounts>, lines);
        QFETCH(QStringList, expected);
        const OrderTotalTexts t = FormatOrderTotals(SepetHesapla(*orderLines(lines)));
        QCOMPARE((QStringList{t.toplam, t.indirim, t.ara, t.vergi, t.genel}), expected);
    }

    // Fills the window's basket and footer fields directly, then calls the window's own
    // SepetHesapla. That call fills both the total labels and the footer widgets.
    void windowShowsTotalsAndFooter()
    {
        Tayrinti_siparis w(nullptr);
        // The basket is the same single line as the "100 less 10" row, so the labels below repeat
        // that row's texts.
        w.sepet = *orderLines({{100.0, 10.0}});
        w.asagi.Durumu = "Onaylandı";
        w.asagi.TeslimCinsi = "Kargo ile";
        w.asagi.KargoCinsi = "Normal";
        w.asagi.Kargo = "ARAS KARGO";
        w.asagi.Veren = "AHMET";
        w.asagi.SizinMesaj = "Acil gönderim rica olunur.";
        w.asagi.BizimMesaj = "Sipariş onaylandı.";
        // The leading spaces show that the representative's note is copied without trimming.
        w.asagi.SaticiNotu = "  Ödeme vadesi 60 gün.";
        // Nothing is shown until this call, so every field has to be set before it.
        w.SepetHesapla();
        QCOMPARE(w.windowTitle(), QStringLiteral("Sipariş Ayrıntısı"));
        QCOMPARE(labelTexts(&w), (QStringList{"100,00", "10,00", "90,00", "18,00", "108,00"}));
        QCOMPARE(w.findChild<QLabel *>("lbldurumu")->text(), QStringLiteral("Onaylandı"));
        QCOMPARE(w.findChild<QLabel *>("lblteslimcinsi")->text(), QStringLiteral("Kargo ile"));
        QCOMPARE(w.findChild<QLabel *>("lblkargocinsi")->text(), QStringLiteral("Normal"));
        QCOMPARE(w.findChild<QLabel *>("lblkargo")->text(), QStringLiteral("ARAS KARGO"));
        QCOMPARE(w.findChild<QLabel *>("lblveren")->text(), QStringLiteral("AHMET"));
        QCOMPARE(w.findChild<QPlainTextEdit *>("memomesaj")->toPlainText(), QStringLiteral("Acil gönderim rica olunur."));
        // The note untrimmed, after a rule and a caption.
        QCOMPARE(noteLines(&w), (QStringList{"Sipariş onaylandı.", "----------------------", "Satıcı Notu:",
                                             "  Ödeme vadesi 60 gün."}));
        // Computing again does not add the note twice.
        w.SepetHesapla();
        // Four lines are expected: our message, the rule, the caption and the note.
        QCOMPARE(noteLines(&w).size(), 4);
    }

    // A null string and a string of only spaces both count as no note.
    void blankNoteAddsNothing_data()
    {
        QTest::addColumn<QString>("note");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << QStringLiteral("   ");
    }

    // With a blank note, no rule or caption follows the message; the box holds the message alone.
    void blankNoteAddsNothing()
    {
        QFETCH(QString, note);
        Tayrinti_siparis w(nullptr);
        w.asagi.BizimMesaj = "Sipariş onaylandı.";
        w.asagi.SaticiNotu = note;
        w.SepetHesapla();
        QCOMPARE(noteLines(&w), QStringList{"Sipariş onaylandı."});
    }

    // Without a message of ours, the box starts with the rule rather than an empty line.
    void noteWithoutMessageStartsTheBox()
    {
        Tayrinti_siparis w(nullptr);
        w.asagi.SaticiNotu = "Eksik kalemler sonra gelir.";
        w.SepetHesapla();
        QCOMPARE(noteLines(&w), (QStringList{"----------------------", "Satıcı Notu:", "Eksik kalemler sonra gelir."}));
    }

    // The proportional widths over the shown columns; a column switched on
    // through the customization gets its share too.
    void lineWidthsFollowTheWeights()
    {
        Tayrinti_siparis w(nullptr);
        // The window is shown and resized, and events are processed, so the grid has laid out its
        // columns before any width is read.
        w.show();
        auto *grid = w.findChild<DataGrid *>("cxGridDBTableView1");
        w.resize(1100, 600);
        QCoreApplication::processEvents();
        // Example: a grid 1070 wide gives (1070 − 30) / 22 = 47, so STOKADI is 141, BARKOD 94 and
        // MIKTAR 47.
        const int unit = (grid->width() - 30) / 22;   // the 16 shown columns weigh 22
        QVERIFY(unit > 0);
        QCOMPARE(grid->columnWidth(grid->findColumn("STOKADI")), 3 * unit);
        QCOMPARE(grid->columnWidth(grid->findColumn("BARKOD")), 2 * unit);
        QCOMPARE(grid->columnWidth(grid->findColumn("MIKTAR")), unit);
        // INDIRIMTUTAR cannot be switched on through the customization, but MARKA can.
        QVERIFY(!grid->isColumnOffered(grid->findColumn("INDIRIMTUTAR")));
        QVERIFY(grid->isColumnOffered(grid->findColumn("MARKA")));
        // After MARKA is shown the weights add to 23 with MARKA at 1. The second resize makes the
        // widths be recomputed.
        grid->setColumnShown(grid->findColumn("MARKA"), true);
        w.resize(1150, 600);
        QCoreApplication::processEvents();
        QCOMPARE(grid->columnWidth(grid->findColumn("MARKA")), (grid->width() - 30) / 23);
    }

    // "Excel Kaydet" writes the lines grid to the chosen name as .xls;
    // "Kapat" closes the window.
    void buttons()
    {
        // The scripted host answers the save dialog with the file name pushed below.
        ScriptedDialogHost dialogs;
        QTemporaryDir dir;
        // The name is given with .xlsx; the checks below expect the file written as siparis.xls,
        // with no .xlsx file left.
        dialogs.pushFileName(dir.filePath("siparis.xlsx"));
        Tayrinti_siparis w(nullptr);
        w.sepet = *orderLines({{100.0, 10.0}});
        // The grid is refreshed because the basket was replaced after the window was built.
        w.findChild<DataGrid *>("cxGridDBTableView1")->refresh();
        w.show();
        w.findChild<QPushButton *>("ExcelKaydet")->click();
        QVERIFY(QFileInfo(dir.filePath("siparis.xls")).size() > 0);
        QVERIFY(!QFileInfo::exists(dir.filePath("siparis.xlsx")));
        w.findChild<QPushButton *>("Kapat")->click();
        QVERIFY(!w.isVisible());
    }

    // Ac asks for the lines with the account and the footer with 0, then
    // shows the window with both.
    void opensWithLinesAndFooter()
    {
        // Two lines, 100 less 10 and 50, should show 150, 10, 140, 28 and 168.
        ScriptedDialogHost dialogs;
        FakeServer server;
        TSiparisDipAyrinti dip;
        dip.Durumu = "Sevk Edildi";
        dip.SaticiNotu = "Fiyatlar güncellendi.";
        server.script("SiparisAyrintisi2", {Answer::reply(WireValue::reader(orderLines({{100.0, 10.0}, {50.0, 0.0}})))});
        server.script("SiparisAytintisiDip", {Answer::reply(WireValue::obj(Marshal(dip)))});
        ServiceConnection bagc;
        // Points the connection at the fake server, so Ac's calls land in its scripts.
        server.configure(bagc);
        QStringList shown;
        int rows = -1;
        // Ac shows the window modally. The hook reads the window while it is open, then returns 0
        // as the dialog's result.
        dialogs.setModalHook([&](QObject *o) {
            auto *w = qobject_cast<Tayrinti_siparis *>(o);
            if (w) {
                shown = labelTexts(w);
                rows = w->findChild<DataGrid *>("cxGridDBTableView1")->rowCount();
                shown << w->findChild<QLabel *>("lbldurumu")->text() << noteLines(w).last();
            }
            return 0;
        });
        // Account 53 and order 4711.
        Tayrinti_siparis::Ac(bagc, 53, 4711, nullptr);
        QCOMPARE(rows, 2);
        QCOMPARE(shown, (QStringList{"150,00", "10,00", "140,00", "28,00", "168,00", "Sevk Edildi",
                                     "Fiyatlar güncellendi."}));
        const auto lines = server.requestsFor("SiparisAyrintisi2");
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].params[0].scalar.toInt(), 53);
        QCOMPARE(lines[0].params[1].scalar.toInt(), 4711);
        const auto footer = server.requestsFor("SiparisAytintisiDip");
        QCOMPARE(footer.size(), 1);
        // The footer is asked for with 0 in place of the account, while the order number is passed
        // through.
        QCOMPARE(footer[0].params[0].scalar.toInt(), 0);
        QCOMPARE(footer[0].params[1].scalar.toInt(), 4711);
        // Ac leaves the connection closed once both loads are done.
        QVERIFY(!bagc.Connected());
    }

    // A server error on either load shows its message and no window.
    void serverErrorShowsMessageAndNoWindow_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("lines") << QStringLiteral("SiparisAyrintisi2");
        QTest::newRow("footer") << QStringLiteral("SiparisAytintisiDip");
    }

    void serverErrorShowsMessageAndNoWindow()
    {
        QFETCH(QString, failing);
        ScriptedDialogHost dialogs;
        FakeServer server;
        // Both methods are scripted to succeed first; then the case's method gets a server error
        // instead.
        server.script("SiparisAyrintisi2", {Answer::reply(WireValue::reader(orderLines({{100.0, 10.0}})))});
        server.script("SiparisAytintisiDip", {Answer::reply(WireValue::obj(Marshal(TSiparisDipAyrinti{})))});
        server.script(failing, {Answer::serverError("Sipariş bulunamadı.")});
        ServiceConnection bagc;
        server.configure(bagc);
        int windows = 0;
        // Counts every modal window, so a window opened after the failure would show up here.
        dialogs.setModalHook([&](QObject *) { ++windows; return 0; });
        Tayrinti_siparis::Ac(bagc, 53, 9, nullptr);
        QCOMPARE(windows, 0);
        // The server's text has to reach an error-kind message box.
        QCOMPARE(dialogs.last().kind, DialogCall::Message);
        QCOMPARE(dialogs.last().msgKind, MsgKind::Error);
        QVERIFY2(dialogs.last().text.contains("Sipariş bulunamadı."), qPrintable(dialogs.last().text));
    }
};

QTEST_MAIN(OrderDetailTest)
#include "test_forms_orderdetail.moc"
