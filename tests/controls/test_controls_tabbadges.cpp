// Badge captions and the tab strip that draws them.

#include "controls/badgecaption.h"
#include "controls/badgetabwidget.h"
#include "controls/gridicons.h"
#include "controls/stocklegend.h"
#include "controls/stockstate.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace ravel;

class TestTabBadges : public QObject {
    Q_OBJECT

private slots:
    void parseCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("badge");
        QTest::newRow("zero") << "0=Sepet" << "Sepet" << 0 << false;
        QTest::newRow("four") << "4=Kampanyalı" << "Kampanyalı" << 4 << true;
        QTest::newRow("plain") << "Stok Listesi" << "Stok Listesi" << 0 << false;
        QTest::newRow("negative") << "-150=Bakiyeler" << "Bakiyeler" << -150 << false;
        QTest::newRow("fraction") << "1250,75=Bakiyeler" << "Bakiyeler" << 0 << false;
        QTest::newRow("fraction point") << "12.5=Bakiyeler" << "Bakiyeler" << 0 << false;
        QTest::newRow("no number") << "abc=Duyurular" << "Duyurular" << 0 << false;
        QTest::newRow("empty count") << "=Sepet" << "Sepet" << 0 << false;
        QTest::newRow("first = splits") << "2=a=b" << "a=b" << 2 << true;
        QTest::newRow("101 chars cut to 100") << "7=" + QString(100, 'x') + "y" << QString(100, 'x') << 7 << true;
        QTest::newRow("100 chars kept") << "7=" + QString(100, 'x') << QString(100, 'x') << 7 << true;
    }

    void parseCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, title);
        QFETCH(int, count);
        QFETCH(bool, badge);
        const BadgeCaption b = ParseBadgeCaption(caption);
        QCOMPARE(b.title, title);
        QCOMPARE(b.count, count);
        QCOMPARE(b.showBadge(), badge);
        if (badge)
            QCOMPARE(b.badgeText(), QString("(%1)").arg(count));
    }

    void stripLaysOutWrapsAndSwitches()
    {
        BadgeTabWidget tabs;
        QList<QWidget *> pages;
        for (int i = 0; i < 9; ++i) {
            pages << new QLabel(QString::number(i));
            tabs.addTab(pages.last(), i, i == 1 ? MakeBadgeCaption(3, "Sepet") : QString("Sekme %1").arg(i));
        }
        tabs.resize(500, 400);   // four 120-pixel tabs per row
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        BadgeTabStrip *strip = tabs.tabBar();
        QCOMPARE(strip->tabRect(0).size(), QSize(120, 45));
        QCOMPARE(strip->rowCount(), 3);
        QCOMPARE(strip->tabRect(4).topLeft(), strip->tabRect(0).topLeft() + QPoint(0, 45));
        QCOMPARE(tabs.tabText(1), QString("3=Sepet"));
        QCOMPARE(strip->font().pixelSize(), 13);
        QCOMPARE(strip->font().family(), QString("Tahoma"));

        QSignalSpy changed(&tabs, &BadgeTabWidget::currentChanged);
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(5).center());
        QCOMPARE(tabs.currentIndex(), 5);
        QCOMPARE(tabs.currentWidget(), pages[5]);
        QCOMPARE(changed.count(), 1);

        // A hidden tab leaves its slot to the next one; painting odd captions raises nothing.
        tabs.setTabVisible(2, false);
        QCOMPARE(strip->tabRect(3).topLeft(), strip->tabRect(0).topLeft() + QPoint(240, 0));
        tabs.setTabText(0, "1250,75=Bakiyeler");
        tabs.setTabText(3, "-4=Sepet");
        tabs.setTabText(4, "7=" + QString(300, 'k'));
        QVERIFY(!tabs.grab().isNull());
    }

    // The selected tab of the first row must not paint over the tab below it.
    void wrappedTabBelowTheSelectedOneKeepsItsPicture()
    {
        QApplication::setStyle(QStringLiteral("Fusion"));
        BadgeTabWidget tabs;
        for (int i = 0; i < 9; ++i)
            tabs.addTab(new QLabel(QString::number(i)), i, QString("Sekme %1").arg(i));
        tabs.resize(1000, 300);   // eight per row: the ninth sits under the first
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        BadgeTabStrip *strip = tabs.tabBar();
        QCOMPARE(tabs.currentIndex(), 0);
        QCOMPARE(strip->tabRect(8).topLeft(), strip->tabRect(0).topLeft() + QPoint(0, 45));

        const QImage painted = strip->grab().toImage();
        const QImage picture = TabPicture(8).toImage();
        const QRect r = strip->tabRect(8);
        // A point on the picture's coloured ground, not on its white glyph.
        const QPoint inPicture(6, picture.height() / 2);
        const QColor expected = picture.pixelColor(inPicture);
        QVERIFY(expected.lightness() < 200);
        const QPoint at(r.left() + 3 + inPicture.x(), r.top() + (r.height() - picture.height()) / 2 + inPicture.y());
        const QColor seen = painted.pixelColor(at * painted.devicePixelRatio());
        QVERIFY2(qAbs(seen.red() - expected.red()) + qAbs(seen.green() - expected.green())
                         + qAbs(seen.blue() - expected.blue()) < 60,
                 qPrintable(QString("picture %1, painted %2").arg(expected.name(), seen.name())));
    }

    void iconsAreDistinct()
    {
        QSet<QByteArray> seen;
        auto key = [](const QPixmap &pm) {
            const QImage img = pm.toImage();
            return QByteArray(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes());
        };
        for (int code = 0; code < kStockStateCount; ++code) {
            QVERIFY(!StockStateIcon(code).isNull());
            seen.insert(key(StockStateIcon(code)));
        }
        seen.insert(key(YesIcon()));
        seen.insert(key(NoIcon()));
        seen.insert(key(PictureAvailableIcon()));
        QCOMPARE(seen.size(), kStockStateCount + 3);
        QVERIFY(StockStateIcon(7).isNull());
        QSet<QByteArray> tabs;
        for (int i = 0; i < kTabPictureCount; ++i) {
            QCOMPARE(TabPicture(i).size(), QSize(32, 32));
            tabs.insert(key(TabPicture(i)));
        }
        QCOMPARE(tabs.size(), kTabPictureCount);
        QVERIFY(TabPicture(15).isNull());
    }

    void legendShowsStatesInOrder()
    {
        StockLegend legend;
        QStringList captions;
        for (int code : StockStateLegendOrder())
            captions << legend.findChild<QLabel *>(QString("legendCaption%1").arg(code))->text();
        QCOMPARE(captions, QStringList({" Stok mevcut  ", " Telefon Açınız  ", " Yolda  ", " Tedarik Sürecinde ",
                                        " Özel Sipariş  ", " Yok  ", "Kritik"}));
        QCOMPARE(StockStateDescription(4), QString("Özel Sipariş"));
    }
};

QTEST_MAIN(TestTabBadges)
#include "test_controls_tabbadges.moc"
