// The scrolling strip: its movement without window or clock (passes, gaps,
// positions, the visible run after a resize), the pacing of steps by elapsed
// time, and the real widget under offscreen moved by a hand-driven clock.

#include "controls/marquee/marqueepacer.h"
#include "controls/marquee/marqueescroller.h"
#include "controls/marquee/realtimemarquee.h"
#include "recordingshell.h"

#include <QRandomGenerator>
#include <QScreen>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace ravel;

namespace {

// Clock units per millisecond: the hand-driven clock and the pacer count nanoseconds, so 500 ms is
// 500 * kMs.
constexpr qint64 kMs = 1000000;

// Items of fixed sizes for the scroller.
struct FixedItems : MarqueeItemSource {
    // The sizes give both the item count and each item's size; alignments may be shorter than
    // sizes.
    QList<QSize> sizes;
    QList<TMarqueeAlignment> alignments;

    int count() const override { return int(sizes.size()); }
    QSize itemSize(int index) override { return sizes[index]; }
    TMarqueeAlignment alignment(int index) const override
    {
        // Items past the end of alignments are centred, so a source that leaves the list empty
        // gets every item centred.
        return index < alignments.size() ? alignments[index] : TMarqueeAlignment::maCenter;
    }
};

// Spacing and loopSpacing are percentages of the strip's length along its movement, turned into
// the pixel gaps that gapsInPixels checks.
MarqueeScroller makeScroller(QSize client, int spacing, int loopSpacing,
                             TMarqueeOrientation orientation = TMarqueeOrientation::moHorizontal)
{
    MarqueeScroller s;
    s.setOrientation(orientation);
    s.setClientSize(client);
    s.setSpacing(spacing);
    s.setLoopSpacing(loopSpacing);
    return s;
}

// Two items 30 and 20 pixels long (10 across) in a 100-pixel strip with
// 10-pixel gaps between items and 50 between passes. Travel 0: the first
// enters; 40: the second; 110: the first of pass 2; 130: the first of pass 1
// leaves; 160: the second of pass 1 leaves (wrap).
FixedItems twoItems(TMarqueeOrientation orientation = TMarqueeOrientation::moHorizontal)
{
    FixedItems items;
    items.sizes = {QSize(30, 10), QSize(20, 10)};
    if (orientation == TMarqueeOrientation::moVertical)
        items.sizes = {QSize(10, 30), QSize(10, 20)};
    // Item 0 is centred across the strip and item 1 sits at the left or top, so across a 20-pixel
    // strip they stand at 5 and 0.
    items.alignments = {TMarqueeAlignment::maCenter, TMarqueeAlignment::maLeftOrTop};
    return items;
}

QSize twoItemsClient(TMarqueeOrientation orientation)
{
    // The strip is 100 long along the movement and 20 across, the numbers the comment on twoItems
    // uses.
    return orientation == TMarqueeOrientation::moHorizontal ? QSize(100, 20) : QSize(20, 100);
}

// Single steps; returns the travel at which each pass ended.
QList<int> travel(MarqueeScroller &s, MarqueeItemSource &items, int steps, int from = 0,
                  bool *stopped = nullptr)
{
    // from is the travel before the first step, so wraps found over several calls are reported as
    // absolute travel: a call starting at 250 that wraps on its 20th step reports 270.
    QList<int> wraps;
    for (int i = 1; i <= steps; ++i) {
        const MarqueeMove m = s.advance(items, 1, true);
        for (int w = 0; w < m.wraps; ++w)
            wraps.append(from + i);
        // The loop ends at the first move that stops and runs no later steps; stopped is written
        // only when a stop happens, so callers set it false first.
        if (m.stopped) {
            if (stopped)
                *stopped = true;
            break;
        }
    }
    return wraps;
}

QString describe(const QList<MarqueePlacement> &placements)
{
    // Each placement reads as index:(x,y wxh), so positions are compared as one string and a
    // mismatch prints every item at once.
    QStringList parts;
    for (const MarqueePlacement &p : placements)
        parts << QString("%1:(%2,%3 %4x%5)").arg(p.index).arg(p.rect.x()).arg(p.rect.y())
                     .arg(p.rect.width()).arg(p.rect.height());
    return parts.join(' ');
}

QString state(const MarqueeScroller &s)
{
    // Oldest and newest are the items at the two ends of the visible run with their offsets; the
    // last two numbers count passes started and ended.
    return QString("oldest %1@%2 newest %3@%4 visible %5 passes %6/%7")
        .arg(s.oldestIndex()).arg(s.oldestOffset()).arg(s.newestIndex()).arg(s.newestOffset())
        .arg(s.visibleCount()).arg(s.passesStarted()).arg(s.passesEnded());
}

// A shown strip with a white background whose clock moves only by hand.
struct ShownStrip {
    qint64 now = 0;
    TRealTimeMarquee strip;

