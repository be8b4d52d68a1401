#pragma once
// Work on a long stream of items next to whatever makes them: the caller
// hands the items in as it makes them (rows of a database read), and a
// thread of its own works them off in batches, in their order, so that the
// two overlap. A stream shorter than the threshold never starts the thread:
// it is worked off on the caller by finish().

#include <QList>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace ravel {

template <typename Item>
class BatchWorker {
public:
    // work() gets the items in their order, a batch at a time, always on one
    // thread at once.
    BatchWorker(qsizetype threshold, qsizetype batchSize, std::function<void(QList<Item> &)> work)
        : m_threshold(threshold), m_batchSize(batchSize), m_work(std::move(work))
    {
    }
    BatchWorker(const BatchWorker &) = delete;
    BatchWorker &operator=(const BatchWorker &) = delete;
    ~BatchWorker() { stop(); }

    void add(Item &&item)
    {
        m_pending.append(std::move(item));
        if (m_pending.size() >= (m_thread.joinable() ? m_batchSize : m_threshold))
            handOver();
    }

    // Works off what is left and returns when every item is done; an
    // exception from work() is thrown here.
    void finish()
    {
        if (!m_thread.joinable()) {
            if (!m_pending.isEmpty())
                m_work(m_pending);
            m_pending.clear();
            return;
        }
        if (!m_pending.isEmpty())
            handOver();
        stop();
        if (m_error)
            std::rethrow_exception(std::exchange(m_error, nullptr));
    }

private:
    void handOver()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(m_pending));
        }
        m_pending = QList<Item>();
        m_pending.reserve(m_batchSize);
        if (m_thread.joinable())
            m_ready.notify_one();
        else
            m_thread = std::thread([this] { run(); });
    }

    void run()
    {
        for (;;) {
            QList<Item> batch;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_queue.empty() || m_done; });
                if (m_queue.empty())
                    return;
                batch = std::move(m_queue.front());
                m_queue.pop_front();
            }
            if (m_error)
                continue;   // the rest is dropped; finish() throws
            try {
                m_work(batch);
            } catch (...) {
                m_error = std::current_exception();
            }
        }
    }

    void stop()
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ready.notify_one();
        m_thread.join();
    }

    const qsizetype m_threshold;
    const qsizetype m_batchSize;
    const std::function<void(QList<Item> &)> m_work;
    QList<Item> m_pending;              // the caller's side only
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<QList<Item>> m_queue;    // under m_mutex
    bool m_done = false;                // under m_mutex
    std::exception_ptr m_error;         // the worker's until it is joined
    std::thread m_thread;
};

} // namespace ravel
