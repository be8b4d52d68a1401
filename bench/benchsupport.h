#pragma once
// Minimal timing support for the benchmarks: the median of repeated runs.

#include <QString>
#include <functional>

namespace ravel::bench {

// Runs `job` once to warm up, then `runs` times; returns the median in ms.
double medianMs(int runs, const std::function<void()> &job);

// Prints "name: x ms" lines and the ratio against the baseline.
void report(const QString &what, double ms, const QString &baseline, double baselineMs,
            double limit);

} // namespace ravel::bench
