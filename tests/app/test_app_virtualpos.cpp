// The "Sanal Pos" tab: the payment page's address as a table (unencoded for
// the embedded browser, encoded for the desktop's), the three ways a page
// can open and the failed balance against the fake server, and a whole
// payment inside the embedded browser against the real ravel-appserver,
// found afterwards in the account's statement with its receipt.

#include "app/maintabs.h"
#include "app/tform1.h"
#include "app/virtualpospage.h"

#include "demosession.h"
#include "fakemainwindow.h"
#include "named.h"
#include "recordingshell.h"

#include "controls/badgetabwidget.h"
#include "controls/webview/embeddedbrowser.h"
#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "utils/urlencode.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace ravel;
using test::FakeServer;
using test::named;
using Answer = FakeServer::Answer;

namespace {

// Firm name with blanks and Turkish capitals, so the address rows check that PaymentPageAddress
// keeps these characters raw while UrlEncode turns each one into its UTF-8 percent bytes.
const QString kFirm = QStringLiteral("ÖZ GÜNEŞ OTO ŞİŞLİ");

// Runs the event loop until `done` or ten seconds passed.
void waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    // done is checked before every 20 ms wait, so a condition that is already true returns at
    // once; after ten seconds it returns quietly and the caller's next assertion reports the
    // failure.
    while (!done() && clock.elapsed() < 10000)
        QTest::qWait(20);
}

// Waits for the page's text to satisfy `ok`; the last text read.
QString pageTextWhen(EmbeddedBrowser *browser, const std::function<bool(const QString &)> &ok, int timeoutMs = 60000)
{
    QString text;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        bool read = false;
        // readPageText answers through the callback, which writes into text and read by reference;
        // waitFor below blocks this frame until read is set.
        browser->readPageText([&](const QString &t) {
            text = t;
            read = true;
        });
        waitFor([&] { return read; });
        // Polls every 200 ms until ok accepts the text; on timeout the last text is still
        // returned, so the caller's QVERIFY2 can print what the page showed.
        if (ok(text))
            return text;
        QTest::qWait(200);
    }
    return text;
}

// Runs script in the page and waits up to ten seconds for its string result, which stays empty if
// none arrives.
QString scriptResult(EmbeddedBrowser *browser, const QString &script)
{
    QString result;
    bool done = false;
    browser->runScript(script, [&](const QString &r) {
        result = r;
        done = true;
    });
    waitFor([&] { return done; });
    return result;
}

} // namespace

class TestAppVirtualPos : public QObject {
    Q_OBJECT

private:
    // Making the "ss" page current is the step after which routes and noBalance find the balance
    // request made and its outcome shown.
    static void showVirtualPos(TForm1 &form)
    {
        auto *tabs = named<BadgeTabWidget>(&form, "sayfalar");
        tabs->setCurrentWidget(named(&form, "ss"));
    }

    // Read after showing, because a failed balance leaves the tabs on sstoklistesi instead of the
    // "ss" page.
    static QWidget *currentPage(TForm1 &form) { return named<BadgeTabWidget>(&form, "sayfalar")->currentWidget(); }

private slots:
    // routes switches the embedded browser off per row; resetting this static switch after each
    // row keeps it from carrying into later rows or into payInsideTheTab.
    void cleanup() { EmbeddedBrowser::setSwitchedOff(false); }

    void paymentAddress_data()
    {
        QTest::addColumn<QString>("webHost");
        QTest::addColumn<QString>("firm");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("blanks and Turkish letters stay as they are")
            << "www.ravel.example" << kFirm << "1.234,50 B"
            << QStringLiteral("https://www.ravel.example/odemeportal.html?carino=53&sube=MERKEZ&firmasi=ÖZ GÜNEŞ OTO ŞİŞLİ"
                              "&bakiye=1.234,50 B")
            << QStringLiteral("https://www.ravel.example/odemeportal.html?carino=53&sube=MERKEZ"
                              "&firmasi=%C3%96Z%20G%C3%9CNE%C5%9E%20OTO%20%C5%9E%C4%B0%C5%9EL%C4%B0&bakiye=1.234,50%20B");
        // A host that already names its scheme is used as given, and a firm containing & goes into
        // the query unescaped, so with no blank or non-ASCII letter both forms are equal.
        QTest::newRow("a demo host keeps its own scheme")
            << "http://localhost:8080" << "A&B" << "0"
            << "http://localhost:8080/odemeportal.html?carino=53&sube=MERKEZ&firmasi=A&B&bakiye=0"
            << "http://localhost:8080/odemeportal.html?carino=53&sube=MERKEZ&firmasi=A&B&bakiye=0";
    }
    void paymentAddress()
    {
        QFETCH(QString, webHost);
        QFETCH(QString, firm);
        QFETCH(QString, balance);
        QFETCH(QString, address);
        QFETCH(QString, encoded);
        // 53 lands in carino; sube=MERKEZ is not passed in, yet both rows expect it.
        QCOMPARE(PaymentPageAddress(webHost, 53, firm, balance), address);
        QCOMPARE(UrlEncode(address), encoded);
    }

