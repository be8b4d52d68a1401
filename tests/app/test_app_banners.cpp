// The banners and the scrolling text that the start-up job fetches: the
// fault and edge cases of each place against the fake server (blank text,
// markup, sizes 0, short and long streams, pictures of the wrong kind), a
// link in the text opened with the desktop, and the demo's text and
// animated banners through the real job against the real ravel-appserver.

#include "app/bottompanel.h"
#include "app/gifbanner.h"
#include "app/tform1.h"

#include "filledpicture.h"
#include "demosession.h"
#include "fakemainwindow.h"
#include "named.h"

#include "fixedworkstation.h"
#include "recordingshell.h"
#include "scripteddialoghost.h"

#include "controls/marquee/realtimemarquee.h"
#include "service/servermethods1client.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QtTest>

using namespace ravel;
using test::FakeMainWindow;
using test::named;
using Answer = test::FakeServer::Answer;

namespace {

void appendWord(QByteArray &out, int value)
{
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

// Qt writes no GIF: an animated one of two solid frames (red, then blue),
// looping, by hand. The pixel codes stay 3 bits wide because a clear code
// comes before every second pixel, so no compression is needed.
QByteArray gif(QSize size)
{
    QByteArray out("GIF89a");
    appendWord(out, size.width());
    appendWord(out, size.height());
    out += QByteArray("\x81\x00\x00", 3);                                // four colours
    out += QByteArray("\xff\x00\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff", 12);   // red, blue, black, white
    out += QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);   // loop forever
    for (int colour : {0, 1}) {
        out += QByteArray("\x21\xf9\x04\x00", 4);
        appendWord(out, 10);
        out += QByteArray("\x00\x00\x2c\x00\x00\x00\x00", 7);
        appendWord(out, size.width());
        appendWord(out, size.height());
        out += QByteArray("\x00\x02", 2);   // no local table, minimum code size 2
        QByteArray codes;
        quint32 bits = 0;
        int count = 0;
        const auto put = [&](int code) {
            bits |= quint32(code) << count;
            count += 3;
            while (count >= 8) {
                codes += char(bits & 0xff);
                bits >>= 8;
                count -= 8;
            }
        };
        const int pixels = size.width() * size.height();
        for (int i = 0; i < pixels; ++i) {
            if (i % 2 == 0)
                put(4);   // clear
            put(colour);
        }
        put(5);   // end
        if (count > 0)
            codes += char(bits & 0xff);
        for (qsizetype at = 0; at < codes.size(); at += 255) {
            const QByteArray block = codes.mid(at, 255);
            out += char(block.size());
            out += block;
        }
        out += char(0);
    }
    out += char(0x3b);
    return out;
}

QByteArray bmp(QSize size)
{
    return test::FilledPicture(size, QColor(20, 120, 40), "BMP", QImage::Format_RGB888);
}

// The start-up job against the fake server; what the test did not script
// fails on the server, which the other steps shrug off.
struct Fixture : FakeMainWindow {
    RecordingShell shell;
    TRealTimeMarquee *kayanyazi = named<TRealTimeMarquee>(form.get(), "kayanyazi");
    TRealTimeMarquee *RealTimeMarquee1 = named<TRealTimeMarquee>(form.get(), "RealTimeMarquee1");
    QWidget *Panel5 = named(form.get(), "Panel5");
    GifBanner *RxGIFAnimator1 = named<GifBanner>(form.get(), "RxGIFAnimator1");
    GifBanner *RxGIFAnimator2 = named<GifBanner>(form.get(), "RxGIFAnimator2");

    bool runStartup()
    {
        form->BaslangicYukle();
        return QTest::qWaitFor([this] { return !form->startupRunning(); }, 20000);
    }
};

// Whether the picture holds a pixel close to the colour.
bool hasColour(const QImage &image, QColor colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                && qAbs(c.blue() - colour.blue()) < 40)
                return true;
        }
    return false;
}

} // namespace

