#pragma once
// Minimal timing support for the benchmarks: the median of repeated runs.

#include <QString>
#include <functional>

class QCommandLineParser;
#include <utility>

namespace ravel::bench {

// Runs `job` once to warm up, then `runs` times; returns the median in ms.
double medianMs(int runs, const std::function<void()> &job);

// Runs `baseline` and `job` alternately, so that both see the same state of
// the machine; returns their medians in ms (baseline first). `beforeJob`,
// when given, runs untimed before each job (what the job must start from).
std::pair<double, double> pairedMediansMs(int runs, const std::function<void()> &baseline,
                                          const std::function<void()> &job,
                                          const std::function<void()> &beforeJob = {});

// Prints "name: x ms" lines and the ratio against the baseline.
void report(const QString &what, double ms, const QString &baseline, double baselineMs,
            double limit);

// The small and large catalogue of a growth bench: "--stocks SMALL,LARGE"
// (100,000 and 1,000,000 unless given; one number is both).
struct CatalogueSizes {
    int small;
    int large;
};
void addCatalogueSizes(QCommandLineParser &parser);
CatalogueSizes catalogueSizes(const QCommandLineParser &parser);
// report() of `what` on the large catalogue against the small one, within
// three times.
void reportGrowth(const QString &what, const CatalogueSizes &sizes, double smallMs, double largeMs);

} // namespace ravel::bench