    ShownStrip()
    {
        // The strip reads time only through this clock, so nothing moves until advanceMs changes
        // now.
        strip.setClock([this] { return now; });
        strip.setColor(Qt::white);
        strip.show();
    }
    void advanceMs(int ms) { now += ms * kMs; }
    // Moves the items by `pixels` (at most the width) in one tick.
    bool moveBy(int pixels)
    {
        const qint64 target = strip.scroller().travelled() + pixels;
        // The time for pixels steps of movement: with Interval 10 and Step 1, 100 pixels need 1000
        // ms; the wait of up to 2000 ms of real time lets the timer tick and reach the target
        // travel.
        advanceMs(pixels * strip.Interval() / strip.Step());
        return QTest::qWaitFor([&] { return strip.scroller().travelled() == target; }, 2000);
    }
};

QPixmap solid(QSize size, QColor color)
{
    QPixmap p(size);
    p.fill(color);
    return p;
}

} // namespace

class TestMarquee : public QObject {
    Q_OBJECT

private slots:
    // --- movement without window or clock

    void noItemsNothingMoves()
    {
        FixedItems none;
        MarqueeScroller s = makeScroller(QSize(200, 20), 100, 100);
        // Without items a move of 5 travels nothing, wraps nothing and leaves no placement.
        const MarqueeMove m = s.advance(none, 5, true);
        QCOMPARE(m.distance, 0);
        QCOMPARE(m.wraps, 0);
        QCOMPARE(s.visibleCount(), 0);
        QVERIFY(s.placements(none).isEmpty());
    }

