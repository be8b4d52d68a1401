#include "async.h"

#include "guithread.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtGlobal>

#include <exception>

namespace ravel {

namespace {

// An error that escapes a job or a continuation is a fault of the caller;
// it must not unwind through the event loop, so it ends here with a note.
void runGuarded(const std::function<void()> &fn, const char *where)
{
    try {
        fn();
    } catch (const std::exception &e) {
        qWarning("ravel: %s ended by an error: %s", where, e.what());
    } catch (...) {
        qWarning("ravel: %s ended by an exception", where);
    }
}

class TAwait final : public IAwait {
public:
    explicit TAwait(std::function<void()> async) : FAsync(std::move(async)) {}

    void Await(std::function<void()> proc) override
    {
        Q_ASSERT(isGuiThread());
        auto *watcher = new QFutureWatcher<void>(QCoreApplication::instance());
        QObject::connect(watcher, &QFutureWatcher<void>::finished, watcher,
                         [watcher, proc = std::move(proc)] {
                             watcher->deleteLater();
                             if (proc)
                                 runGuarded(proc, "a background call's continuation");
                         });
        watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                             [job = FAsync] { runGuarded(job, "a background job"); }));
    }

private:
    std::function<void()> FAsync;
};

} // namespace

std::shared_ptr<IAwait> Async(std::function<void()> job)
{
    return std::make_shared<TAwait>(std::move(job));
}

} // namespace ravel
