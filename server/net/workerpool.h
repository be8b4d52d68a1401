#pragma once
// A small fixed set of threads that run the calls of every connection. Each
// thread opens its own storage on the database (StorageProvider::open on
// that thread, as it starts) and keeps it for its life. The threads are
// made at start and never replaced, so serving needs no new descriptors.

#include "server/storage/storage.h"

#include <QMutex>
#include <QWaitCondition>
#include <atomic>
#include <deque>
#include <functional>
#include <vector>

class QThread;

namespace ravel::server {

// Twice the cores, at least four: calls wait on the database as much as
// they compute.
int defaultWorkerCount();

class WorkerPool {
public:
    // storage: the running thread's, or nullptr when the database cannot be
    // opened (the reason is logged).
    using Job = std::function<void(Storage *storage)>;

    WorkerPool(StorageProvider &provider, int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    void submit(Job job);

    // Runs `task` once on every thread of the pool, between jobs, and
    // returns when all have run it or after `timeoutMs`. For what must
    // happen on each thread itself (its own heap).
    bool runOnEveryThread(const std::function<void()> &task, int timeoutMs);

    int threadCount() const { return int(m_threads.size()); }
    // Jobs queued or running.
    int inFlight() const { return m_inFlight.load(); }
    // Jobs finished since start; tells whether anything ran meanwhile.
    quint64 finished() const { return m_finished.load(); }

    // Waits for the running jobs, drops the queued ones, ends the threads
    // and their storages. Safe to call twice.
    void stop();

private:
    void serve();

    StorageProvider &m_provider;
    std::vector<QThread *> m_threads;
    QMutex m_mutex;
    QWaitCondition m_wake;
    std::deque<Job> m_queue;
    bool m_stopping = false;
    std::function<void()> m_everyThreadTask;
    quint64 m_everyThreadRound = 0;   // raised once per runOnEveryThread
    int m_everyThreadDone = 0;
    QWaitCondition m_everyThreadRan;
    std::atomic<int> m_inFlight{0};
    std::atomic<quint64> m_finished{0};
};

} // namespace ravel::server
