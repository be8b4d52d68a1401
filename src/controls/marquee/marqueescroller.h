#pragma once
// Where the items of the scrolling strip are: the oldest visible item (the
// next to leave) and the newest (the last to enter), each with its offset
// from the entry edge, how many items are visible, how many passes over the
// items have started and ended, and the gaps between items and between
// passes. It moves them, recomputes the visible run after a change and tells
// where each visible item is drawn. It knows neither window nor clock: the
// strip (realtimemarquee.h) asks it for one movement per timer tick.

#include "marqueetypes.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace ravel {

// The items as the scroller sees them: their count, the size of their
// rendered picture (preparing it when needed) and their place across.
class MarqueeItemSource {
public:
    virtual ~MarqueeItemSource() = default;
    virtual int count() const = 0;
    virtual QSize itemSize(int index) = 0;
    virtual TMarqueeAlignment alignment(int index) const = 0;
};

struct MarqueeMove {
    int distance = 0;     // pixels moved towards the exit edge; 0: nothing moved
    QPoint scroll;        // the shift of the pixels on screen (null: repaint all)
    QRect strip;          // the uncovered strip at the entry edge to draw
    int wraps = 0;        // passes that ended (the last item left the view)
    bool stopped = false; // the passes reached NumLoops: the strip stops

    bool repaintAll() const { return distance > 0 && scroll.isNull(); }
};

struct MarqueePlacement {
    int index;
    QRect rect;
};

class MarqueeScroller {
public:
    // Settings; a change of size, spacing or orientation recomputes the gaps.
    void setClientSize(QSize size);
    QSize clientSize() const { return m_client; }
    void setOrientation(TMarqueeOrientation orientation);
    TMarqueeOrientation orientation() const { return m_orientation; }
    void setRightToLeft(bool rightToLeft) { m_rightToLeft = rightToLeft; }
    bool rightToLeft() const { return m_rightToLeft; }
    // Percent (0 to 100) of the client width (horizontal) or height (vertical).
    void setSpacing(int percent);
    int spacing() const { return m_spacing; }
    void setLoopSpacing(int percent);
    int loopSpacing() const { return m_loopSpacing; }
    // Pixels per step; 0 is taken as 1.
    void setStep(int pixels) { m_step = pixels; }
    int step() const { return m_step < 1 ? 1 : m_step; }
    // Passes after which the strip stops by itself; 0: endless.
    void setNumLoops(unsigned loops) { m_numLoops = loops; }
    unsigned numLoops() const { return m_numLoops; }

    // The length of the movement: client width or height.
    int length() const;
    int itemGap() const { return m_itemGap; }
    int passGap() const { return m_passGap; }

    // Forgets the scroll state: the next move starts a new pass.
    void reset();

    // Moves the items by `steps` steps (at most one client length) and lets
    // them leave and enter. `active` false lets nothing new enter. With no
    // items or no client area nothing moves.
    MarqueeMove advance(MarqueeItemSource &items, int steps, bool active);

    // After a change of the items or of the size: keeps the newest item and
    // its offset and finds which older items are still in view, never going
    // back further than the passes already started.
    void recompute(MarqueeItemSource &items);

    // Where the visible items are drawn, newest first.
    QList<MarqueePlacement> placements(MarqueeItemSource &items) const;

    int oldestIndex() const { return m_oldest; }
    int oldestOffset() const { return m_oldestOffset; }
    int newestIndex() const { return m_newest; }
    int newestOffset() const { return m_newestOffset; }
    int visibleCount() const { return m_visible; }
    unsigned passesStarted() const { return m_passesStarted; }
    unsigned passesEnded() const { return m_passesEnded; }
    // Pixels moved since the last reset.
    qint64 travelled() const { return m_travelled; }

private:
    int extent(MarqueeItemSource &items, int index) const;
    void updateGaps();
    bool leaveOldest(MarqueeItemSource &items, MarqueeMove &move);
    bool enterNext(MarqueeItemSource &items);
    QRect place(QSize size, int along, TMarqueeAlignment alignment) const;

    QSize m_client;
    TMarqueeOrientation m_orientation = TMarqueeOrientation::moHorizontal;
    bool m_rightToLeft = false;
    int m_spacing = 100;
    int m_loopSpacing = 100;
    int m_step = 1;
    unsigned m_numLoops = 0;

    int m_itemGap = 0;
    int m_passGap = 0;
    int m_oldest = 0;
    int m_oldestOffset = 0;
    int m_newest = 0;
    int m_newestOffset = 0;
    int m_visible = 0;
    unsigned m_passesStarted = 0;
    unsigned m_passesEnded = 0;
    qint64 m_travelled = 0;
};

} // namespace ravel