    void gapsInPixels_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<int>("loopSpacing");
        QTest::addColumn<int>("itemGap");
        QTest::addColumn<int>("passGap");
        // Gaps are percentages of the length: 5 % of 200 is 10 and 100 % is 200; 50 % of 201 is
        // 100.5, rounded up to 101; 150 and -10 are clamped to 100 and 0; vertically 50 % and 25 %
        // of the height 40 give 20 and 10.
        QTest::newRow("5 % of the width") << QSize(200, 20) << false << 5 << 100 << 10 << 200;
        QTest::newRow("33 % and none") << QSize(200, 20) << false << 33 << 0 << 66 << 0;
        QTest::newRow("half a pixel rounds up") << QSize(201, 20) << false << 50 << 50 << 101 << 101;
        QTest::newRow("out of range clamped") << QSize(200, 20) << false << 150 << -10 << 200 << 0;
        QTest::newRow("vertical uses the height") << QSize(60, 40) << true << 50 << 25 << 20 << 10;
    }

    void gapsInPixels()
    {
        QFETCH(QSize, client);
        QFETCH(bool, vertical);
        QFETCH(int, spacing);
        QFETCH(int, loopSpacing);
        const MarqueeScroller s = makeScroller(client, spacing, loopSpacing,
                                               vertical ? TMarqueeOrientation::moVertical
                                                        : TMarqueeOrientation::moHorizontal);
        QTEST(s.itemGap(), "itemGap");
        QTEST(s.passGap(), "passGap");
    }

    void numLoopsStopsAfterTheLastPass()
    {
        FixedItems items = twoItems();
        MarqueeScroller s = makeScroller(QSize(100, 20), 10, 50);
        s.setNumLoops(2);
        bool stopped = false;
        QList<int> wraps = travel(s, items, 250, 0, &stopped);
        // The first item of a third pass would enter at 220; only the last
        // item of pass 2 is left in view.
        QCOMPARE(describe(s.placements(items)), QString("1:(0,0 20x10)"));
        // Steps 251 to 269 run without a stop; on step 270 the last item of pass 2 leaves, which
        // is the second wrap and the stop.
        wraps += travel(s, items, 19, 250, &stopped);
        QVERIFY(!stopped);
        wraps += travel(s, items, 1, 269, &stopped);
        QVERIFY(stopped);
        QCOMPARE(wraps, QList<int>({160, 270}));
        // After the stop the pass counts are back at 0/0 and nothing is visible.
        QCOMPARE(state(s), QString("oldest 0@50 newest 1@120 visible 0 passes 0/0"));

        // Started again, a new pass begins at the entry edge.
        s.advance(items, 1, true);
        QCOMPARE(state(s), QString("oldest 0@1 newest 0@1 visible 1 passes 1/0"));
    }

    void endlessPassesWrapEveryPass()
    {
        FixedItems items = twoItems();
        MarqueeScroller s = makeScroller(QSize(100, 20), 10, 50);
        // One pass is 30 + 10 + 20 + 50 = 110 pixels long.
        QCOMPARE(travel(s, items, 500), QList<int>({160, 270, 380, 490}));
        // Passes start at travel 0, 110, 220, 330 and 440, five within 500 steps, and four of them
        // end at the wraps above.
        QCOMPARE(s.passesStarted(), 5u);
        QCOMPARE(s.passesEnded(), 4u);
    }

    void stepZeroMovesLikeOne()
    {
        FixedItems items = twoItems();
        MarqueeScroller zero = makeScroller(QSize(100, 20), 10, 50);
        MarqueeScroller one = makeScroller(QSize(100, 20), 10, 50);
        // A step of 0 reads back as 1 and each advance moves one pixel, so after 170 moves both
        // scrollers stand in the same state.
        zero.setStep(0);
        one.setStep(1);
        QCOMPARE(zero.step(), 1);
        for (int i = 0; i < 170; ++i) {
            QCOMPARE(zero.advance(items, 1, true).distance, 1);
            one.advance(items, 1, true);
        }
        QCOMPARE(state(zero), state(one));
    }

    void moveScrollsTowardsTheExitEdge_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QPoint>("scroll");
        QTest::addColumn<QRect>("strip");
        QTest::newRow("left to right") << false << false << QPoint(-3, 0) << QRect(97, 0, 3, 20);
        QTest::newRow("right to left") << false << true << QPoint(3, 0) << QRect(0, 0, 3, 20);
        QTest::newRow("vertical") << true << false << QPoint(0, -3) << QRect(0, 97, 20, 3);
    }

    void moveScrollsTowardsTheExitEdge()
    {
        QFETCH(bool, vertical);
        QFETCH(bool, rightToLeft);
        const auto orientation = vertical ? TMarqueeOrientation::moVertical : TMarqueeOrientation::moHorizontal;
        FixedItems items = twoItems(orientation);
        MarqueeScroller s = makeScroller(twoItemsClient(orientation), 10, 50, orientation);
        s.setRightToLeft(rightToLeft);
        // A move of 3 shifts the picture 3 pixels towards the exit edge and leaves a 3-pixel strip
        // at the entry edge to paint: x 97 to 99 left to right, x 0 to 2 right to left, y 97 to 99
        // vertically.
        const MarqueeMove m = s.advance(items, 3, true);
        QCOMPARE(m.distance, 3);
        QTEST(m.scroll, "scroll");
        QTEST(m.strip, "strip");
        QVERIFY(!m.repaintAll());

        // A move of more than the length is cut to the length and repaints all.
        const MarqueeMove far = s.advance(items, 500, true);
        // The 500 is cut to the strip's length of 100, and the strip to repaint is the whole
        // client area.
        QCOMPARE(far.distance, 100);
        QVERIFY(far.repaintAll());
        QCOMPARE(far.strip, QRect(QPoint(0, 0), twoItemsClient(orientation)));
    }

    // Newest first; the gap between passes lies between the first item of
    // pass 2 and the last of pass 1.
    void positionsAcrossAPassBoundary_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QString>("placements");
        // At travel 120 item 0 of pass 2 entered at 110, so its edge is 100 - 10 = 90; item 1
        // entered at 40, 100 - 80 = 20; item 0 of pass 1 is at 100 - 120 = -20; centred item 0 has
        // y 5, item 1 at the top has y 0.
        QTest::newRow("left to right") << false << false
                                       << "0:(90,5 30x10) 1:(20,0 20x10) 0:(-20,5 30x10)";
        QTest::newRow("right to left") << false << true
                                       << "0:(-20,5 30x10) 1:(60,0 20x10) 0:(90,5 30x10)";
        QTest::newRow("vertical, bottom up") << true << false
                                             << "0:(5,90 10x30) 1:(0,20 10x20) 0:(5,-20 10x30)";
        // Vertically with right to left, the item aligned left or top moves to the right side, x
        // 10 in the 20-wide strip, while the centred item stays at x 5.
        QTest::newRow("vertical right to left") << true << true
                                                << "0:(5,90 10x30) 1:(10,20 10x20) 0:(5,-20 10x30)";
    }

    void positionsAcrossAPassBoundary()
    {
        QFETCH(bool, vertical);
        QFETCH(bool, rightToLeft);
        const auto orientation = vertical ? TMarqueeOrientation::moVertical : TMarqueeOrientation::moHorizontal;
        FixedItems items = twoItems(orientation);
        MarqueeScroller s = makeScroller(twoItemsClient(orientation), 10, 50, orientation);
        s.setRightToLeft(rightToLeft);
        travel(s, items, 120);
        QTEST(describe(s.placements(items)), "placements");
    }

    void alignmentAcrossTheMovement()
    {
        FixedItems items;
        items.sizes = {QSize(10, 8), QSize(10, 8), QSize(10, 8)};
        items.alignments = {TMarqueeAlignment::maLeftOrTop, TMarqueeAlignment::maCenter,
                            TMarqueeAlignment::maRightOrBottom};
        // No gaps: the 10-wide items enter at travel 0, 10 and 20, so after 29 steps their edges
        // are 71, 81 and 91; 8 high in a 20-high strip, top, centre and bottom give y 0, 6 and 12.
        MarqueeScroller s = makeScroller(QSize(100, 20), 0, 0);
        travel(s, items, 29);
        QCOMPARE(describe(s.placements(items)), QString("2:(91,12 10x8) 1:(81,6 10x8) 0:(71,0 10x8)"));
    }

    void visibleRunAfterResize()
    {
        FixedItems items = twoItems();
        MarqueeScroller s = makeScroller(QSize(100, 20), 10, 50);
        travel(s, items, 120);
        // At travel 120 three items are in view, item 0 and item 1 of pass 1 and item 0 of pass 2,
        // the newest 10 pixels in.
        QCOMPARE(state(s), QString("oldest 0@120 newest 0@10 visible 3 passes 2/0"));

        // Narrower: gaps 6 and 30; the first item of pass 1 no longer fits.
        s.setClientSize(QSize(60, 20));
        s.recompute(items);
        QCOMPARE(state(s), QString("oldest 1@60 newest 0@10 visible 2 passes 2/0"));
        QCOMPARE(describe(s.placements(items)), QString("0:(50,5 30x10) 1:(0,0 20x10)"));

        // Wider: gaps 20 and 100; the walk stops at the first pass started.
        s.setClientSize(QSize(200, 20));
        s.recompute(items);
        QCOMPARE(state(s), QString("oldest 0@180 newest 0@10 visible 3 passes 2/0"));
        QCOMPARE(describe(s.placements(items)), QString("0:(190,5 30x10) 1:(70,0 20x10) 0:(20,5 30x10)"));

        // The pass count stays right: the last item of pass 1 now leaves at
        // offset 200 + 20, 90 pixels on, and ends the first pass.
        QCOMPARE(travel(s, items, 90, 0), QList<int>({90}));
    }

    void visibleRunDuringTheFirstPass()
    {
        FixedItems items = twoItems();
        MarqueeScroller s = makeScroller(QSize(100, 20), 10, 50);
        travel(s, items, 20);
        // Widened to 300 after 20 steps: only the first item has entered, so the run stays one
        // item long and only one pass has started.
        s.setClientSize(QSize(300, 20));
        s.recompute(items);
        QCOMPARE(state(s), QString("oldest 0@20 newest 0@20 visible 1 passes 1/0"));

        // Items deleted down to none forget the state.
        items.sizes.clear();
        s.recompute(items);
        QCOMPARE(state(s), QString("oldest 0@0 newest 0@0 visible 0 passes 0/0"));
    }

    // A move of many steps at once ends where as many single steps end,
    // also with empty pictures and no gaps, where many items pass at once.
    void longMovesMatchSingleSteps()
    {
        FixedItems items;
        // The sizes include a zero-size item and a 1-pixel item, so several items can enter or
        // leave within one move.
        items.sizes = {QSize(30, 10), QSize(0, 0), QSize(1, 10), QSize(57, 10), QSize(4, 10)};
        // A fixed seed makes the chunk sizes, 1 to 100 steps, the same on every run.
        QRandomGenerator random(7);
        for (const int spacing : {0, 10, 100}) {
            // The loop spacing is half the item spacing, so spacing 0 leaves no gap at all.
            MarqueeScroller single = makeScroller(QSize(100, 20), spacing, spacing / 2);
            MarqueeScroller chunked = makeScroller(QSize(100, 20), spacing, spacing / 2);
            int singleWraps = 0, chunkedWraps = 0;
            for (int round = 0; round < 200; ++round) {
                const int steps = random.bounded(1, 101);
                for (int i = 0; i < steps; ++i)
                    singleWraps += single.advance(items, 1, true).wraps;
                chunkedWraps += chunked.advance(items, steps, true).wraps;
                // The chunked scroller must match the single-stepped one after every round, not
                // only at the end.
                QCOMPARE(state(chunked), state(single));
            }
            QCOMPARE(chunkedWraps, singleWraps);
            // More than ten wraps for each spacing makes sure pass boundaries fall inside the
            // compared moves.
            QVERIFY(singleWraps > 10);
        }
    }

    // --- steps from elapsed time

    void stepsFollowElapsedTime()
    {
        MarqueePacer pacer;
        // The arguments of take are the time now, the interval of 10 ms and a cap of 200 steps per
        // take.
        pacer.restart(0);
        QCOMPARE(pacer.take(4 * kMs, 10, 200), 0);        // too early
        // 500 ms at 10 ms a step gives 50 steps.
        QCOMPARE(pacer.take(500 * kMs, 10, 200), 50);     // after a 500 ms busy spell
        // Ticks a little early or late move one step each and lose nothing.
        QCOMPARE(pacer.take(509 * kMs + 600000, 10, 200), 1);
        QCOMPARE(pacer.take(520 * kMs + 400000, 10, 200), 1);
        QCOMPARE(pacer.take(530 * kMs, 10, 200), 1);
        QCOMPARE(pacer.take(530 * kMs, 10, 200), 0);
        // A spell longer than the cap moves by the cap once and owes nothing.
        QCOMPARE(pacer.take(5530 * kMs, 10, 200), 200);
        QCOMPARE(pacer.take(5540 * kMs, 10, 200), 1);
    }

    void ticksNoMoreOftenThanFrames_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<qreal>("refreshRate");
        QTest::addColumn<int>("tick");
        // The tick is the step interval or the frame time, whichever is longer: a 60 Hz frame of
        // about 16.7 ms gives 16 against 10 ms steps and 25 against 25 ms steps; at 144 Hz the 6.9
        // ms frame is shorter than 10; a rate of 0 leaves the interval.
        QTest::newRow("10 ms steps, 60 Hz") << 10 << 60.0 << 16;
        QTest::newRow("25 ms steps, 60 Hz") << 25 << 60.0 << 25;
        QTest::newRow("10 ms steps, 144 Hz") << 10 << 144.0 << 10;
        QTest::newRow("unknown rate") << 10 << 0.0 << 10;
        QTest::newRow("1 ms steps, 1 kHz") << 1 << 1000.0 << 1;
    }

    void ticksNoMoreOftenThanFrames()
    {
        QFETCH(int, interval);
        QFETCH(qreal, refreshRate);
        QTEST(MarqueeTickInterval(interval, refreshRate), "tick");
    }

    // --- the widget

    void defaultsAndClamps()
    {
        TRealTimeMarquee m;
        QCOMPARE(m.size(), QSize(200, 20));
        QVERIFY(!m.Active());
        QCOMPARE(m.Interval(), 10);
        QCOMPARE(m.Step(), 1);
        QCOMPARE(m.Spacing(), 100);
        QCOMPARE(m.LoopSpacing(), 100);
        QCOMPARE(m.NumLoops(), 0u);
        QCOMPARE(m.Orientation(), TMarqueeOrientation::moHorizontal);
        QCOMPARE(m.Items().Count(), 0);

        // Each row sets a value and expects it back clamped: Interval 1 to 1000, Step 1 to 255,
        // Spacing 0 to 100, LoopSpacing at most 100.
        const struct {
            void (TRealTimeMarquee::*set)(int);
            int (TRealTimeMarquee::*get)() const;
            int value, expected;
        } clamps[] = {
            {&TRealTimeMarquee::setInterval, &TRealTimeMarquee::Interval, 0, 1},
            {&TRealTimeMarquee::setInterval, &TRealTimeMarquee::Interval, 5000, 1000},
            {&TRealTimeMarquee::setInterval, &TRealTimeMarquee::Interval, 25, 25},
            {&TRealTimeMarquee::setStep, &TRealTimeMarquee::Step, 0, 1},
            {&TRealTimeMarquee::setStep, &TRealTimeMarquee::Step, 300, 255},
            {&TRealTimeMarquee::setSpacing, &TRealTimeMarquee::Spacing, -5, 0},
            {&TRealTimeMarquee::setSpacing, &TRealTimeMarquee::Spacing, 150, 100},
            {&TRealTimeMarquee::setLoopSpacing, &TRealTimeMarquee::LoopSpacing, 101, 100},
            {&TRealTimeMarquee::setLoopSpacing, &TRealTimeMarquee::LoopSpacing, 5, 5},
        };
        for (const auto &c : clamps) {
            (m.*c.set)(c.value);
            QCOMPARE((m.*c.get)(), c.expected);
        }
        // In the default 200-wide strip Spacing 5 gives 10 pixels, and LoopSpacing is still 5 from
        // the last row of the table, so the pass gap is also 10.
        m.setSpacing(5);
        QCOMPARE(m.scroller().itemGap(), 10);
        QCOMPARE(m.scroller().passGap(), 10);
    }

    void itemsLoadSaveAndEdit()
    {
        TRealTimeMarquee m;
        const QStringList lines = {"Birinci", "", "Üçüncü <B>kalın</B>"};
        m.Items().Add("eski");
        // Loading replaces the items: "eski" is gone and the count is 3, the empty line included,
        // each with the style passed in.
        m.Items().LoadFromStrings(lines, TMarqueeStyle::msHTML);
        QCOMPARE(m.Items().Count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m.Items().Item(i).Style(), TMarqueeStyle::msHTML);
        QCOMPARE(m.Items().SaveToStrings(), lines);

        // Insert and Add return references to the new items; after the insert at 0 the added item
        // is index 4.
        TMarqueeItem &first = m.Items().Insert(0, "sıfırıncı");
        TMarqueeItem &last = m.Items().Add("son", TMarqueeStyle::msOwnerDraw);
        QCOMPARE(first.Index(), 0);
        QCOMPARE(last.Index(), 4);
        QCOMPARE(last.Style(), TMarqueeStyle::msOwnerDraw);
        // Index 1 is now the first loaded line, so deleting it leaves the inserted line, the empty
        // one, the third and the added one.
        m.Items().Delete(1);
        m.Items().Delete(9);   // out of range: nothing
        QCOMPARE(m.Items().SaveToStrings(), QStringList({"sıfırıncı", "", "Üçüncü <B>kalın</B>", "son"}));
        m.Items().Clear();
        QCOMPARE(m.Items().Count(), 0);
    }

    void timerRunsOnlyWhenActiveShownAndWithItems()
    {
        TRealTimeMarquee m;
        m.setActive(true);
        // The timer runs only when the strip is active, shown and holds at least one item; each
        // check below takes one of these away or brings it back.
        QVERIFY(!m.isRunning());         // not shown
        m.setColor(Qt::darkCyan);
        m.show();
        QVERIFY(!m.isRunning());         // no items: the background only
        // With no items the strip paints only its colour, read at a pixel in its middle.
        QCOMPARE(QColor(m.grab().toImage().pixel(100, 10)), QColor(Qt::darkCyan));
        m.Items().Add("Kampanya");
        QVERIFY(m.isRunning());
        m.hide();
        QVERIFY(!m.isRunning());
        m.show();
        QVERIFY(m.isRunning());
        m.Items().Delete(0);
        QVERIFY(!m.isRunning());
        m.Items().Add("Kampanya");
        m.setActive(false);
        QVERIFY(!m.isRunning());
    }

    void ownerDrawnItemIsPaintedWhereItMoved()
    {
        ShownStrip s;
        int drawn = 0;
        // The handler gets a null picture and returns a 40 by 10 red one, which becomes the item's
        // size.
        s.strip.setOnDrawItem([&](TMarqueeItem &item, QPixmap &picture) {
            QCOMPARE(item.Tag(), 7);
            QVERIFY(picture.isNull());
            picture = solid(QSize(40, 10), Qt::red);
            ++drawn;
        });
        s.strip.Items().Add({}, TMarqueeStyle::msOwnerDraw).setTag(7);
        s.strip.setActive(true);
        QVERIFY(QTest::qWaitForWindowExposed(&s.strip));
        // The strip is 200 wide, so after 100 pixels the item entering at the right edge spans x
        // 100 to 139, centred at y 5 to 14 in the 20-high strip.
        QVERIFY(s.moveBy(100));
        QCOMPARE(s.strip.Items().Item(0).Size(), QSize(40, 10));

        const QImage shot = s.strip.grab().toImage();
        QCOMPARE(QColor(shot.pixel(100, 5)), QColor(Qt::red));    // 100..139 x 5..14
        QCOMPARE(QColor(shot.pixel(139, 14)), QColor(Qt::red));
        for (const QPoint p : {QPoint(99, 10), QPoint(140, 10), QPoint(120, 4), QPoint(120, 15)})
            QCOMPARE(QColor(shot.pixel(p)), QColor(Qt::white));
        QCOMPARE(drawn, 1);   // rendered once, then only copied
    }

    // What the screen shows after many scrolled steps equals a full paint.
    void scrolledStepsLeaveTheSamePictureAsAFullPaint_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false << false;
        QTest::newRow("right to left") << false << true;
        QTest::newRow("vertical") << true << false;
    }

    void scrolledStepsLeaveTheSamePictureAsAFullPaint()
    {
        QFETCH(bool, vertical);
        QFETCH(bool, rightToLeft);
        ShownStrip s;
        if (vertical) {
            s.strip.setOrientation(TMarqueeOrientation::moVertical);
            s.strip.resize(40, 200);
        }
        if (rightToLeft)
            s.strip.setLayoutDirection(Qt::RightToLeft);
        s.strip.setSpacing(10);
        s.strip.setOnDrawItem([](TMarqueeItem &item, QPixmap &picture) {
            // Each item gets its own width, 13, 20, 27 and 34 pixels, and its own colour, so a
            // copy left in the wrong place after scrolling shows as differing pixels.
            picture = solid(QSize(13 + 7 * item.Index(), 12), QColor::fromHsv(item.Index() * 60, 255, 200));
        });
        for (int i = 0; i < 4; ++i)
            s.strip.Items().Add({}, TMarqueeStyle::msOwnerDraw);
        s.strip.setActive(true);
        QVERIFY(QTest::qWaitForWindowExposed(&s.strip));
        // Step sizes from 1 to 90 pixels mix small scrolled strips with moves close to the
        // 200-pixel length.
        for (int step : {1, 1, 3, 1, 17, 2, 1, 40, 1, 1, 5, 90, 1})
            QVERIFY(s.moveBy(step));
        QTest::qWait(20);
        QScreen *screen = s.strip.screen();
        // The picture on screen, built up from scrolled steps, is compared with a fresh full
        // paint; both are turned into RGB32 so their formats match.
        const QImage onScreen = screen->grabWindow(s.strip.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage painted = s.strip.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(onScreen.size(), painted.size());
        QVERIFY(onScreen == painted);
    }

    void wrapsOnTheGuiThreadAndStopsAfterNumLoops()
    {
        ShownStrip s;
        s.strip.setOnDrawItem([](TMarqueeItem &, QPixmap &picture) { picture = solid(QSize(50, 10), Qt::blue); });
        s.strip.Items().Add({}, TMarqueeStyle::msOwnerDraw);
        s.strip.setNumLoops(2);
        QList<QThread *> threads;
        connect(&s.strip, &TRealTimeMarquee::OnWrap, this, [&] { threads << QThread::currentThread(); });
        s.strip.setActive(true);
        // One pass is 50 + 200 pixels: wraps at 250 and 500.
        for (int i = 0; i < 3; ++i)
            QVERIFY(s.moveBy(150));
        // After 450 pixels only the wrap at 250 has happened, and the strip is still active.
        QCOMPARE(threads.size(), 1);
        QVERIFY(s.strip.Active());
        // 1000 ms more is 100 pixels, reaching 550, past the second wrap at 500, which ends the
        // second loop and deactivates the strip.
        s.advanceMs(1000);
        QTRY_VERIFY(!s.strip.Active());
        QVERIFY(!s.strip.isRunning());
        // Both wraps were signalled on the application's thread.
        QCOMPARE(threads, QList<QThread *>({qApp->thread(), qApp->thread()}));
    }

    // After a 500 ms busy spell at Interval 10 / Step 1 the next tick moves
    // 50 pixels at once and later ticks owe nothing.
    void busySpellMovesOnceByTheElapsedSteps()
    {
        ShownStrip s;
        s.strip.Items().Add("Kampanya");
        s.strip.setActive(true);
        // Real time passes but the hand-driven clock does not, so the strip has not moved.
        QTest::qWait(30);
        QCOMPARE(s.strip.scroller().newestOffset(), 0);
        s.advanceMs(500);
        // The 500 ms advance is taken as 50 steps at once.
        QTRY_COMPARE(s.strip.scroller().newestOffset(), 50);
        QTest::qWait(50);
        QCOMPARE(s.strip.scroller().newestOffset(), 50);
    }

    void changesUnprepareWhatTheyAffect()
    {
        const struct {
            const char *change;
            bool vertical;
            std::function<void(TRealTimeMarquee &)> apply;
            // unprepared tells whether the change must drop the item's prepared picture; alignment
            // drops it only in the vertical case, and a tag never does.
            bool unprepared;
        } cases[] = {
            {"text", false, [](TRealTimeMarquee &m) { m.Items()[0].setText("Yeni"); }, true},
            {"style", false, [](TRealTimeMarquee &m) { m.Items()[0].setStyle(TMarqueeStyle::msHTML); }, true},
            {"alignment", false, [](TRealTimeMarquee &m) { m.Items()[0].setAlignment(TMarqueeAlignment::maLeftOrTop); }, false},
            {"alignment, vertical", true, [](TRealTimeMarquee &m) { m.Items()[0].setAlignment(TMarqueeAlignment::maLeftOrTop); }, true},
            {"tag", false, [](TRealTimeMarquee &m) { m.Items()[0].setTag(3); }, false},
            {"font", false, [](TRealTimeMarquee &m) { QFont f = m.font(); f.setPixelSize(24); m.setFont(f); }, true},
            {"colour", false, [](TRealTimeMarquee &m) { m.setColor(Qt::yellow); }, true},
            {"reading order", false, [](TRealTimeMarquee &m) { m.setLayoutDirection(Qt::RightToLeft); }, true},
            {"size", false, [](TRealTimeMarquee &m) { m.resize(300, 20); }, true},
        };
        for (const auto &c : cases) {
            ShownStrip s;
            if (c.vertical) {
                s.strip.setOrientation(TMarqueeOrientation::moVertical);
                s.strip.resize(100, 100);
            }
            s.strip.Items().Add("Kampanyalı ürünler");
            s.strip.setActive(true);
            // A first move prepares the item, so the check after each change tests that change
            // alone.
            QVERIFY(s.moveBy(5));
            QVERIFY(s.strip.Items()[0].Prepared());
            c.apply(s.strip);
            QVERIFY2(s.strip.Items()[0].Prepared() != c.unprepared, c.change);
        }
    }

    void textSizes()
    {
        ShownStrip s;
        const QString text = "Fren balatası ve disk takımlarında kampanya";
        s.strip.Items().Add(text);
        s.strip.setActive(true);
        QVERIFY(s.moveBy(1));
        const QFontMetrics fm(s.strip.font());
        QCOMPARE(s.strip.Items()[0].Size(),
                 QSize(fm.horizontalAdvance(text) + fm.averageCharWidth(), fm.height()));

        // Moving vertically the text wraps within the width less one character.
        s.strip.setOrientation(TMarqueeOrientation::moVertical);
        s.strip.resize(120, 200);
        QVERIFY(s.moveBy(1));
        const QSize size = s.strip.Items()[0].Size();
        QVERIFY2(size.width() <= 120, qPrintable(QString::number(size.width())));
        // Wrapped within the 120-pixel width less one character, the text takes at least three
        // lines.
        QVERIFY(size.height() >= 3 * fm.height());
    }

    void linkClickOpensThroughTheShellWithoutHandler()
    {
        RecordingShell shell;
        ShownStrip s;
        // The HTML writes the ampersand as &amp;; the link read back from the strip is the decoded
        // address.
        const QString href = "https://ravel.example/kampanya?id=3&t=1";
        s.strip.Items().Add("Yeni <A HREF=\"https://ravel.example/kampanya?id=3&amp;t=1\">kampanya</A> başladı",
                            TMarqueeStyle::msHTML);
        s.strip.setActive(true);
        QVERIFY(QTest::qWaitForWindowExposed(&s.strip));
        // 200 pixels bring the text into view; the strip is then stopped so link positions stay
        // put while they are probed.
        QVERIFY(s.moveBy(200));
        s.strip.setActive(false);

        QList<int> linkColumns;
        // Every column at mid height is probed, and every column that hits the link must give the
        // same address.
        for (int x = 0; x < s.strip.width(); ++x) {
            if (const auto link = s.strip.linkAt(QPoint(x, 10))) {
                QCOMPARE(*link, href);
                linkColumns << x;
            }
        }
        QVERIFY(linkColumns.size() > 20);
        const QPoint onLink(linkColumns[linkColumns.size() / 2], 10);
        // Five pixels left of the first link column, on plain text.
        const QPoint onText(linkColumns.first() - 5, 10);
        QVERIFY(!s.strip.linkAt(onText));

        QTest::mouseMove(&s.strip, onLink);
        QTRY_COMPARE(s.strip.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(&s.strip, Qt::LeftButton, {}, onLink);
        // No OnLink receiver is connected yet, so the click opens the address through the shell.
        QCOMPARE(shell.openedDocuments(), QStringList({href}));

        QTest::mouseMove(&s.strip, onText);
        QTRY_COMPARE(s.strip.cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(&s.strip, Qt::LeftButton, {}, onText);
        QCOMPARE(shell.openedDocuments().size(), 1);

        // With a handler the link goes to it instead.
        QSignalSpy links(&s.strip, &TRealTimeMarquee::OnLink);
        QTest::mouseClick(&s.strip, Qt::LeftButton, {}, onLink);
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0][0].toString(), href);
        QCOMPARE(shell.openedDocuments().size(), 1);

        // The link moves under a still mouse: the cursor follows the steps.
        QTest::mouseMove(&s.strip, onText - QPoint(1, 0));
        QTRY_COMPARE(s.strip.cursor().shape(), Qt::ArrowCursor);
        s.strip.setActive(true);
        QVERIFY(s.moveBy(8));
        // linkUnderMouse and the cursor follow the strip's movement without any mouse event.
        QCOMPARE(s.strip.linkUnderMouse(), std::optional<QString>(href));
        QCOMPARE(s.strip.cursor().shape(), Qt::PointingHandCursor);
    }
};

QTEST_MAIN(TestMarquee)
#include "test_controls_marquee.moc"