    // Which way the page goes when the balance came: the embedded browser
    // unencoded, the desktop's browser encoded, or the warning.
    void routes_data()
    {
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QString>("navigated");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("messages");
        const QString address =
            PaymentPageAddress(ClientOptions{}.webHost.address(), 53, kFirm, QStringLiteral("250,00"));
        // Desktop only: the embedded browser stays unnavigated and the shell receives the encoded
        // address once.
        QTest::newRow("desktop browser") << false << true << QString() << QStringList{UrlEncode(address)}
                                         << QStringList();
        // Neither browser: nothing is opened and one warning with this text is shown.
        QTest::newRow("no browser at all")
            << false << false << QString() << QStringList()
            << QStringList{"Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u güncelleyiniz"};
        // This row exists only in builds with the embedded browser; with both routes available,
        // the raw address goes into the tab and the shell opens nothing.
        if (EmbeddedBrowser::built())
            QTest::newRow("embedded browser") << true << true << address << QStringList() << QStringList();
    }
    void routes()
    {
        QFETCH(bool, embedded);
        QFETCH(bool, desktop);
        QFETCH(QString, navigated);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, messages);
        RecordingShell shell;
        shell.setCanOpenAddresses(desktop);
        // Static switch, reset by cleanup.
        EmbeddedBrowser::setSwitchedOff(!embedded);
        test::FakeMainWindow w;
        // CariAdi becomes firmasi in the address, matching kFirm in the expected one.
        w.form->sbilgi.CariAdi = kFirm;
        // A single reply of 250,00, the balance written into the expected address.
        w.server.script(QStringLiteral("CariDurumVer"), {Answer::reply(WireValue::string(QStringLiteral("250,00")))});

        showVirtualPos(*w.form);

