/*
 * A fixed set of threads shares one mutex-guarded job queue. Each thread opens its own Storage,
 * then waits on m_wake for a job, for stop, or for a new every-thread round. A thread detects a
 * round by comparing its local round number with m_everyThreadRound, so it runs each round's task
 * once. runOnEveryThread waits on m_everyThreadRan until the done count reaches the thread count.
 * m_inFlight and m_finished are atomics read without the lock.
 */
#include "workerpool.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QThread>

namespace ravel::server {

int defaultWorkerCount()
{
    return qMax(4, 2 * QThread::idealThreadCount());
}

WorkerPool::WorkerPool(StorageProvider &provider, int threads) : m_provider(provider)
{
    for (int i = 0; i < threads; ++i) {
        QThread *thread = QThread::create([this] { serve(); });
        thread->setObjectName(QStringLiteral("worker-%1").arg(i + 1));
        m_threads.push_back(thread);
        thread->start();
    }
}

WorkerPool::~WorkerPool()
{
    stop();
}

void WorkerPool::submit(Job job)
{
    // Raised before the job is queued, so inFlight never reads lower than the number of jobs the
    // queue holds.
    ++m_inFlight;
    QMutexLocker lock(&m_mutex);
    m_queue.push_back(std::move(job));
    m_wake.wakeOne();
}

bool WorkerPool::runOnEveryThread(const std::function<void()> &task, int timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    if (m_stopping)
        return false;
    m_everyThreadTask = task;
    m_everyThreadDone = 0;
    ++m_everyThreadRound;
    m_wake.wakeAll();
    QDeadlineTimer deadline(timeoutMs);
    // With 8 threads, this returns true once m_everyThreadDone reaches 8. On timeout it returns
    // false, but the round stays raised, so late threads still run the task afterwards.
    while (m_everyThreadDone < threadCount())
        if (!m_everyThreadRan.wait(&m_mutex, deadline))
            return false;
    return true;
}

void WorkerPool::stop()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        // Queued jobs that will never run are removed from inFlight here; running jobs decrement
        // it themselves when they end.
        m_inFlight -= int(m_queue.size());
        m_queue.clear();
        m_wake.wakeAll();
    }
    for (QThread *thread : m_threads) {
        // Each wait returns once that thread has finished its current job and left serve.
        thread->wait();
        delete thread;
    }
    m_threads.clear();
}

void WorkerPool::serve()
{
    std::unique_ptr<Storage> storage;
    const auto open = [&] {
        try {
            storage = m_provider.open();
        } catch (const StorageError &e) {
            qWarning().noquote() << "storage:" << e.what();
        }
    };
    // At start, so that the database's descriptors are taken before clients
    // could use them all up; again before a job if that failed.
    open();
    quint64 everyThreadRound = 0;
    for (;;) {
        Job job;
        {
            QMutexLocker lock(&m_mutex);
            while (m_queue.empty() && !m_stopping && everyThreadRound == m_everyThreadRound)
                m_wake.wait(&m_mutex);
            // Stopping takes precedence over a pending round and over queued jobs.
            if (m_stopping)
                break;
            if (everyThreadRound != m_everyThreadRound) {
                everyThreadRound = m_everyThreadRound;
                // The task is copied under the lock, so a later runOnEveryThread that replaces
                // m_everyThreadTask does not change what this thread runs.
                const std::function<void()> task = m_everyThreadTask;
                lock.unlock();
                task();
                lock.relock();
                ++m_everyThreadDone;
                m_everyThreadRan.wakeAll();
                continue;
            }
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Opening is retried before each job while there is no storage; if it still fails, the job
        // receives nullptr.
        if (!storage)
            open();
        job(storage.get());
        ++m_finished;
        --m_inFlight;
    }
    // Released on the thread that opened it.
    storage.reset();
}

} // namespace ravel::server
