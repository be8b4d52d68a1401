// The opening advertisements window on its real widgets: paging, keys and
// picture clicks against the real ravel-appserver serving five opening
// advertisements; failed loads and a window released during a load against
// the fake server.

#include "appserverprocess.h"
#include "fakeserver.h"
#include "openingadrows.h"
#include "prepareddatabase.h"
#include "scripteddialoghost.h"

#include "forms/openingads/tacilisreklam.h"
#include "service/serviceconnection.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

using namespace ravel;
using test::FakeServer;
using test::OpeningAdRow;

namespace {

const QString kMachine = QStringLiteral("REKLAM-PC");

bool waitForLoad(Tacilisreklam &w)
{
    return QTest::qWaitFor([&] { return !w.loading(); }, 20000);
}

QSize shownPictureSize(const Tacilisreklam &w)
{
    return w.resim->pixmap().size();
}

} // namespace

class OpeningAdsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    test::AppServerProcess m_server;
    std::unique_ptr<ServiceConnection> m_main;   // the main connection, closed
    TSonucBilgisi m_user;
    QList<OpeningAdRow> m_ads = test::OpeningOnly(test::FiveOpeningAds());

    // A window at its first advertisement, shown and loaded.
    std::unique_ptr<Tacilisreklam> opened()
    {
        auto w = Tacilisreklam::Ac(nullptr, *m_main, m_user);
        w->show();
        if (!waitForLoad(*w))
            return nullptr;
        return w;
    }

    // Pages with Right until position is on screen.
    bool pageTo(Tacilisreklam &w, int position)
    {
        while (w.sirasi < position) {
            QTest::keyClick(&w, Qt::Key_Right);
            if (!waitForLoad(w))
                return false;
        }
        return w.sirasi == position;
    }

    void checkShows(const Tacilisreklam &w, int position)
    {
        const OpeningAdRow &ad = m_ads.at(position - 1);
        QCOMPARE(w.sirasi, position);
        QCOMPARE(w.sirasilbl->text(), QStringLiteral("%1 / 5").arg(position));
        QCOMPARE(w.baslik->text(), ad.baslik);
        QCOMPARE(shownPictureSize(w), ad.size);
        QCOMPARE(w.arama, ad.arama);
    }

