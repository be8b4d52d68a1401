#pragma once
// The background-call pattern: Async(job)->Await(continuation). The job runs
// on a worker of the global thread pool; the continuation runs afterwards on
// the GUI thread through its event loop. A job never touches a widget and
// catches its own errors; the variables that job and continuation share live
// in their closures.

#include <functional>
#include <memory>

namespace ravel {

class IAwait {
public:
    virtual ~IAwait() = default;
    // Starts the job and returns at once; call on the GUI thread.
    virtual void Await(std::function<void()> proc) = 0;
};

std::shared_ptr<IAwait> Async(std::function<void()> job);

} // namespace ravel
