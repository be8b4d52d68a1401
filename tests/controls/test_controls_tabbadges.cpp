// Badge captions and the tab strip that draws them, its keyboard use and
// what accessibility tools see of it.

#include "controls/badgecaption.h"
#include "controls/badgetabwidget.h"
#include "controls/grid/gridicons.h"
#include "controls/stocklegend.h"
#include "controls/stockstate.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace ravel;

// Each private slot is one Qt Test function, run in declaration order by QTEST_MAIN; a slot whose
// name ends in _data fills the table that QFETCH reads in the slot of the same name, once per row.
class TestTabBadges : public QObject {
    Q_OBJECT

private slots:
    void parseCaption_data()
    {
        // Each row gives a raw caption and the title, count and badge flag ParseBadgeCaption must
        // derive from it; together the rows fix the rules: the text before the first '=' is the
        // count only when it is a whole number, the title is cut to 100 characters, and a badge
        // shows for the positive counts here (4, 2, 7) but not for 0 or -150.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("badge");
        QTest::newRow("zero") << "0=Sepet" << "Sepet" << 0 << false;
        QTest::newRow("four") << "4=Kampanyalı" << "Kampanyalı" << 4 << true;
        QTest::newRow("plain") << "Stok Listesi" << "Stok Listesi" << 0 << false;
        QTest::newRow("negative") << "-150=Bakiyeler" << "Bakiyeler" << -150 << false;
        // A comma or point fraction is not a whole number, so the count falls to 0 while the text
        // after '=' still becomes the title.
        QTest::newRow("fraction") << "1250,75=Bakiyeler" << "Bakiyeler" << 0 << false;
        QTest::newRow("fraction point") << "12.5=Bakiyeler" << "Bakiyeler" << 0 << false;
        QTest::newRow("no number") << "abc=Duyurular" << "Duyurular" << 0 << false;
        QTest::newRow("empty count") << "=Sepet" << "Sepet" << 0 << false;
        // Only the first '=' splits: "2=a=b" gives count 2 and title "a=b".
        QTest::newRow("first = splits") << "2=a=b" << "a=b" << 2 << true;
        // 100 'x' plus 'y' is 101 characters; the cut keeps the first 100, so the 'y' is lost,
        // while the next row at exactly 100 is kept whole.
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
        // The badge text is the count in parentheses: count 4 gives "(4)".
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
        // Nine tabs at four per row fill rows of 4, 4 and 1, so three rows; tab 4 opens the second
        // row directly under tab 0, one 45-pixel tab height lower.
        QCOMPARE(strip->rowCount(), 3);
        QCOMPARE(strip->tabRect(4).topLeft(), strip->tabRect(0).topLeft() + QPoint(0, 45));
        QCOMPARE(tabs.tabText(1), QString("3=Sepet"));
        QCOMPARE(strip->font().pixelSize(), 13);
        QCOMPARE(strip->font().family(), QString("Tahoma"));

        // The spy starts after show, so only the click's change is counted; a count of 1 means the
        // click emits currentChanged exactly once.
        QSignalSpy changed(&tabs, &BadgeTabWidget::currentChanged);
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(5).center());
        QCOMPARE(tabs.currentIndex(), 5);
        QCOMPARE(tabs.currentWidget(), pages[5]);
        QCOMPARE(changed.count(), 1);

