// "Cari Seçimi" on its real widgets against the fake server: the counters,
// the search text as sent, the fills and the details panel, what a pick
// changes in the record and what it refuses, "Vazgeç", the status lists,
// a failed call, the menu, and the column fit of a long list.

#include "forms/customerselection/customerdetails.h"
#include "forms/customerselection/tseccari.h"

#include "fakeserver.h"
#include "fixedworkstation.h"
#include "recordingshell.h"
#include "scripteddialoghost.h"
#include "turkishlocale.h"

#include "controls/grid/datagrid.h"
#include "service/serviceconnection.h"
#include "service/transferrecords.h"

#include <QAction>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

using namespace ravel;
using test::FakeServer;
using Answer = FakeServer::Answer;

namespace {

// One customer row as the tests build it. Only these five values vary per row, because customers()
// fills every other column with the same constants. A row given only three values gets a zero
// balance and an empty DURUM, as the first and third rows of kThree do.
struct Customer {
    Customer(int no, const QString &k, const QString &a, double b = 0, const QString &d = {})
        : carino(no), kod(k), adi(a), bakiye(b), durum(d) {}
    int carino;
    QString kod;
    QString adi;
    double bakiye;
    QString durum;
};

// A CariAra / CariSepetVer result with the columns the window reads.
std::shared_ptr<MemTable> customers(const QList<Customer> &rows, bool extraColumn = false)
{
    // Fields are added in the same order as the values passed to appendRow below, which matches
    // them by position. There are 18 of them, CARINO first and VADE last, so adding or moving a
    // field here also means changing the row list.
    auto t = std::make_shared<MemTable>();
    t->addField(QStringLiteral("CARINO"), FieldType::Integer);
    for (const char *f : {"CARIKOD", "CARIADI", "SATICISI"})
        t->addField(QString::fromLatin1(f), FieldType::String);
    t->addField(QStringLiteral("TLBAKIYE"), FieldType::Float);
    for (const char *f : {"DURUM", "YETKILI", "ADRES1", "ADRES2", "ILCE", "IL", "TEL1", "TEL2", "VERGIDAIRESI",
                          "VERGINO", "EMAIL"})
        t->addField(QString::fromLatin1(f), FieldType::String);
    t->addField(QStringLiteral("INDIRIM"), FieldType::Float);
    t->addField(QStringLiteral("VADE"), FieldType::Integer);
    // Adds a trailing column that the first fill never had. laterFills uses it to make a later
    // result whose columns go beyond the first ones.
    if (extraColumn)
        t->addField(QStringLiteral("YENIALAN"), FieldType::String);
    // Every row shares the same SATICISI, address, tax office, phones, email, INDIRIM 12.5 and
    // VADE 60. The details-panel test reads these back; for example ADRES1, ADRES2 and ILCE/IL
    // come out as "ATATÜRK CAD. 5\nKAT 2\nSELÇUKLU/KONYA".
    for (const Customer &c : rows)
        t->appendRow({c.carino, c.kod, c.adi, "AHMET", c.bakiye, c.durum, "VELİ BEY", "ATATÜRK CAD. 5", "KAT 2",
                      "SELÇUKLU", "KONYA", "0332 111", "0332 222", "MERAM", "123", "x@y.com", 12.5, 60});
    t->open();
    return t;
}

// Wraps the table as a reader reply for FakeServer::script. laterFills scripts three answers for
// one method and expects them consumed one per call, in order.
Answer listOf(const QList<Customer> &rows, bool extraColumn = false)
{
    return Answer::reply(WireValue::reader(customers(rows, extraColumn)));
}

// Three rows chosen for pick(). Index 0 has CARINO 0, index 1 has CARINO 5 with a balance and a
// DURUM, and index 2 has a negative CARINO. Only index 1 is accepted as a pick.
const QList<Customer> kThree{{0, "C0", "SATIRSIZ CARİ"}, {5, "C5", "DEMİR OTO", 1234.5, "Borçlu"}, {-2, "C-2", "EKSİ"}};

// Each test builds its own Fixture, so scripted answers, recorded requests and dialogs never carry
// over between tests. Members are destroyed in reverse order, so the window goes first, before the
// connection and record it was built from.
struct Fixture {
    FixedWorkstation ws;
    // Records each message the window raises; tests read its count, texts and msgKind.
    // setModalHook lets a test answer modal windows without showing them.
    ScriptedDialogHost dialogs;
    // Records terminations; cancelEndsTheProcess expects exactly one, with value 0.
    RecordingShell shell;
    FakeServer server;
    ServiceConnection bagim;
    // The record a pick writes into. It is seeded with CARINO 9 and the "ESKİ" values so a test
    // can tell a pick from no change.
    TSonucBilgisi bilgi;
    std::unique_ptr<Tseccari> window;

