// The scrolling strip's cost while it runs: a window with one strip of
// markup text, Arial 24 pixels, at the default pace (one pixel every 10 ms),
// measured as process CPU time over wall time, against the same window with
// the strip stopped in the same run. Running may cost at most 3 % of one core.
//
// Usage: bench_marquee [--seconds N]   (N seconds per phase, default 20; the
// phases alternate in slices of 2 s and the medians of the slices count)
// Runs offscreen unless a display is there (e.g. under xvfb-run).

#include "controls/marquee/realtimemarquee.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <vector>

using namespace ravel;

namespace {

constexpr double kLimitPercent = 3.0;

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Slice {
    double cpuPercent;
    double wallSeconds;
    qint64 pixels;
    int paints;
};

// Runs the event loop for `milliseconds` with the strip running or stopped.
Slice measure(TRealTimeMarquee &strip, PaintCounter &counter, bool running, int milliseconds)
{
    strip.setActive(running);
    runEventLoop(100);
    const qint64 travelledBefore = strip.scroller().travelled();
    const int paintsBefore = counter.paints;
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runEventLoop(milliseconds);
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    const double cpu = processCpuSeconds() - cpuBefore;
    return {100.0 * cpu / wallSeconds, wallSeconds, strip.scroller().travelled() - travelledBefore,
            counter.paints - paintsBefore};
}

// The phase in slices: the median CPU share tells the steady cost even
// when other processes disturb a slice or two.
struct Phase {
    std::vector<double> percents;
    double wallSeconds = 0;
    qint64 pixels = 0;
    int paints = 0;

    void add(const Slice &s)
    {
        percents.push_back(s.cpuPercent);
        wallSeconds += s.wallSeconds;
        pixels += s.pixels;
        paints += s.paints;
    }
    double median() const
    {
        std::vector<double> sorted = percents;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double mean() const { return std::accumulate(percents.begin(), percents.end(), 0.0) / percents.size(); }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int seconds = 20;
    const QStringList args = app.arguments();
    const int at = args.indexOf("--seconds");
    if (at > 0 && at + 1 < args.size())
        seconds = std::max(1, args[at + 1].toInt());

    QWidget window;
    window.resize(1000, 300);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Ravel Otomotiv B2B Programı")), 1);
    auto *strip = new TRealTimeMarquee;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(24);
    strip->setFont(font);
    strip->setFixedHeight(40);
    strip->setSpacing(5);
    strip->setColor(Qt::white);
    strip->Items().Add(QStringLiteral("<B>Kampanya:</B> fren balatası ve disk takımlarında "
                                      "<FONT COLOR=\"#F00\">%20 indirim</FONT>, ayrıntılar için "
                                      "<A HREF=\"https://ravel.example/kampanya\">tıklayın</A>"),
                       TMarqueeStyle::msHTML);
    layout->addWidget(strip);
    PaintCounter counter;
    strip->installEventFilter(&counter);
    window.show();

    std::printf("platform %s (%.0f Hz), %d s per phase, strip %d x %d, Interval %d ms, Step %d\n",
                qPrintable(QGuiApplication::platformName()), strip->screen()->refreshRate(), seconds,
                strip->width(), strip->height(), strip->Interval(), strip->Step());
    // Alternating slices of at most 2 s, so that both phases see the same machine.
    const int slices = std::max(1, seconds / 2);
    const int sliceMs = seconds * 1000 / slices;
    Phase stopped, running;
    for (int i = 0; i < slices; ++i) {
        stopped.add(measure(*strip, counter, false, sliceMs));
        running.add(measure(*strip, counter, true, sliceMs));
    }
    std::printf("%-24s median %5.2f %%, mean %5.2f %% of one core (%d paints)\n", "window, strip stopped",
                stopped.median(), stopped.mean(), stopped.paints);
    std::printf("%-24s median %5.2f %%, mean %5.2f %% of one core (%d paints, %lld pixels, %.1f px/s)\n",
                "window, strip running", running.median(), running.mean(), running.paints,
                static_cast<long long>(running.pixels), running.pixels / running.wallSeconds);
    const bool ok = running.median() <= kLimitPercent;
    std::printf("running strip %.2f %% of one core (limit %.2f %%): %s\n", running.median(), kLimitPercent,
                ok ? "ok" : "TOO SLOW");
    return 0;
}