        // A hidden tab leaves its slot to the next one; painting odd captions raises nothing.
        tabs.setTabVisible(2, false);
        // With tab 2 hidden, tab 3 takes the third slot of the first row: 2 × 120 = 240 pixels
        // right of tab 0.
        QCOMPARE(strip->tabRect(3).topLeft(), strip->tabRect(0).topLeft() + QPoint(240, 0));
        tabs.setTabText(0, "1250,75=Bakiyeler");
        tabs.setTabText(3, "-4=Sepet");
        // A 300-character title is far beyond the 100-character cut, and "-4" is a negative count;
        // with the fraction on tab 0 these give the parser's non-badge cases to the painter.
        tabs.setTabText(4, "7=" + QString(300, 'k'));
        // grab renders the widget at once, so every caption is painted inside the test rather than
        // later by the event loop.
        QVERIFY(!tabs.grab().isNull());
    }

    // Accessibility tools find the strip as a page tab list whose children
    // are the tabs, named as they show, selectable through their action.
    void tabsAreAccessiblePageTabs()
    {
        BadgeTabWidget tabs;
        // Tab 2, hidden below, carries "0=Yeni Stoklar", so its name also shows that a zero count
        // adds no badge.
        const QStringList captions{"Stok Listesi", "3=Sepet", "0=Yeni Stoklar", "4=Kampanyalı", "1250,75=Bakiyeler"};
        for (int i = 0; i < captions.size(); ++i)
            tabs.addTab(new QLabel(QString::number(i)), i, captions[i]);
        tabs.setTabVisible(2, false);
        tabs.resize(800, 300);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        BadgeTabStrip *strip = tabs.tabBar();

        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(strip);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::PageTabList);
        // The hidden tab still counts as a child: five captions, five children.
        QCOMPARE(list->childCount(), captions.size());
        // A shown badge turns into "Title (N)" in the name; a zero count or the fraction count
        // leaves the bare title.
        const QStringList names{"Stok Listesi", "Sepet (3)", "Yeni Stoklar", "Kampanyalı (4)", "Bakiyeler"};
        for (int i = 0; i < names.size(); ++i) {
            QAccessibleInterface *tab = list->child(i);
            QVERIFY(tab && tab->isValid());
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(tab->text(QAccessible::Name), names[i]);
            QCOMPARE(tab->parent(), list);
            QCOMPARE(list->indexOfChild(tab), i);
            // Tab 0 is selected: the first added tab stays current until something changes it.
            QCOMPARE(bool(tab->state().selected), i == 0);
            QCOMPARE(bool(tab->state().invisible), i == 2);
            if (i != 2) {
                // Accessible rectangles are in screen coordinates, so the tab's rectangle is
                // mapped through mapToGlobal; at 800 pixels wide every visible tab fits one row of
                // 120 × 45 tabs.
                QCOMPARE(tab->rect(), QRect(strip->mapToGlobal(strip->tabRect(i).topLeft()), QSize(120, 45)));
                // childAt also takes screen coordinates and must hand back the very same interface
                // object, not an equal one.
                QCOMPARE(list->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
            }
        }
        QCOMPARE(list->child(1), list->child(1));   // one interface per tab

        // Pressing tab 3 through its action must make it current and move the selected state from
        // tab 0 to it, as the next lines check.
        QAccessibleActionInterface *press = list->child(3)->actionInterface();
        QVERIFY(press);
        press->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(tabs.currentIndex(), 3);
        QVERIFY(list->child(3)->state().selected);
        QVERIFY(!list->child(0)->state().selected);

        // The new name shows at once through the same interface list, with no fresh query of the
        // strip.
        tabs.setTabText(1, MakeBadgeCaption(5, "Sepet"));
        QCOMPARE(list->child(1)->text(QAccessible::Name), QStringLiteral("Sepet (5)"));
    }

    // The strip is reached with Tab and moves between the visible tabs with
    // the arrow keys, Home and End, never past either end.
    void keyboard_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("visited");
        // Tab 2 is hidden; tab 0 is current at the start.
        QTest::newRow("right skips the hidden tab")
            << QList<int>{Qt::Key_Right, Qt::Key_Right} << QList<int>{1, 3};
        QTest::newRow("left at the first stays")
            << QList<int>{Qt::Key_Left} << QList<int>{0};
        // End goes to 4, Right at the last tab stays on 4, Left goes to 3, and the next Left skips
        // hidden tab 2 and lands on 1.
        QTest::newRow("end, then right stays, then left")
            << QList<int>{Qt::Key_End, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left} << QList<int>{4, 4, 3, 1};
        QTest::newRow("home") << QList<int>{Qt::Key_End, Qt::Key_Home} << QList<int>{4, 0};
    }
    void keyboard()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, visited);
        // The line edit sits before the tabs in the focus chain, so one Tab key press from it must
        // land on the strip.
        QWidget window;
        auto *before = new QLineEdit(&window);
        before->setObjectName("before");
        auto *tabs = new BadgeTabWidget(&window);
        tabs->setObjectName("sayfalar");
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(tabs);
        QList<QWidget *> pages;
        for (int i = 0; i < 5; ++i) {
            pages << new QLabel(QString::number(i));
            tabs->addTab(pages.last(), i, QString("Sekme %1").arg(i));
        }
        tabs->setTabVisible(2, false);
        window.resize(800, 300);
        window.show();
        // Key events reach focus only in the active window, so the test waits for activation
        // rather than mere exposure.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        BadgeTabStrip *strip = window.findChild<BadgeTabWidget *>("sayfalar")->tabBar();
        // Focus lands on the strip itself, not on the tab widget or its page.
        QCOMPARE(QApplication::focusWidget(), strip);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(strip);
        // While the strip has focus, accessibility reports the current tab as its focused child.
        QCOMPARE(list->focusChild(), list->child(0));
        QVERIFY(list->child(0)->state().focused);

        for (int i = 0; i < keys.size(); ++i) {
            // Each key goes to whichever widget holds focus now, so a key that pushed focus off
            // the strip would fail the check after the loop.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(keys[i]));
            QCOMPARE(tabs->currentIndex(), visited[i]);
            QCOMPARE(tabs->currentWidget(), pages[visited[i]]);
        }
        QCOMPARE(QApplication::focusWidget(), strip);
        // The focused child follows the last tab reached.
        QCOMPARE(list->focusChild(), list->child(visited.last()));
    }

    // The selected tab of the first row must not paint over the tab below it.
    void wrappedTabBelowTheSelectedOneKeepsItsPicture()
    {
        // Fixing the style to Fusion makes the painted pixels the same whatever the platform's
        // default style.
        QApplication::setStyle(QStringLiteral("Fusion"));
        BadgeTabWidget tabs;
        for (int i = 0; i < 9; ++i)
            tabs.addTab(new QLabel(QString::number(i)), i, QString("Sekme %1").arg(i));
        // 1000 pixels hold eight 120-pixel tabs (960), so tab 8 opens the second row under tab 0,
        // which stays current and is drawn selected.
        tabs.resize(1000, 300);   // eight per row: the ninth sits under the first
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        BadgeTabStrip *strip = tabs.tabBar();
        QCOMPARE(tabs.currentIndex(), 0);
        QCOMPARE(strip->tabRect(8).topLeft(), strip->tabRect(0).topLeft() + QPoint(0, 45));

        const QImage painted = strip->grab().toImage();
        // Tab 8 was added with 8 as its second argument, and the test expects TabPicture(8) inside
        // its rectangle.
        const QImage picture = TabPicture(8).toImage();
        const QRect r = strip->tabRect(8);
        // A point on the picture's coloured ground, not on its white glyph.
        const QPoint inPicture(6, picture.height() / 2);
        const QColor expected = picture.pixelColor(inPicture);
        // Checks that the sample point really is dark: a light point could also match a blank tab
        // or a selected tab drawn over it.
        QVERIFY(expected.lightness() < 200);
        // The picture is drawn 3 pixels from the tab's left edge and centred vertically: with a
        // 45-pixel tab and a 32-pixel picture the top offset is (45 - 32) / 2 = 6, so the sample
        // lies 3 + 6 across and 6 + 16 down from the tab's corner.
        const QPoint at(r.left() + 3 + inPicture.x(), r.top() + (r.height() - picture.height()) / 2 + inPicture.y());
        // The grabbed image is in device pixels, so logical coordinates are scaled by its ratio on
        // high-density screens.
        const QColor seen = painted.pixelColor(at * painted.devicePixelRatio());
        // A summed channel difference under 60 tolerates scaling and blending while still failing
        // when something else is painted over the picture.
        QVERIFY2(qAbs(seen.red() - expected.red()) + qAbs(seen.green() - expected.green())
                         + qAbs(seen.blue() - expected.blue()) < 60,
                 qPrintable(QString("picture %1, painted %2").arg(expected.name(), seen.name())));
    }

    void iconsAreDistinct()
    {
        QSet<QByteArray> seen;
        // The key is the raw pixel bytes, so two icons count as one only when their pixel data
        // match byte for byte.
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
        // Every state icon and the three grid icons must differ from one another.
        QCOMPARE(seen.size(), kStockStateCount + 3);
        // Code 7 yields a null pixmap, as TabPicture(15) does below.
        QVERIFY(StockStateIcon(7).isNull());
        QSet<QByteArray> tabs;
        for (int i = 0; i < kTabPictureCount; ++i) {
            // Every tab picture is 32 × 32, the size the painting test above relies on.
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
        // Each caption is read from the label named legendCaption plus the state code, in the
        // order StockStateLegendOrder gives.
        for (int code : StockStateLegendOrder())
            captions << legend.findChild<QLabel *>(QString("legendCaption%1").arg(code))->text();
        // The captions keep their padding spaces exactly, and the padding differs from state to
        // state.
        QCOMPARE(captions, QStringList({" Stok mevcut  ", " Telefon Açınız  ", " Yolda  ", " Tedarik Sürecinde ",
                                        " Özel Sipariş  ", " Yok  ", "Kritik"}));
        // The description of the same state carries no padding.
        QCOMPARE(StockStateDescription(4), QString("Özel Sipariş"));
    }
};

// QTEST_MAIN supplies main and the application object; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTabBadges)
#include "test_controls_tabbadges.moc"