class BannersTest : public QObject {
    Q_OBJECT

private slots:
    // At rest: the top banner holds its place, the upper one is collapsed,
    // the bottom panel is the text's 40 pixels with the picture strip hidden.
    void placesBeforeStartup()
    {
        FakeMainWindow f;
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        QCOMPARE(named(f.form.get(), "RxGIFAnimator1")->width(), 409);
        QCOMPARE(named(f.form.get(), "RxGIFAnimator2")->height(), 0);
        QCOMPARE(named(f.form.get(), "Panel5")->height(), 40);
        QCOMPARE(named(f.form.get(), "kayanyazi")->height(), 40);
        QVERIFY(!named(f.form.get(), "RealTimeMarquee1")->isVisible());
        QVERIFY(!named(f.form.get(), "Image3")->isVisible());
        // The text runs along the bottom edge, under the stock legend.
        const QWidget *legend = named(f.form.get(), "legend");
        const QWidget *panel = named(f.form.get(), "Panel5");
        QVERIFY(panel->mapTo(f.form.get(), QPoint()).y() >= legend->mapTo(f.form.get(), QPoint(0, legend->height())).y());
        const auto *strip = named<TRealTimeMarquee>(f.form.get(), "kayanyazi");
        QCOMPARE(strip->font().family(), QStringLiteral("Arial"));
        QCOMPARE(strip->font().pixelSize(), 24);
        QCOMPARE(strip->Spacing(), 5);
    }

