/*
 * Times benchmark jobs with QElapsedTimer and reduces repeated runs to their median, alone or
 * alternated with a baseline. It prints a measurement against its baseline with the ratio and a
 * verdict, and reads the small and large catalogue sizes from "--stocks".
 */
#include "benchsupport.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace ravel::bench {

namespace {

double timedMs(const std::function<void()> &job)
{
    QElapsedTimer t;
    t.start();
    job();
    return t.nsecsElapsed() / 1e6;
}

// Takes a copy, so sorting leaves the caller's list untouched. For an even count it picks the
// upper middle: four times give index 2. It needs at least one time, so `runs` must be at least 1.
double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

double medianMs(int runs, const std::function<void()> &job)
{
    // The untimed warm-up run keeps first-call costs out of the median.
    job();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(timedMs(job));
    return median(times);
}

std::pair<double, double> pairedMediansMs(int runs, const std::function<void()> &baseline,
                                          const std::function<void()> &job,
                                          const std::function<void()> &beforeJob)
{
    const auto prepare = [&] {
        if (beforeJob)
            beforeJob();
    };
    // One untimed round of both, with the preparation, warms up each side before timing starts.
    baseline();
    prepare();
    job();
    std::vector<double> first, second;
    for (int i = 0; i < runs; ++i) {
        first.push_back(timedMs(baseline));
        // The preparation sits outside timedMs, so only the job itself is measured.
        prepare();
        second.push_back(timedMs(job));
    }
    return {median(first), median(second)};
}

void report(const QString &what, double ms, const QString &baseline, double baselineMs, double limit)
{
    // For example, 30 ms against a 12 ms baseline gives 2.5, which is within a limit of 3.
    const double ratio = ms / baselineMs;
    std::printf("%-40s %9.2f ms\n%-40s %9.2f ms\nratio %.2f (limit %.2f): %s\n",
                qPrintable(baseline), baselineMs, qPrintable(what), ms, ratio, limit,
                ratio <= limit ? "ok" : "TOO SLOW");
}

void addCatalogueSizes(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("stocks"), QStringLiteral("Small and large catalogue."),
                      QStringLiteral("SMALL,LARGE"), QStringLiteral("100000,1000000")});
}

CatalogueSizes catalogueSizes(const QCommandLineParser &parser)
{
    const QStringList sizes = parser.value(QStringLiteral("stocks")).split(QLatin1Char(','));
    // "500" gives 500 for both sizes; an unparsable or nonpositive value becomes 1.
    return {std::max(1, sizes.value(0).toInt()), std::max(1, sizes.value(1, sizes.value(0)).toInt())};
}

void reportGrowth(const QString &what, const CatalogueSizes &sizes, double smallMs, double largeMs)
{
    report(QStringLiteral("%1, %2 stocks").arg(what).arg(sizes.large), largeMs,
           QStringLiteral("%1, %2 stocks").arg(what).arg(sizes.small), smallMs, 3.0);
}

} // namespace ravel::bench
