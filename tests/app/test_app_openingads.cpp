// The opening advertisements after the real start-up job against the real
// ravel-appserver: none offered when the server has none, and with five the
// window comes once and the chosen target leads to its tab or search, run
// only after the window is released.

#include "app/openingadswindow.h"
#include "app/stocklistpage.h"
#include "app/tform1.h"

#include "demosession.h"
#include "named.h"
#include "openingadrows.h"
#include "prepareddatabase.h"

#include "fixedworkstation.h"
#include "scripteddialoghost.h"

#include "controls/badgetabwidget.h"
#include "forms/openingads/tacilisreklam.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace ravel;
using test::named;

namespace {

// What the modal hook saw of the advertisement windows.
struct Offers {
    int count = 0;
    QString firstLabel;
    QPointer<Tacilisreklam> window;
};

// Shows each advertisement window, pages to position once the first has
// loaded, and clicks its picture.
void clickPictureAt(ScriptedDialogHost &dialogs, Offers &offers, int position)
{
    dialogs.setModalHook([&offers, position](QObject *o) {
        auto *w = qobject_cast<Tacilisreklam *>(o);
        if (!w)
            return 0;
        ++offers.count;
        offers.window = w;
        w->show();
        if (!QTest::qWaitFor([w] { return !w->loading(); }, 20000))
            return 0;
        offers.firstLabel = w->sirasilbl->text();
        while (w->sirasi < position) {
            QTest::keyClick(w, Qt::Key_Right);
            if (!QTest::qWaitFor([w] { return !w->loading(); }, 20000))
                return 0;
        }
        QTest::mouseClick(w->resim, Qt::LeftButton);
        return w->result();
    });
}

} // namespace

class OpeningAdsStartupTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    test::DemoSession m_none;   // announcements, none of them opening ones
    test::DemoSession m_five;   // five opening advertisements

    // A demo database whose announcements are rows.
    bool serve(test::DemoSession &session, const QList<test::OpeningAdRow> &rows, const QString &name)
    {
        const QString file = m_dir.filePath(name);
        QString error;
        if (!test::PrepareDemoDatabase(file, test::AnnouncementStatements(rows), &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        session.server.setDatabase(file);
        if (!session.start(0, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        FixedWorkstation ws;
        QList<test::OpeningAdRow> plain = test::FiveOpeningAds();
        for (test::OpeningAdRow &r : plain)
            r.opening = false;
        QVERIFY(serve(m_none, plain, QStringLiteral("none.sqlite")));
        QVERIFY(serve(m_five, test::FiveOpeningAds(), QStringLiteral("five.sqlite")));
    }

    // Announcements but no opening ones: the count is 0 and no window comes.
    void noOpeningAdvertisementsNoWindow()
    {
        FixedWorkstation ws;
        test::DemoSession &session = m_none;
        ScriptedDialogHost dialogs;
        Offers offers;
        clickPictureAt(dialogs, offers, 1);
        TForm1 form(session.options());
        OpeningAdsWindow ads(form.bagc, form.sbilgi);
        form.setOpeningAdvertisements(&ads);
        session.signIn(form);
        form.BaslangicYukle();
        QTRY_VERIFY_WITH_TIMEOUT(!form.startupRunning(), 30000);
        QTest::qWait(50);
        QCOMPARE(form.acilisadet(), 0);
        QCOMPARE(offers.count, 0);
        QCOMPARE(dialogs.count(), 0);
    }

    void chosenAdvertisementLeadsOn_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("page");     // the tab that is current afterwards
        QTest::addColumn<QString>("search");   // the search box afterwards
        QTest::newRow("campaign") << 1 << "skampanyali" << "";
        QTest::newRow("new items") << 2 << "syeniler" << "";
        QTest::newRow("search") << 3 << "sstoklistesi" << "BALATA";
        QTest::newRow("blank target") << 4 << "sstoklistesi" << "";
    }

    // Offered once; the search of a chosen text starts only after the
    // window is gone.
    void chosenAdvertisementLeadsOn()
    {
        QFETCH(int, position);
        QFETCH(QString, page);
        QFETCH(QString, search);
        test::DemoSession &session = m_five;
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        Offers offers;
        clickPictureAt(dialogs, offers, position);
        TForm1 form(session.options());
        OpeningAdsWindow ads(form.bagc, form.sbilgi);
        form.setOpeningAdvertisements(&ads);
        session.signIn(form);
        auto *stockList = named<StockListPage>(&form, "sstoklistesi");
        int searches = 0;
        bool windowAtSearch = false;
        connect(stockList, &StockListPage::searchingChanged, this, [&](bool searching) {
            if (searching) {
                ++searches;
                windowAtSearch = !offers.window.isNull();
            }
        });
        QSignalSpy finished(stockList, &StockListPage::searchFinished);
        form.BaslangicYukle();
        QTRY_VERIFY_WITH_TIMEOUT(!form.startupRunning(), 30000);
        QCOMPARE(form.acilisadet(), 5);
        QCOMPARE(offers.count, 1);
        QCOMPARE(offers.firstLabel, QStringLiteral("1 / 5"));
        QVERIFY(offers.window.isNull());   // released
        QCOMPARE(named<BadgeTabWidget>(&form, "sayfalar")->currentWidget(), named(&form, page.toLatin1()));
        QCOMPARE(named<QLineEdit>(&form, "araedit")->text(), search);
        if (search.isEmpty()) {
            QCOMPARE(searches, 0);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 20000);
            QCOMPARE(searches, 1);
            QVERIFY(!windowAtSearch);
        }
        for (const DialogCall &call : dialogs.calls())
            QCOMPARE(call.kind, DialogCall::Modal);
    }
};

QTEST_MAIN(OpeningAdsStartupTest)
#include "test_app_openingads.moc"