    Fixture()
    {
        server.configure(bagim);
        // A short connect timeout keeps the unreachable-port test from waiting long on each failed
        // call.
        bagim.setConnectTimeoutMs(300);
        bilgi.ADI = QStringLiteral("TEMSİLCİ");
        bilgi.MusteriTipi = 1;
        bilgi.CARINO = 9;
        bilgi.carikod = QStringLiteral("ESKİ");
        bilgi.CariAdi = QStringLiteral("ESKİ CARİ");
        bilgi.SaticiAdi = QStringLiteral("AHMET");
        window = std::make_unique<Tseccari>(bagim, bilgi);
        // The window is shown and activated so the hasFocus checks mean something. The wait's
        // result is discarded, so a window that never becomes active does not fail the fixture
        // itself.
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get());
    }
    DataGrid *grid() const { return window->cxGrid1DBTableView1; }
    // Returns the given parameter of the latest request for the method, as text. It returns "<no
    // call>" when nothing reached the server, so a QCOMPARE shows that instead of calling last()
    // on an empty list.
    QString sent(const char *method, int param) const
    {
        const auto calls = server.requestsFor(QString::fromLatin1(method));
        return calls.isEmpty() ? QStringLiteral("<no call>") : calls.last().params.at(param).scalar.toString();
    }
    // Searches for the text as a user does: typed into the box, then Enter.
    void search(const QString &text)
    {
        // Goes through the Return key rather than a direct call, so the key handling is exercised
        // too.
        window->NEdit1->setText(text);
        QTest::keyClick(window->NEdit1, Qt::Key_Return);
    }
};

} // namespace

class CustomerSelectionTest : public QObject {
    Q_OBJECT

private slots:
    // Expected texts such as "1.234,50" and "12,5" use Turkish separators, which depend on this
    // locale.
    void initTestCase() { test::RequireTurkishLocale(); }

