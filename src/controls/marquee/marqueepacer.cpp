/*
 * Converts elapsed time into whole movement steps, and picks a timer period no shorter than the
 * interval or one screen frame.
 */
#include "marqueepacer.h"

#include <algorithm>

namespace ravel {

int MarqueeTickInterval(int intervalMs, qreal refreshRate)
{
    const int frameMs = refreshRate >= 1 ? int(1000.0 / refreshRate) : 0;
    return std::max({1, intervalMs, frameMs});
}

int MarqueePacer::take(qint64 nowNs, int intervalMs, int maxSteps)
{
    const qint64 interval = qint64(std::max(1, intervalMs)) * 1000000;
    const qint64 elapsed = nowNs - m_due;
    if (elapsed <= 0 || maxSteps <= 0)
        return 0;
    // Rounds to the nearest step: with a 10 ms interval, 14 ms elapsed gives 1 step and 15 ms
    // gives 2.
    const qint64 steps = (elapsed + interval / 2) / interval;
    if (steps > maxSteps) {
        m_due = nowNs;
        return maxSteps;
    }
    m_due += steps * interval;
    return int(steps);
}

} // namespace ravel
