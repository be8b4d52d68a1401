#include "backgroundrelease.h"

#include <QtGlobal>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#if defined(Q_OS_LINUX) && defined(__GLIBC__)
#include <malloc.h>
#define RAVEL_GLIBC_MALLOC 1
#endif

namespace ravel {

namespace {

// After a release the freed pages go back to the system once no other
// release has come for this long: results replaced one after another (a
// bench, a user paging through searches) reuse them instead of faulting
// fresh pages in each time.
constexpr auto kTrimDelay = std::chrono::seconds(2);

void trimHeap()
{
#ifdef RAVEL_GLIBC_MALLOC
    malloc_trim(0);
#endif
}

// One thread of its own, started on first use and left running: releases
// never wait behind other pooled work, and they run in order.
class Releaser {
public:
    static Releaser &instance()
    {
        static Releaser *r = new Releaser;   // never destroyed: nothing to join at exit
        return *r;
    }

    void add(std::shared_ptr<void> storage)
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(storage));
        m_wake.notify_all();
    }

    void waitUntilIdle()
    {
        std::unique_lock lock(m_mutex);
        m_trimNow = true;
        m_wake.notify_all();
        m_idle.wait(lock, [&] { return m_queue.empty() && !m_busy && !m_trimDue; });
        m_trimNow = false;
    }

private:
    Releaser() { std::thread([this] { run(); }).detach(); }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (!m_queue.empty()) {
                std::shared_ptr<void> storage = std::move(m_queue.front());
                m_queue.pop_front();
                m_busy = true;
                lock.unlock();
                storage.reset();
                lock.lock();
                m_busy = false;
                m_trimDue = true;
                continue;
            }
            if (m_trimDue) {
                if (!m_trimNow && m_wake.wait_for(lock, kTrimDelay, [&] { return !m_queue.empty() || m_trimNow; })
                    && !m_queue.empty())
                    continue;
                m_busy = true;
                lock.unlock();
                trimHeap();
                lock.lock();
                m_busy = false;
                m_trimDue = false;
                continue;
            }
            m_idle.notify_all();
            m_wake.wait(lock, [&] { return !m_queue.empty(); });
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::shared_ptr<void>> m_queue;
    bool m_busy = false;
    bool m_trimDue = false;
    bool m_trimNow = false;
};

} // namespace

void ReleaseInBackground(std::shared_ptr<void> storage)
{
    if (storage)
        Releaser::instance().add(std::move(storage));
}

void WaitForBackgroundReleases()
{
    Releaser::instance().waitUntilIdle();
}

} // namespace ravel