private slots:
    // A load a failed case left running ends before the next case (or the
    // server's end), its messages answered.
    void cleanup()
    {
        ScriptedDialogHost dialogs;
        QVERIFY(QTest::qWaitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 30000));
        QTest::qWait(0);
    }

    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString file = m_dir.filePath(QStringLiteral("reklam.sqlite"));
        QString error;
        QVERIFY2(test::PrepareDemoDatabase(file, test::AnnouncementStatements(test::FiveOpeningAds()), &error),
                 qPrintable(error));
        m_server.setDatabase(file);
        QVERIFY2(m_server.start({QStringLiteral("--register-machine"), kMachine}, &error), qPrintable(error));
        m_main = std::make_unique<ServiceConnection>();
        m_server.configure(*m_main, kMachine);
        m_user.ADI = QStringLiteral("BAYİ");
    }

    void windowLayout()
    {
        Tacilisreklam w;
        QCOMPARE(w.size(), QSize(606, 480));
        QVERIFY(w.windowTitle().isEmpty());
        QCOMPARE(w.gifstokara->objectName(), QStringLiteral("gifstokara"));
        QVERIFY(w.gifstokara->isHidden());
        QCOMPARE(w.geri->size(), QSize(49, 35));
        QCOMPARE(w.ileri->size(), QSize(49, 35));
        QVERIFY(w.geri->text().isEmpty() && !w.geri->icon().isNull());
        QCOMPARE(w.Kapat->size(), QSize(131, 35));
        QCOMPARE(w.Kapat->text(), QStringLiteral("Kapat"));
        QVERIFY(!w.Kapat->icon().isNull());
        QCOMPARE(w.resimalani->viewport()->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(w.con == nullptr);   // nothing is fetched before Ac
        QCOMPARE(w.adet, 0);
        QVERIFY(!w.loading());
    }

    // Ac keeps a clone and a copy and loads the first one; while it loads
    // the arrows are disabled and the animation shows.
    void firstOfFive()
    {
        auto w = Tacilisreklam::Ac(nullptr, *m_main, m_user);
        QVERIFY(w->con && w->con.get() != m_main.get());
        QCOMPARE(w->Bilgim.ADI, m_user.ADI);
        QVERIFY(w->loading());
        QVERIFY(!w->geri->isEnabled() && !w->ileri->isEnabled());
        QVERIFY(!w->gifstokara->isHidden());
        w->show();
        QVERIFY(waitForLoad(*w));
        QCOMPARE(w->adet, 5);
        checkShows(*w, 1);
        QVERIFY(w->geri->isEnabled() && w->ileri->isEnabled());
        QVERIFY(w->gifstokara->isHidden());
        QVERIFY(!w->con->Connected());
        QVERIFY(!m_main->Connected());
    }

    void centredOnItsOwner()
    {
        QWidget owner;
        owner.setGeometry(20, 10, 700, 550);   // inside the offscreen screen
        owner.show();
        auto w = Tacilisreklam::Ac(&owner, *m_main, m_user);
        w->show();
        QVERIFY(waitForLoad(*w));
        QCOMPARE(w->geometry().center(), owner.geometry().center());
        QCOMPARE(w->size(), QSize(606, 480));
    }

    // Left on the first and Right on the last do nothing; in between the
    // position label moves at once and the advertisement follows.
    void pagingStopsAtBothEnds()
    {
        auto w = opened();
        QVERIFY(w);
        QTest::keyClick(w.get(), Qt::Key_Left);
        QVERIFY(!w->loading());
        QVERIFY(w->isVisible());
        checkShows(*w, 1);

        QTest::keyClick(w.get(), Qt::Key_Right);
        QVERIFY(w->loading());
        QCOMPARE(w->sirasi, 2);
        QCOMPARE(w->sirasilbl->text(), QStringLiteral("2 / 5"));
        QCOMPARE(w->baslik->text(), m_ads.at(0).baslik);   // still the first until loaded
        QVERIFY(waitForLoad(*w));
        checkShows(*w, 2);

        for (int position = 3; position <= 5; ++position) {
            w->ileri->click();
            QVERIFY(waitForLoad(*w));
            checkShows(*w, position);
        }
        QTest::keyClick(w.get(), Qt::Key_Right);
        w->ileri->click();
        QVERIFY(!w->loading());
        checkShows(*w, 5);

        w->geri->click();
        QCOMPARE(w->sirasilbl->text(), QStringLiteral("4 / 5"));
        QVERIFY(waitForLoad(*w));
        checkShows(*w, 4);
        QTest::keyClick(w.get(), Qt::Key_Left);
        QVERIFY(waitForLoad(*w));
        checkShows(*w, 3);
        QVERIFY(w->isVisible());
    }

    // One load at a time: arrows pressed while one runs are dropped.
    void arrowsDuringALoadAreIgnored()
    {
        auto w = opened();
        QVERIFY(w);
        QTest::keyClick(w.get(), Qt::Key_Right);
        QVERIFY(w->loading());
        QTest::keyClick(w.get(), Qt::Key_Right);
        QTest::keyClick(w.get(), Qt::Key_Left);
        QCOMPARE(w->sirasi, 2);
        QVERIFY(waitForLoad(*w));
        checkShows(*w, 2);
        QVERIFY(w->isVisible());
    }

    void otherKeysCloseWithCancel_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("target");   // the control that has the focus
        QTest::newRow("Escape") << int(Qt::Key_Escape) << "Kapat";
        QTest::newRow("Enter on Kapat") << int(Qt::Key_Return) << "Kapat";
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "ileri";
        QTest::newRow("letter") << int(Qt::Key_A) << "resim";
        QTest::newRow("space on the next button") << int(Qt::Key_Space) << "ileri";
        QTest::newRow("Up on the zoom bar") << int(Qt::Key_Up) << "zoom";
        QTest::newRow("Tab") << int(Qt::Key_Tab) << "geri";
    }

    void otherKeysCloseWithCancel()
    {
        QFETCH(int, key);
        QFETCH(QString, target);
        ScriptedDialogHost dialogs;
        auto w = opened();
        QVERIFY(w);
        QVERIFY(pageTo(*w, 2));   // its target is active: closing is still Cancel
        auto *focus = w->findChild<QWidget *>(target);
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(key));
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QCOMPARE(w->sirasi, 2);
        QCOMPARE(dialogs.count(), 0);
    }

    // The window sees the arrows before the zoom bar does; modifiers alone
    // and key releases leave it open.
    void windowSeesKeysFirst()
    {
        auto w = opened();
        QVERIFY(w);
        const int zoom = w->zoom->value();
        QTest::keyClick(w->zoom, Qt::Key_Right);
        QCOMPARE(w->zoom->value(), zoom);
        QCOMPARE(w->sirasi, 2);
        QVERIFY(waitForLoad(*w));
        for (const Qt::Key modifier : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt})
            QTest::keyClick(w->zoom, modifier);
        QVERIFY(w->isVisible());
    }

    void kapatCloses()
    {
        auto w = opened();
        QVERIFY(w);
        w->Kapat->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }

    void pictureClick_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("onViewport");   // beside the picture rather than on it
        QTest::addColumn<int>("result");
        QTest::newRow("campaign") << 1 << false << int(QDialog::Accepted);
        QTest::newRow("new items, beside the picture") << 2 << true << int(QDialog::Accepted);
        QTest::newRow("search") << 3 << false << int(QDialog::Accepted);
        QTest::newRow("blanks only") << 4 << false << int(QDialog::Rejected);
        QTest::newRow("empty") << 5 << false << int(QDialog::Rejected);
    }

    void pictureClick()
    {
        QFETCH(int, position);
        QFETCH(bool, onViewport);
        QFETCH(int, result);
        auto w = opened();
        QVERIFY(w);
        QVERIFY(pageTo(*w, position));
        if (onViewport)
            QTest::mouseClick(w->resimalani->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
        else
            QTest::mouseClick(w->resim, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), result);
        QCOMPARE(w->arama, m_ads.at(position - 1).arama);
    }

    void zoomEnlargesThePicture()
    {
        auto w = opened();
        QVERIFY(w);
        w->zoom->setValue(200);
        QCOMPARE(shownPictureSize(*w), m_ads.at(0).size * 2);
        QVERIFY(w->isVisible());
    }

    // The server answers the count but not the advertisement: the count is
    // kept, nothing else shows, no message, the buttons come back, and a
    // click on the empty picture closes with Cancel.
    void failedLoadShowsNothing()
    {
        FakeServer server;
        server.script("AcilisReklamAdet", {FakeServer::Answer::reply(WireValue::int32(3))});
        server.script("AcilisREklamVer", {FakeServer::Answer::serverError("Açılış reklamı yok: 0")});
        ServiceConnection main;
        server.configure(main);
        ScriptedDialogHost dialogs;
        auto w = Tacilisreklam::Ac(nullptr, main, m_user);
        w->show();
        QVERIFY(waitForLoad(*w));
        QCOMPARE(w->adet, 3);
        QVERIFY(w->sirasilbl->text().isEmpty());
        QVERIFY(w->baslik->text().isEmpty());
        QVERIFY(w->arama.isEmpty());
        QCOMPARE(dialogs.count(), 0);
        QVERIFY(w->geri->isEnabled() && w->ileri->isEnabled());
        QVERIFY(w->gifstokara->isHidden());
        QCOMPARE(server.requestsFor("AcilisREklamVer").size(), 1);
        QCOMPARE(server.requestsFor("AcilisREklamVer").at(0).params.value(0).scalar.toInt(), 0);
        QTest::mouseClick(w->resim, Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }

    // A dead server: every attempt's message, then the final one, all while
    // the window stays; no count arrives, so Right goes nowhere.
    void deadServerGivesTheFinalMessage()
    {
        ServiceConnection main;
        main.setHostName(QStringLiteral("127.0.0.1"));
        main.setPort(FakeServer::unusedPort());
        ScriptedDialogHost dialogs;
        auto w = Tacilisreklam::Ac(nullptr, main, m_user);
        w->show();
        QVERIFY(waitForLoad(*w));
        const QList<DialogCall> calls = dialogs.calls();
        QCOMPARE(calls.size(), 12);
        for (int i = 0; i < 11; ++i)
            QCOMPARE(calls.at(i).kind, DialogCall::Plain);
        QCOMPARE(calls.last().kind, DialogCall::Message);
        QCOMPARE(calls.last().text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        QCOMPARE(calls.last().msgKind, MsgKind::Error);
        QCOMPARE(w->adet, 0);
        QVERIFY(w->sirasilbl->text().isEmpty());
        QVERIFY(w->isVisible());
        QTest::keyClick(w.get(), Qt::Key_Right);
        QCOMPARE(w->sirasi, 1);
        QVERIFY(!w->loading());
    }

    // Closed and released while its load still waits for the server: the
    // load ends later without touching the released window.
    void releasedDuringALoad()
    {
        FakeServer server;
        server.script("AcilisReklamAdet", {FakeServer::Answer::silent()});
        ServiceConnection main;
        server.configure(main);
        main.setReadTimeoutMs(1000);
        ScriptedDialogHost dialogs;
        auto w = Tacilisreklam::Ac(nullptr, main, m_user);
        w->show();
        QVERIFY(QTest::qWaitFor([&] { return !server.requestsFor("AcilisReklamAdet").isEmpty(); }, 5000));
        QVERIFY(w->loading());
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QPointer<Tacilisreklam> gone = w.get();
        w.reset();
        QVERIFY(gone.isNull());
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QTest::qWait(50);   // the load's continuation runs here
        QCOMPARE(dialogs.count(), 0);
    }
};

QTEST_MAIN(OpeningAdsTest)
#include "test_forms_openingads.moc"
