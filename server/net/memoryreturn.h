#pragma once
// After a burst of large calls the C library's allocator keeps the freed
// tables and replies for the process; this hands that memory back to the
// system once the worker pool has been quiet for a moment. Checked on a
// timer of the thread that owns it, never on the way of a call.

#include <QObject>
#include <QTimer>

namespace ravel::server {

class WorkerPool;

// Call before any thread starts: one heap per worker, and heaps keep
// what large calls free while serving. Left to itself the C library makes
// up to eight heaps per core, and each keeps tens of megabytes at its top
// for good, where malloc_trim does not reach.
void fixAllocatorThresholds(int workers);

class MemoryReturn : public QObject {
    Q_OBJECT
public:
    explicit MemoryReturn(WorkerPool &pool, int checkEveryMs = 1000, QObject *parent = nullptr);

private:
    void check();

    WorkerPool &m_pool;
    QTimer m_timer;
    quint64 m_seen = 0;        // finished calls at the last check
    quint64 m_returnedAt = 0;  // finished calls when memory was last returned
};

} // namespace ravel::server
