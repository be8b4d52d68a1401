#include "benchsupport.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace ravel::bench {

double medianMs(int runs, const std::function<void()> &job)
{
    job();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        job();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const QString &what, double ms, const QString &baseline, double baselineMs, double limit)
{
    const double ratio = ms / baselineMs;
    std::printf("%-40s %9.2f ms\n%-40s %9.2f ms\nratio %.2f (limit %.2f): %s\n",
                qPrintable(baseline), baselineMs, qPrintable(what), ms, ratio, limit,
                ratio <= limit ? "ok" : "TOO SLOW");
}

} // namespace ravel::bench
