/*
 * Tracks the moving strip as offsets along one axis: the oldest and newest visible items each
 * carry how far their leading edge has travelled from the entry edge. advance adds the moved
 * distance to both offsets, then alternates leaveOldest and enterNext, which subtract an item's
 * extent plus the item or pass gap as the visible run changes. recompute rebuilds the oldest end
 * from the newest after sizes change, and placements turns the newest offset back into rectangles
 * for painting. The gaps are cached pixels, recomputed whenever size, orientation or spacing
 * changes.
 */
#include "marqueescroller.h"

#include <algorithm>

namespace ravel {

namespace {

int percentOf(int percent, int length)
{
    // Clamps, then rounds to the nearest pixel: 50 percent of 201 pixels is (50*201+50)/100 = 101.
    return (std::clamp(percent, 0, 100) * length + 50) / 100;
}

} // namespace

void MarqueeScroller::setClientSize(QSize size)
{
    m_client = size;
    updateGaps();
}

void MarqueeScroller::setOrientation(TMarqueeOrientation orientation)
{
    m_orientation = orientation;
    updateGaps();
}

void MarqueeScroller::setSpacing(int percent)
{
    m_spacing = std::clamp(percent, 0, 100);
    updateGaps();
}

void MarqueeScroller::setLoopSpacing(int percent)
{
    m_loopSpacing = std::clamp(percent, 0, 100);
    updateGaps();
}

int MarqueeScroller::length() const
{
    return std::max(0, m_orientation == TMarqueeOrientation::moHorizontal ? m_client.width()
                                                                           : m_client.height());
}

void MarqueeScroller::updateGaps()
{
    m_itemGap = percentOf(m_spacing, length());
    m_passGap = percentOf(m_loopSpacing, length());
}

void MarqueeScroller::reset()
{
    m_oldest = m_newest = 0;
    m_oldestOffset = m_newestOffset = 0;
    m_visible = 0;
    m_passesStarted = m_passesEnded = 0;
    m_travelled = 0;
}

// At least one pixel, so that empty pictures cannot make the loops below
// take in items without end.
int MarqueeScroller::extent(MarqueeItemSource &items, int index) const
{
    const QSize s = items.itemSize(index);
    return std::max(1, m_orientation == TMarqueeOrientation::moHorizontal ? s.width() : s.height());
}

MarqueeMove MarqueeScroller::advance(MarqueeItemSource &items, int steps, bool active)
{
    MarqueeMove move;
    const int n = items.count();
    const int len = length();
    if (n == 0 || len == 0 || steps <= 0)
        return move;
    // When nothing is visible (after a reset, or once every item has left), the first item's
    // leading edge starts at the entry edge and a new pass begins after the ones already ended.
    if (m_visible == 0) {
        m_oldest = m_newest = 0;
        m_oldestOffset = m_newestOffset = 0;
        m_passesStarted = m_passesEnded + 1;
        m_visible = 1;
    }

    // The multiplication is done in 64 bits so a large step count cannot overflow. Capping at the
    // length means one move never goes further than the whole view: 50 steps of 2 pixels in a
    // 60-pixel strip move 60.
    const int distance = int(std::min<qint64>(qint64(steps) * step(), len));
    m_oldestOffset += distance;
    m_newestOffset += distance;
    move.distance = distance;
    m_travelled += distance;
    const bool horizontal = m_orientation == TMarqueeOrientation::moHorizontal;
    // A move shorter than the view scrolls the existing pixels towards the exit edge (to the right
    // when reading right to left) and redraws only the uncovered band at the entry edge. Otherwise
    // the scroll stays null and the whole client is repainted.
    if (distance < len) {
        if (horizontal) {
            move.scroll = QPoint(m_rightToLeft ? distance : -distance, 0);
            move.strip = m_rightToLeft ? QRect(0, 0, distance, m_client.height())
                                       : QRect(len - distance, 0, distance, m_client.height());
        } else {
            move.scroll = QPoint(0, -distance);
            move.strip = QRect(0, len - distance, m_client.width(), distance);
        }
    } else {
        move.strip = QRect(QPoint(0, 0), m_client);
    }

    // A move of several steps may let several items leave and enter; they
    // alternate so that an item that entered in this move may leave in it.
    bool entering = active;
    for (;;) {
        const bool left = leaveOldest(items, move);
        if (move.stopped)
            entering = false;
        const bool entered = entering && enterNext(items);
        if (!left && !entered)
            break;
    }
    return move;
}

bool MarqueeScroller::leaveOldest(MarqueeItemSource &items, MarqueeMove &move)
{
    const int size = extent(items, m_oldest);
    // The oldest item leaves only when its trailing edge, its offset less its extent, has reached
    // the exit edge. Its offset is then moved on to the next item's leading edge.
    if (m_visible == 0 || m_oldestOffset < length() + size)
        return false;
    m_oldestOffset -= size;
    --m_visible;
    if (++m_oldest < items.count()) {
        m_oldestOffset -= m_itemGap;
        return true;
    }
    m_oldest = 0;
    ++m_passesEnded;
    ++move.wraps;
    // Reaching NumLoops clears both pass counters as well as flagging the stop.
    if (m_numLoops != 0 && m_passesEnded >= m_numLoops) {
        move.stopped = true;
        m_passesStarted = m_passesEnded = 0;
    }
    m_oldestOffset -= m_passGap;
    return true;
}

bool MarqueeScroller::enterNext(MarqueeItemSource &items)
{
    const int last = items.count() - 1;
    const int gap = m_newest == last ? m_passGap : m_itemGap;
    const int size = extent(items, m_newest);
    if (m_newestOffset < size + gap)
        return false;
    // With a pass limit, the first item is not let in again once the started passes reach the
    // limit, so the strip empties instead of starting an extra pass.
    if (m_numLoops != 0 && m_passesStarted >= m_numLoops && m_newest == last)
        return false;
    m_newestOffset -= size + gap;
    if (++m_newest > last) {
        m_newest = 0;
        ++m_passesStarted;
    }
    ++m_visible;
    return true;
}

void MarqueeScroller::recompute(MarqueeItemSource &items)
{
    const int n = items.count();
    if (n == 0) {
        reset();
        return;
    }
    // With nothing visible or no pass started there is no run to rebuild; the indices are only
    // clamped to the shorter list.
    if (m_visible == 0 || m_passesStarted == 0) {
        m_oldest = std::min(m_oldest, n - 1);
        m_newest = std::min(m_newest, n - 1);
        return;
    }
    m_newest = std::clamp(m_newest, 0, n - 1);
    m_oldest = m_newest;
    m_oldestOffset = m_newestOffset;
    m_visible = 1;
    const int len = length();
    unsigned passesBack = 0;
    for (;;) {
        int previous = m_oldest - 1;
        const bool crossing = previous < 0;
        if (crossing) {
            // Going back across a pass boundary is allowed only while an older started pass
            // exists: with three passes started, the walk crosses at most twice.
            if (passesBack + 1 >= m_passesStarted)
                break;
            previous = n - 1;
        }
        const int gap = crossing ? m_passGap : m_itemGap;
        // The older item is still in view while its leading edge and the gap
        // after it fit into the length.
        if (m_oldestOffset + gap >= len)
            break;
        m_oldestOffset += gap + extent(items, previous);
        m_oldest = previous;
        ++m_visible;
        if (crossing)
            ++passesBack;
    }
    m_passesEnded = m_passesStarted - 1 - passesBack;
}

QRect MarqueeScroller::place(QSize size, int along, TMarqueeAlignment alignment) const
{
    const bool horizontal = m_orientation == TMarqueeOrientation::moHorizontal;
    const int room = horizontal ? m_client.height() : m_client.width();
    const int need = horizontal ? size.height() : size.width();
    const int across = alignment == TMarqueeAlignment::maLeftOrTop      ? 0
                     : alignment == TMarqueeAlignment::maRightOrBottom ? room - need
                                                                      : (room - need) / 2;
    QRect r = horizontal ? QRect(QPoint(along, across), size) : QRect(QPoint(across, along), size);
    if (m_rightToLeft)
        r.moveLeft(m_client.width() - r.left() - r.width());
    return r;
}

QList<MarqueePlacement> MarqueeScroller::placements(MarqueeItemSource &items) const
{
    QList<MarqueePlacement> result;
    const int n = items.count();
    if (n == 0 || m_visible == 0)
        return result;
    int index = std::clamp(m_newest, 0, n - 1);
    // The leading edge along the movement, counted from the exit edge.
    int along = length() - m_newestOffset;
    for (int shown = 0;;) {
        result.append({index, place(items.itemSize(index), along, items.alignment(index))});
        // Stops once the drawn item reaches the exit edge, since anything older lies beyond it.
        if (++shown >= m_visible || along <= 0)
            break;
        const bool crossing = index == 0;
        index = crossing ? n - 1 : index - 1;
        along -= (crossing ? m_passGap : m_itemGap) + extent(items, index);
    }
    return result;
}

} // namespace ravel
