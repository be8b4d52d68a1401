#pragma once
// How many movement steps are due, from the time that has passed rather
// than from the number of timer ticks: a tick that comes late (the
// user-interface thread was busy) moves the strip by all the steps it
// missed at once, in one frame, instead of crawling behind or catching up
// in a burst of frames. Times are in nanoseconds from any fixed origin.

#include <QtGlobal>

namespace ravel {

// How often the timer ticks: every Interval, but not more often than the
// screen shows frames (refreshRate in Hz; 0 when unknown). Steps shorter
// than a frame are taken together in the next tick, so the speed stays and
// the screen shows the same picture; the frames it could not show are not
// drawn.
int MarqueeTickInterval(int intervalMs, qreal refreshRate);

class MarqueePacer {
public:
    // Starts counting from `now` (when the strip starts moving).
    void restart(qint64 nowNs) { m_due = nowNs; }

    // The whole steps of `intervalMs` that have passed since the last call,
    // rounded to the nearest step so that a tick a little early or late
    // still moves one step; at most `maxSteps`. The time of the steps taken
    // is consumed; time beyond `maxSteps` is dropped, not owed.
    int take(qint64 nowNs, int intervalMs, int maxSteps);

private:
    qint64 m_due = 0;
};

} // namespace ravel