    // Zero and negative counts leave the caption empty; only a positive count is shown.
    void basketCounter_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("caption");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("negative") << -1 << "";
        QTest::newRow("three") << 3 << "3";
    }
    void basketCounter()
    {
        Fixture f;
        QFETCH(int, count);
        f.server.script("SepetSayisi", {Answer::reply(WireValue::int32(count))});
        // The caption is preset to "x" so an empty result proves the caption was cleared, not
        // merely never set.
        f.window->sepettus->setText(QStringLiteral("x"));
        f.window->SepetSayisiYaz();
        QTEST(f.window->sepettus->text(), "caption");
    }

    void stateCountersAndLayout()
    {
        Fixture f;
        TTusSonuclari t;
        t.Alindi = 1;
        t.Onaylandi = 2;
        t.Goruldu = 0;
        t.ParcaliHazirlandi = 4;
        t.Hazirlandi = 5;
        t.SevkEdildi = 6;
        // All six counters arrive marshalled as one object in a single TusSonuclariVer reply.
        f.server.script("TusSonuclariVer", {Answer::reply(WireValue::obj(Marshal(t)))});
        Tseccari &w = *f.window;
        w.TusSonuclari();
        // The buttons are listed in the same order as the fields set above, so the captions line
        // up: Alindi 1 gives "1" and Goruldu 0 gives "0". Unlike the basket caption, a zero
        // counter here still shows a number.
        const QList<QToolButton *> buttons{w.alinditus, w.onaylanditus, w.goruldutus, w.parcalihazirlandi,
                                           w.hazirlanditus, w.sevktus};
        QStringList captions;
        for (QToolButton *b : buttons)
            captions << b->text();
        QCOMPARE(captions, (QStringList{"1", "2", "0", "4", "5", "6"}));
        // All eight buttons, the six counters plus sBitBtn2 and sepettus, share the fixed 155×60
        // size.
        for (QToolButton *b : buttons + QList<QToolButton *>{w.sBitBtn2, w.sepettus})
            QCOMPARE(b->size(), QSize(155, 60));
        QCOMPARE(w.sepettus->toolTip(), QStringLiteral("Sipariş sepetinde \nstok olan carileri listeler."));
        QCOMPARE(w.windowTitle(), QStringLiteral("Cari Seçimi"));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The window is inset 50 px from each edge of the available area; a 1920×1040 area gives
        // QRect(50, 50, 1820, 940).
        QCOMPARE(w.geometry(), QRect(50, 50, area.width() - 100, area.height() - 100));
        QVERIFY(w.NEdit1->hasFocus());
        // The details panel stays hidden until a fill gives it a row.
        QVERIFY(!w.caribilgileri->isVisible());
    }

    void searchTextAsSent_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("dotless i") << "ıstanbul" << "istanbul";
        QTest::newRow("blanks around") << "  demir oto  " << "demir oto";
        QTest::newRow("all blanks") << "   " << "";
        QTest::newRow("capital I stays") << "IĞDIR" << "IĞDIR";
    }
    void searchTextAsSent()
    {
        Fixture f;
        f.server.script("CariAra", {listOf(kThree)});
        QFETCH(QString, typed);
        f.search(typed);
        QTEST(f.sent("CariAra", 1), "sent");
        // Enter leaves the whole text selected in the focused box.
        QCOMPARE(f.window->NEdit1->selectedText(), typed);
        // Focus stays in the box after Enter, so the user can type the next search straight away.
        QVERIFY(f.window->NEdit1->hasFocus());
    }

    void fillFocusesTheFirstRowAndShowsItsDetails()
    {
        Fixture f;
        // The second row has a negative balance and an empty DURUM, which is checked once the
        // focus moves to it.
        f.server.script("CariAra", {Answer::reply(WireValue::reader(customers({{5, "C5", "DEMİR OTO", 1234.5, "Borçlu"},
                                                                                 {6, "C6", "KAYA", -3, ""}})))});
        f.search(QStringLiteral("x"));
        QCOMPARE(f.grid()->rowCount(), 2);
        QCOMPARE(f.grid()->focusedRow(), 0);
        // The CARIKOD column footer shows the row count, here "2".
        QCOMPARE(f.grid()->footerText(f.grid()->findColumn("CARIKOD")), QStringLiteral("2"));
        CustomerDetails *d = f.window->caribilgileri;
        QVERIFY(d->isVisible());
        QCOMPARE(d->value("CariKod:")->text(), QStringLiteral("C5"));
        QCOMPARE(d->value("Cari Adı:")->text(), QStringLiteral("DEMİR OTO"));
        QCOMPARE(d->value("Adres:")->text(), QStringLiteral("ATATÜRK CAD. 5\nKAT 2\nSELÇUKLU/KONYA"));
        QCOMPARE(d->value("Vergi D.:")->text(), QStringLiteral("MERAM/123"));
        QCOMPARE(d->value("Telefon:")->text(), QStringLiteral("0332 111\n0332 222"));
        QCOMPARE(d->value("İndirim %:")->text(), QStringLiteral("12,5"));
        QCOMPARE(d->value("Vade (Gün):")->text(), QStringLiteral("60"));
        // Bakiye is the formatted balance, a space, then DURUM; 1234.5 with "Borçlu" gives
        // "1.234,50 Borçlu".
        QCOMPARE(d->value("Bakiye:")->text(), QStringLiteral("1.234,50 Borçlu"));
        QCOMPARE(d->value("Gsm:")->text(), QString());   // a column the result lacks

        f.grid()->setFocusedRow(1);
        // With an empty DURUM the space still follows the number, so -3 gives "-3,00 ".
        QCOMPARE(d->value("Bakiye:")->text(), QStringLiteral("-3,00 "));
    }

    void emptyResultHidesTheDetails()
    {
        Fixture f;
        // Two answers are consumed in order: the first search fills three rows and the second gets
        // an empty result.
        f.server.script("CariAra", {listOf(kThree), listOf({})});
        f.search(QStringLiteral("a"));
        QVERIFY(f.window->caribilgileri->isVisible());
        f.search(QStringLiteral("b"));
        QCOMPARE(f.grid()->rowCount(), 0);
        // With no rows there is no focused row, reported as -1.
        QCOMPARE(f.grid()->focusedRow(), -1);
        QVERIFY(!f.window->caribilgileri->isVisible());
    }

    // Later results keep the first fill's columns; one that breaks them, or
    // a failed call, leaves the rows as they were and is reported.
    void laterFills()
    {
        Fixture f;
        f.server.script("CariAra", {listOf(kThree), listOf({{7, "C7", "YENİ"}}, true),
                                    Answer::serverError(QStringLiteral("sunucu hatası"))});
        f.search(QStringLiteral("a"));
        // Keeps the first fill's fields so the second fill's columns can be checked against them.
        const QList<FieldDef> first = f.window->CARILER().fields();
        f.search(QStringLiteral("b"));
        QCOMPARE(f.window->CARILER().recordCount(), 1);
        // The second fill still has at least as many fields as the first, and the extra column
        // comes last.
        QCOMPARE(f.window->CARILER().fields().mid(0, first.size()).size(), first.size());
        QCOMPARE(f.window->CARILER().fields().last().name, QStringLiteral("YENIALAN"));
        // A result that only adds a column is taken without any message.
        QVERIFY(f.dialogs.texts().isEmpty());

        // The third answer is a server error. The C7 row from the second fill stays, and exactly
        // one Error dialog carries the server's text.
        f.search(QStringLiteral("c"));
        QCOMPARE(f.window->CARILER().recordCount(), 1);
        QCOMPARE(f.window->CARILER().value(0, QStringLiteral("CARIKOD")).toString(), QStringLiteral("C7"));
        QCOMPARE(f.dialogs.count(), 1);
        QVERIFY(f.dialogs.last().text.contains(QStringLiteral("sunucu hatası")));
        QCOMPARE(f.dialogs.last().msgKind, MsgKind::Error);
    }

    void pick_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("byDoubleClick");
        QTest::addColumn<bool>("picked");
        // Rows index kThree: 0 is CARINO 0, 2 is CARINO -2, and 1 is CARINO 5, the only row that
        // picks, whether through "sec" or a double click.
        QTest::newRow("CARINO 0 by Seç") << 0 << false << false;
        QTest::newRow("CARINO 0 by double click") << 0 << true << false;
        QTest::newRow("negative CARINO") << 2 << false << false;
        QTest::newRow("CARINO 5 by Seç") << 1 << false << true;
        QTest::newRow("CARINO 5 by double click") << 1 << true << true;
    }
    void pick()
    {
        Fixture f;
        f.server.script("CariAra", {listOf(kThree)});
        // An empty search text fills all three rows.
        f.search(QString());
        QFETCH(int, row);
        QFETCH(bool, byDoubleClick);
        QFETCH(bool, picked);
        f.grid()->setFocusedRow(row);
        // Starts from the unchanged record; a pick changes only CARINO, carikod and CariAdi.
        TSonucBilgisi expected = f.bilgi;
        if (picked) {
            expected.CARINO = 5;
            expected.carikod = QStringLiteral("C5");
            expected.CariAdi = QStringLiteral("DEMİR OTO");
        }
        if (byDoubleClick) {
            QAbstractItemView *view = f.grid()->view();
            // A single click first makes the clicked cell current, then the double click lands on
            // the same focused row.
            const QPoint at = view->visualRect(view->currentIndex()).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        } else {
            f.window->sec->click();
        }
        // An accepted pick closes the window; a refused one leaves it open and not accepted.
        QCOMPARE(f.window->result() == QDialog::Accepted, picked);
        QCOMPARE(f.window->isVisible(), !picked);
        // Comparing the marshalled forms checks every field of the record in one step.
        QCOMPARE(Marshal(f.bilgi), Marshal(expected));   // nothing else of the record changed
    }

    void pickWithoutARowDoesNothing()
    {
        Fixture f;
        // No search has run, so the grid is empty when "sec" is clicked.
        f.window->sec->click();
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.bilgi.CARINO, 9);
    }

    void cancelEndsTheProcess()
    {
        Fixture f;
        f.window->vazgec->click();
        // Vazgeç goes through the shell with a single termination of 0 and leaves the record as
        // seeded.
        QCOMPARE(f.shell.terminations(), QList<int>{0});
        QCOMPARE(f.bilgi.CARINO, 9);
    }

    void statusLists_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("n");
        // Names are in the order of the number each button sends: sepettus sends 1 and sevktus
        // sends 7.
        const char *names[] = {"sepettus", "alinditus", "onaylanditus", "goruldutus", "parcalihazirlandi",
                               "hazirlanditus", "sevktus"};
        for (int n = 1; n <= 7; ++n)
            QTest::newRow(names[n - 1]) << QString::fromLatin1(names[n - 1]) << n;
    }
    void statusLists()
    {
        Fixture f;
        f.server.script("CariSepetVer", {listOf(kThree)});
        QFETCH(QString, button);
        QFETCH(int, n);
        // Text in the box and focus on the grid let the test see whether a button hands focus back
        // and selects the text.
        f.window->NEdit1->setText(QStringLiteral("abc"));
        f.window->cxGrid1DBTableView1->view()->setFocus();
        f.window->findChild<QToolButton *>(button)->click();
        QCOMPARE(f.sent("CariSepetVer", 1).toInt(), n);
        QCOMPARE(f.grid()->rowCount(), 3);
        QCOMPARE(f.grid()->focusedRow(), 0);
        // Only the basket list hands the focus back to the search box.
        QCOMPARE(f.window->NEdit1->hasFocus(), n == 1);
        QCOMPARE(f.window->NEdit1->selectedText(), n == 1 ? QStringLiteral("abc") : QString());
        // Status lists come from CariSepetVer alone; none of them runs a CariAra search.
        QVERIFY(f.server.requestsFor("CariAra").isEmpty());
    }

    void allAccountsSearchesWithTheEmptyText()
    {
        Fixture f;
        f.server.script("CariAra", {listOf(kThree)});
        f.window->NEdit1->setText(QStringLiteral("demir"));
        // sBitBtn2 empties the box, searches with the empty text and returns focus to the box.
        f.window->sBitBtn2->click();
        QCOMPARE(f.sent("CariAra", 1), QString());
        QCOMPARE(f.window->NEdit1->text(), QString());
        QVERIFY(f.window->NEdit1->hasFocus());
    }

    void unreachableServerIsReported()
    {
        Fixture f;
        // An unused port makes both calls fail to connect. Each failure raises one Error dialog,
        // so there are two in all, and the grid stays empty.
        f.bagim.setPort(FakeServer::unusedPort());
        f.window->SepetSayisiYaz();
        f.search(QStringLiteral("a"));
        QCOMPARE(f.dialogs.count(), 2);
        for (const DialogCall &call : f.dialogs.calls())
            QCOMPARE(call.msgKind, MsgKind::Error);
        QCOMPARE(f.grid()->rowCount(), 0);
    }

    void menuEntries()
    {
        Fixture f;
        QStringList entries;
        // Separators are recorded as "-" so the menu layout can be compared as one list.
        for (const QAction *a : f.window->popcari->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(entries, (QStringList{"Cari Özeti Göster", "-", "Bakiyelerini Göster", "-",
                                       "Cari Alış Satış Tablosu (Satıcılı)", "Cari Toplu Alacak Vadeleri"}));
    }

    // The three document entries ask for their day first; cancelled, they
    // fetch nothing.
    void documentEntriesAskForADay()
    {
        Fixture f;
        f.server.script("CariAra", {listOf(kThree)});
        f.search(QString());
        f.grid()->setFocusedRow(1);
        QStringList asked;
        // Records the class of each modal window and returns 0, which stands for the cancel the
        // test name describes.
        f.dialogs.setModalHook([&](QObject *w) {
            asked << QString::fromLatin1(w->metaObject()->className());
            return 0;
        });
        for (const char *name : {"CariOzetiGoster1", "CariAlisSatis1", "CariTopluAlacak1"})
            f.window->popcari->findChild<QAction *>(QString::fromLatin1(name))->trigger();
        // Each of the three entries opens Ttarihsec first; cancelled, none of them requests
        // RaporGetir or closes the window.
        QCOMPARE(asked, QStringList(3, QStringLiteral("ravel::Ttarihsec")));
        QVERIFY(f.server.requestsFor("RaporGetir").isEmpty());
        QVERIFY(f.window->isVisible());
    }

    // "Bakiyelerini Göster" loads the focused row's account, maximized, with
    // the ordered and given quantities shown; without a row nothing is asked.
    void balancesOfTheFocusedAccount()
    {
        Fixture f;
        auto empty = std::make_shared<MemTable>();
        empty->open();
        // An empty table is enough, because only the dialog's state and columns are checked.
        f.server.script("BakiyelerVer2", {Answer::reply(WireValue::reader(empty))});
        QAction *entry = f.window->popcari->findChild<QAction *>(QStringLiteral("BakiyeleriniGoster1"));
        // Triggered before any search, with no focused row, it sends no request.
        entry->trigger();
        QVERIFY(f.server.requestsFor("BakiyelerVer2").isEmpty());

        f.server.script("CariAra", {listOf(kThree)});
        f.search(QString());
        f.grid()->setFocusedRow(0);   // CARINO 0 is not checked here
        QStringList shown;
        bool maximized = false;
        f.dialogs.setModalHook([&](QObject *w) {
            auto *dialog = qobject_cast<QWidget *>(w);
            // The window state is read inside the hook, while the dialog is open modally, before
            // the hook returns.
            maximized = dialog->windowState() & Qt::WindowMaximized;
            auto *grid = dialog->findChild<DataGrid *>();
            for (const char *field : {"ELDEKI", "ALINANSIPARIS", "VERILENSIPARIS", "ILKFIYAT"})
                if (grid->isColumnShown(grid->findColumn(QString::fromLatin1(field))))
                    shown << QString::fromLatin1(field);
            return 0;
        });
        entry->trigger();
        const auto calls = f.server.requestsFor("BakiyelerVer2");
        QCOMPARE(calls.size(), 1);
        // The first parameter is the focused row's CARINO, here 0.
        QCOMPARE(calls.first().params.first().scalar.toInt(), 0);
        QVERIFY(maximized);
        // ILKFIYAT is left hidden while the other three quantity columns are shown.
        QCOMPARE(shown, (QStringList{"ELDEKI", "ALINANSIPARIS", "VERILENSIPARIS"}));
        QCOMPARE(f.bilgi.CARINO, 9);   // the window's record is not the copy
    }

    // The widest name sits far down a long list; it still fits its column.
    void longListFitsItsWidestText()
    {
        Fixture f;
        QList<Customer> many;
        // 5000 rows, with the widest name at index 4321 and the longest balance text at index 77,
        // so the widths must account for rows well beyond the first screen.
        for (int i = 1; i <= 5000; ++i)
            many.append({i, QStringLiteral("K%1").arg(i), QStringLiteral("CARİ %1").arg(i), double(i)});
        const QString widest = QStringLiteral("ÇOK UZUN ADLI OTOMOTİV YEDEK PARÇA SANAYİ VE TİCARET LTD");
        many[4321].adi = widest;
        many[77].bakiye = -9876543.21;
        f.server.script("CariAra", {listOf(many)});
        f.search(QString());
        DataGrid *g = f.grid();
        const QFontMetrics fm(g->view()->font());
        QVERIFY(g->columnWidth(g->findColumn("CARIADI")) >= fm.horizontalAdvance(widest));
        QVERIFY(g->columnWidth(g->findColumn("TLBAKIYE")) >= fm.horizontalAdvance(QStringLiteral("-9.876.543,21")));
        // An upper bound within 40 px of the text keeps the column fitted rather than merely wide.
        QVERIFY(g->columnWidth(g->findColumn("CARIADI")) < fm.horizontalAdvance(widest) + 40);
    }
};

// Creates the application and runs each private slot in turn; each _data slot supplies the rows
// for the slot of the same name.
QTEST_MAIN(CustomerSelectionTest)
#include "test_forms_customerselection.moc"