    void scrollingText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("items");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("blanks") << QStringLiteral("   \t ") << 0;
        QTest::newRow("markup with blanks around") << QStringLiteral("  <B>Kampanya</B> başladı  ") << 1;
    }
    // The strip runs in every case; a blank text leaves it without items,
    // any other is one markup item, kept untrimmed.
    void scrollingText()
    {
        QFETCH(QString, text);
        QFETCH(int, items);
        Fixture f;
        f.server.script("KayanYaziGetir", {Answer::reply(WireValue::string(text))});
        QVERIFY(f.runStartup());
        QCOMPARE(f.server.requestsFor("KayanYaziGetir").size(), 1);
        QVERIFY(f.kayanyazi->Active());
        QCOMPARE(f.kayanyazi->Items().Count(), items);
        if (items == 1) {
            QCOMPARE(f.kayanyazi->Items().Item(0).Text(), text);
            QCOMPARE(f.kayanyazi->Items().Item(0).Style(), TMarqueeStyle::msHTML);
            QVERIFY(f.kayanyazi->isRunning());
        } else {
            QVERIFY(!f.kayanyazi->isRunning());   // nothing to move
        }
    }

    // The markup is drawn, not its tags: the coloured word is red and the
    // item is narrower than its raw text.
    void markupIsApplied()
    {
        Fixture f;
        const QString text = QStringLiteral("<B>Fren</B> <FONT COLOR=\"#FF0000\">balatası</FONT>");
        f.server.script("KayanYaziGetir", {Answer::reply(WireValue::string(text))});
        QVERIFY(f.runStartup());
        QCOMPARE(f.kayanyazi->Items().Count(), 1);
        (void)f.kayanyazi->linkAt(QPoint(0, 0));   // lays the visible items out
        TMarqueeItem &item = f.kayanyazi->Items().Item(0);
        QTRY_VERIFY(item.Prepared());
        QVERIFY(item.Size().width() < QFontMetrics(f.kayanyazi->font()).horizontalAdvance(text));
        QVERIFY(hasColour(item.Pixmap().toImage(), Qt::red));
    }

    // A clicked link without an OnLink handler goes to the desktop.
    void linkOpensWithTheDesktop()
    {
        Fixture f;
        const QString href = QStringLiteral("http://localhost:8080/kampanya");
        f.server.script("KayanYaziGetir",
                        {Answer::reply(WireValue::string(QStringLiteral("<B>Fren</B> <A HREF=\"%1\">site</A>").arg(href)))});
        QVERIFY(f.runStartup());
        TRealTimeMarquee *strip = f.kayanyazi;
        // Move the text half way in by the strip's own clock.
        qint64 now = 0;
        strip->setClock([&now] { return now; });
        now = qint64(strip->width() / 2) * 10 * 1000 * 1000;
        std::optional<QPoint> onLink;
        QVERIFY(QTest::qWaitFor([&] {
            for (int x = 0; x < strip->width() && !onLink; x += 2)
                if (strip->linkAt(QPoint(x, strip->height() / 2)) == href)
                    onLink = QPoint(x, strip->height() / 2);
            return onLink.has_value();
        }, 5000));
        QTest::mouseMove(strip, *onLink);
        QTest::mouseClick(strip, Qt::LeftButton, {}, *onLink);
        QCOMPARE(f.shell.openedDocuments(), QStringList{href});
    }

    // The lower banner: only a bitmap of at least 11 bytes, read to exactly
    // its announced size, shows; the panel is the picture plus the text.
    void lowerBanner_data()
    {
        const QByteArray picture = bmp(QSize(300, 60));
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<int>("pictureHeight");   // 0: nothing shown
        QTest::newRow("60 pixels high") << picture << qint64(picture.size()) << 60;
        // Read in 1024-byte pieces: the last full piece is followed by an empty read.
        const QByteArray twoPieces = bmp(QSize(10, 10)).leftJustified(2048, '\0');
        QTest::newRow("exactly two pieces") << twoPieces << qint64(2048) << 10;
        QTest::newRow("10 bytes") << picture.left(10) << qint64(10) << 0;
        QTest::newRow("shorter than announced") << picture.left(picture.size() - 1) << qint64(picture.size()) << 0;
        QTest::newRow("longer than announced") << picture << qint64(picture.size() - 1) << 0;
        QTest::newRow("not a picture") << QByteArray(2000, 'x') << qint64(2000) << 0;
        QTest::newRow("size 0") << QByteArray() << qint64(0) << 0;
    }
    void lowerBanner()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, announced);
        QFETCH(int, pictureHeight);
        Fixture f;
        f.server.script("BannerResimVer3", {Answer::stream(bytes, announced)});
        QVERIFY(f.runStartup());
        QCOMPARE(f.server.requestsFor("BannerResimVer3").size(), 1);
        QVERIFY(f.dialogs.calls().isEmpty());   // never a message
        if (pictureHeight == 0) {
            QCOMPARE(f.Panel5->height(), 40);
            QVERIFY(!f.RealTimeMarquee1->isVisible());
            QCOMPARE(f.RealTimeMarquee1->height(), 0);
            QVERIFY(!f.RealTimeMarquee1->isRunning());
            return;
        }
        QTRY_COMPARE(f.Panel5->height(), pictureHeight + 40);
        QTRY_COMPARE(f.RealTimeMarquee1->height(), pictureHeight);
        QCOMPARE(f.kayanyazi->height(), 40);
        QVERIFY(f.RealTimeMarquee1->isVisible());
        QVERIFY(f.RealTimeMarquee1->Active());
        QVERIFY(f.RealTimeMarquee1->isRunning());
        // The one owner-drawn item is the whole picture.
        QCOMPARE(f.RealTimeMarquee1->Items().Count(), 1);
        QCOMPARE(f.RealTimeMarquee1->Items().Item(0).Style(), TMarqueeStyle::msOwnerDraw);
        (void)f.RealTimeMarquee1->linkAt(QPoint(0, 0));
        QTRY_COMPARE(f.RealTimeMarquee1->Items().Item(0).Size(),
                     named<QLabel>(f.form.get(), "Image3")->pixmap().size());
        QCOMPARE(named<QLabel>(f.form.get(), "Image3")->pixmap().height(), pictureHeight);
        QVERIFY(!named(f.form.get(), "Image3")->isVisible());
    }

    void topBanner_data()
    {
        const QByteArray picture = gif(QSize(250, 50));
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<int>("width");
        QTest::newRow("a GIF 250 wide") << picture << qint64(picture.size()) << 250;
        QTest::newRow("size 0") << QByteArray() << qint64(0) << 409;
        QTest::newRow("shorter than announced") << picture.left(picture.size() - 1) << qint64(picture.size()) << 409;
        QTest::newRow("longer than announced") << picture << qint64(picture.size() - 1) << 409;
        QTest::newRow("not a picture") << QByteArray(500, 'x') << qint64(500) << 409;
    }
    // The top banner takes the picture's width and the header's height.
    void topBanner()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, announced);
        QFETCH(int, width);
        Fixture f;
        f.server.script("BannerResimVer", {Answer::stream(bytes, announced)});
        QVERIFY(f.runStartup());
        QCOMPARE(f.server.requestsFor("BannerResimVer").size(), 1);
        QTRY_COMPARE(f.RxGIFAnimator1->width(), width);
        QCOMPARE(f.RxGIFAnimator1->height(), named(f.form.get(), "baslik")->height());
        QCOMPARE(f.RxGIFAnimator1->hasPicture(), width != 409);
        if (f.RxGIFAnimator1->hasPicture()) {
            QCOMPARE(f.RxGIFAnimator1->movie()->frameCount(), 2);
            QCOMPARE(f.RxGIFAnimator1->movie()->state(), QMovie::Running);
            // Stretched over the whole place: the corners show the picture.
            const QImage shown = f.RxGIFAnimator1->grab().toImage();
            const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
            QVERIFY(centre == Qt::red || centre == Qt::blue);
            QCOMPARE(shown.pixelColor(1, 1), centre);
            QCOMPARE(shown.pixelColor(shown.width() - 2, shown.height() - 2), centre);
        }
    }

    // The upper banner: as high as its picture; size 0 clears it and sets
    // its height to 0, a broken stream leaves it as it was.
    void upperBanner_data()
    {
        const QByteArray picture = gif(QSize(600, 45));
        QTest::addColumn<QList<Answer>>("answers");   // first start-up, second start-up
        QTest::addColumn<int>("height");              // after the second
        QTest::newRow("a GIF 45 high") << QList<Answer>{Answer::stream(picture, picture.size())} << 45;
        QTest::newRow("size 0 after a picture")
            << QList<Answer>{Answer::stream(picture, picture.size()), Answer::stream({}, 0)} << 0;
        QTest::newRow("short stream after a picture")
            << QList<Answer>{Answer::stream(picture, picture.size()), Answer::stream(picture.left(100), picture.size())}
            << 45;
        QTest::newRow("long stream") << QList<Answer>{Answer::stream(picture, picture.size() - 1)} << 0;
    }
    void upperBanner()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(int, height);
        Fixture f;
        f.server.script("BannerResimVer2", answers);
        QVERIFY(f.runStartup());
        QVERIFY(f.runStartup());
        QCOMPARE(f.server.requestsFor("BannerResimVer2").size(), 2);
        QTRY_COMPARE(f.RxGIFAnimator2->height(), height);
        QCOMPARE(f.RxGIFAnimator2->hasPicture(), height != 0);
        if (height != 0) {
            QCOMPARE(f.RxGIFAnimator2->width(), named(f.form.get(), "baslik")->width());
            // Centred at its own width, which is narrower than the place.
            const QImage shown = f.RxGIFAnimator2->grab().toImage();
            const QColor centre = shown.pixelColor(shown.width() / 2, height / 2);
            QVERIFY(centre == Qt::red || centre == Qt::blue);
            QVERIFY(shown.pixelColor(2, height / 2) != centre);
            QCOMPARE(shown.pixelColor(shown.width() / 2 - 290, height / 2), centre);
            QVERIFY(shown.pixelColor(shown.width() / 2 - 310, height / 2) != centre);
        }
    }

    // A step whose clone does not open is skipped after the retrying open's
    // messages, leaving its place as it was; the next steps go on.
    void stepWithoutConnection()
    {
        Fixture f;
        f.server.closeFirstConnections(11);   // every attempt of the text step
        f.server.script("KayanYaziGetir", {Answer::reply(WireValue::string(QStringLiteral("<B>x</B>")))});
        const QByteArray picture = gif(QSize(600, 45));
        f.server.script("BannerResimVer2", {Answer::stream(picture, picture.size())});
        QVERIFY(f.runStartup());
        QVERIFY(f.server.requestsFor("KayanYaziGetir").isEmpty());
        QCOMPARE(f.kayanyazi->Items().Count(), 0);
        QVERIFY(!f.kayanyazi->Active());
        QVERIFY(!f.dialogs.calls().isEmpty());
        QCOMPARE(f.dialogs.last().text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        QTRY_COMPARE(f.RxGIFAnimator2->height(), 45);
    }

    // The demo's text and banners through the whole job against the real
    // server: markup with a link to the firm's site, animated top and upper
    // banners at their pictures' sizes, the lower bitmap scrolling.
    void demoBanners()
    {
        FixedWorkstation ws;
        ScriptedDialogHost dialogs;
        test::DemoSession session;
        QString error;
        QVERIFY2(session.start(3, &error), qPrintable(error));
        TForm1 form(session.options());
        session.signIn(form);
        form.BaslangicYukle();
        QTRY_VERIFY_WITH_TIMEOUT(!form.startupRunning(), 30000);
        for (const DialogCall &call : dialogs.calls())
            QVERIFY2(call.kind == DialogCall::Modal, qPrintable(call.text));

        const auto con = session.connection();
        con->Open();
        TServerMethods1Client client(*con);
        const QString text = client.KayanYaziGetir();
        const auto picture = [&client](QIODevice *(TServerMethods1Client::*method)(qint64 &)) {
            qint64 size = 0;
            QIODevice *stream = (client.*method)(size);
            return QImage::fromData(stream ? stream->readAll() : QByteArray());
        };
        const QImage top = picture(&TServerMethods1Client::BannerResimVer);
        const QImage upper = picture(&TServerMethods1Client::BannerResimVer2);
        const QImage lower = picture(&TServerMethods1Client::BannerResimVer3);
        QVERIFY(!top.isNull() && !upper.isNull() && !lower.isNull());

        const auto *kayanyazi = named<TRealTimeMarquee>(&form, "kayanyazi");
        QCOMPARE(kayanyazi->Items().Count(), 1);
        QCOMPARE(kayanyazi->Items().Item(0).Text(), text);
        QVERIFY(text.contains(QStringLiteral("<A HREF=")));
        QVERIFY(kayanyazi->isRunning());

        const auto *RxGIFAnimator1 = named<GifBanner>(&form, "RxGIFAnimator1");
        QTRY_COMPARE(RxGIFAnimator1->width(), top.width());
        QVERIFY(RxGIFAnimator1->movie()->frameCount() > 1);
        const auto *RxGIFAnimator2 = named<GifBanner>(&form, "RxGIFAnimator2");
        QTRY_COMPARE(RxGIFAnimator2->height(), upper.height());
        QVERIFY(RxGIFAnimator2->movie()->frameCount() > 1);

        const auto *RealTimeMarquee1 = named<TRealTimeMarquee>(&form, "RealTimeMarquee1");
        QTRY_COMPARE(RealTimeMarquee1->height(), lower.height());
        QCOMPARE(named(&form, "Panel5")->height(), lower.height() + 40);
        QVERIFY(RealTimeMarquee1->isRunning());
    }
};

QTEST_MAIN(BannersTest)
#include "test_app_banners.moc"