        auto *page = named<VirtualPosPage>(w.form.get(), "ss");
        // address() stays empty unless the embedded route navigated, as the other rows expect.
        QCOMPARE(page->sitem->address(), navigated);
        QCOMPARE(shell.openedDocuments(), opened);
        QCOMPARE(w.dialogs.texts(), messages);
        // The dialog kind is checked only when a dialog was expected.
        if (!messages.isEmpty())
            QCOMPARE(w.dialogs.last().msgKind, MsgKind::Warning);
        // Every route keeps the virtual POS page current, unlike the failures in noBalance.
        QCOMPARE(currentPage(*w.form), static_cast<QWidget *>(page));
        // Exactly one balance request for one showing.
        QCOMPARE(w.server.requestsFor(QStringLiteral("CariDurumVer")).size(), 1);
    }

    // An empty balance text or a server that cannot be reached: the error
    // and the stock list; the next showing asks again.
    void noBalance_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("empty balance text") << true;
        QTest::newRow("server unreachable") << false;
    }
    void noBalance()
    {
        QFETCH(bool, reachable);
        RecordingShell shell;
        test::FakeMainWindow w;
        // With reachable false the server closes its first 1000 connections instead of answering;
        // both cases must end in the same error.
        if (reachable)
            w.server.script(QStringLiteral("CariDurumVer"), {Answer::reply(WireValue::string(QString()))});
        else
            w.server.closeFirstConnections(1000);

        showVirtualPos(*w.form);

        const QString error = QStringLiteral("Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !");
        // contains prints every dialog text on failure; last() then requires the error to be the
        // final dialog shown.
        QVERIFY2(w.dialogs.texts().contains(error), qPrintable(w.dialogs.texts().join(" | ")));
        QCOMPARE(w.dialogs.last().text, error);
        QCOMPARE(w.dialogs.last().msgKind, MsgKind::Error);
        // The tab moves to sstoklistesi, no address reaches the shell and the embedded browser is
        // left unnavigated.
        QCOMPARE(currentPage(*w.form)->objectName(), QStringLiteral("sstoklistesi"));
        QVERIFY(shell.openedDocuments().isEmpty());
        QVERIFY(named<VirtualPosPage>(w.form.get(), "ss")->sitem->address().isEmpty());
    }

    // The dealer pays 100 TL in the page inside the tab; the collection is
    // in the statement and its receipt comes from the server.
    void payInsideTheTab()
    {
        // QFAIL marks the test failed, not skipped, when the build has no embedded browser.
        if (!EmbeddedBrowser::built())
            QFAIL("this build has no embedded browser (QtWebEngine was not found at configure time)");
        test::DemoSession session;
        QString error;
        // With --web-port 0 the server picks its own port, read back from its standard error as
        // the number after "web on".
        QVERIFY2(session.start(0, &error, {QStringLiteral("--web-port"), QStringLiteral("0")}), qPrintable(error));
        const QRegularExpressionMatch web =
            QRegularExpression(QStringLiteral("web on (\\d+)")).match(session.server.standardError());
        QVERIFY(web.hasMatch());
        ClientOptions options = session.options();
        // webHost points at that port over plain http, so the payment address the tab loads is
        // served by the started server.
        options.webHost = {QStringLiteral("127.0.0.1"), web.captured(1).toInt(), QStringLiteral("http")};
        TForm1 form(options);
        session.signIn(form);
        RecordingShell shell;

        auto *page = named<VirtualPosPage>(&form, "ss");
        // The spy is attached before showing, so the first loadFinished cannot be missed.
        QSignalSpy loaded(page->sitem, &EmbeddedBrowser::loadFinished);
        showVirtualPos(form);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1, 60000);
        // loadFinished's first argument is true only for a successful load.
        QCOMPARE(loaded.first().first().toBool(), true);
        // The firm name sits raw between firmasi= and the next &, the unencoded form used inside
        // the tab.
        QVERIFY(page->sitem->address().contains(QStringLiteral("firmasi=") + session.user.CariAdi + QStringLiteral("&")));
        const QString shown = pageTextWhen(page->sitem, [&](const QString &t) { return t.contains(session.user.CariAdi); });
        QVERIFY2(shown.contains(session.user.CariAdi), qPrintable(shown));

        auto con = session.connection();
        con->Open();
        TServerMethods1Client client(*con);
        // The statement is read before paying so the new row can be counted.
        MemTable before;
        before.copyFromReader(*client.CariEkstreVer(session.user.CARINO));

        // Fills the first form on the page and submits it; the expiry is today plus two years as
        // MM/yy, so it lies in the future on any run, and the script returns sent once it reaches
        // the submit.
        const QString fill = QStringLiteral(
            "(function(){var f=document.forms[0];"
            "f.tutar.value='100,00';f.kartsahibi.value='AYŞE YILMAZ';f.kartno.value='4539 1488 0343 6467';"
            "f.sonkullanma.value='%1';f.cvc.value='123';f.submit();return 'sent';})()")
                                 .arg(QDate::currentDate().addYears(2).toString(QStringLiteral("MM/yy")));
        QCOMPARE(scriptResult(page->sitem, fill), QStringLiteral("sent"));
        const QString paid = pageTextWhen(page->sitem, [](const QString &t) { return t.contains(QStringLiteral("Dekont No")); });
        const QRegularExpressionMatch receipt =
            QRegularExpression(QStringLiteral("Dekont No: (\\d+)")).match(paid);
        QVERIFY2(receipt.hasMatch(), qPrintable(paid));
        // The result page shows the card's last four digits but not its leading groups.
        QVERIFY(paid.contains(QStringLiteral("6467")));
        QVERIFY(!paid.contains(QStringLiteral("4539 1488")));

        MemTable after;
        after.copyFromReader(*client.CariEkstreVer(session.user.CARINO));
        // Paying adds exactly one statement row.
        QCOMPARE(after.recordCount(), before.recordCount() + 1);
        int idno = 0;
        // Scans every row; the last one whose TURADI contains Tahsilat and whose ALACAK equals 100
        // gives the IDNO, and qFuzzyCompare is fit here because 100.0 is not zero.
        for (int r = 0; r < after.recordCount(); ++r) {
            if (after.value(r, QStringLiteral("TURADI")).toString().contains(QStringLiteral("Tahsilat"))
                && qFuzzyCompare(after.value(r, QStringLiteral("ALACAK")).toDouble(), 100.0))
                idno = after.value(r, QStringLiteral("IDNO")).toInt();
        }
        QVERIFY(idno > 0);
        // The receipt number shown on the page must equal the one the server gives for that
        // statement row.
        QCOMPARE(client.SanalposSiranoVer(idno), receipt.captured(1).toInt());
        qint64 size = 0;
        // The PDF is fetched by receipt number and size is written through the second argument.
        QIODevice *pdf = client.SAnalPosPdfVer(receipt.captured(1).toInt(), size);
        QVERIFY(pdf);
        QVERIFY(size > 0);
        QVERIFY(pdf->readAll().startsWith("%PDF"));
        // The whole payment ran inside the tab, so nothing went to the desktop shell.
        QVERIFY(shell.openedDocuments().isEmpty());
    }
};

QTEST_MAIN(TestAppVirtualPos)
#include "test_app_virtualpos.moc"
