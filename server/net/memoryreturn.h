#pragma once
// After a burst of large calls the C library's allocator keeps the freed
// tables and replies for the process; this hands that memory back to the
// system once the worker pool has been quiet for a moment. Checked on a
// timer of the thread that owns it, never on the way of a call.

#include <QObject>
#include <QTimer>

namespace ravel::server {

class WorkerPool;

// Call at start, before any thread: buffers of a megabyte and more get
// pages of their own, handed back when freed, and a thread's heap keeps at
// most a few megabytes of free space at its top. Left to itself the C
// library raises both limits after every large buffer, and then each
// thread's heap keeps tens of megabytes for good, where no trim reaches.
void fixAllocatorThresholds();

class MemoryReturn : public QObject {
    Q_OBJECT
public:
    explicit MemoryReturn(const WorkerPool &pool, int checkEveryMs = 1000, QObject *parent = nullptr);

private:
    void check();

    const WorkerPool &m_pool;
    QTimer m_timer;
    quint64 m_seen = 0;        // finished calls at the last check
    quint64 m_returnedAt = 0;  // finished calls when memory was last returned
};

} // namespace ravel::server
