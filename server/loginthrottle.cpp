/*
 * Counts login failures per machine id and per peer address in one map, where the prefixes "m:"
 * and "a:" keep the two kinds apart. Behind the map is a list ordered by last failure, most recent
 * first, and the map holds iterators into it. Each attempt takes the mutex, drops the counters
 * that have been quiet for forgetAfter, and derives the delay from the failures already counted.
 * It then forgives the address on a match, or counts one more failure otherwise.
 */
#include "loginthrottle.h"

#include <algorithm>
#include <limits>

namespace ravel::server {

namespace {

QString machineKey(const QString &machineId)
{
    return QStringLiteral("m:") + machineId;
}

QString peerKey(const QString &peer)
{
    return QStringLiteral("a:") + peer;
}

} // namespace

LoginThrottle::LoginThrottle(Settings settings) : m_settings(settings)
{
    m_settings.freeFailures = std::max(0, m_settings.freeFailures);
    m_settings.capSteps = std::max(1, m_settings.capSteps);
    // A capacity of at least 2 means that a failed attempt's two new counters cannot evict each
    // other, because the one added first sits at the front.
    m_settings.capacity = std::max(2, m_settings.capacity);
}

LoginThrottle::Verdict LoginThrottle::attempt(const QString &machineId, const QString &peer, bool matched,
                                              Clock::time_point now)
{
    const QString machine = machineKey(machineId);
    const QString address = peerKey(peer);
    QMutexLocker lock(&m_mutex);
    forgetQuiet(now);
    Verdict v;
    // The delay uses the counts from before this attempt, because the failure is added only
    // afterwards.
    v.delayMs = delayMsFor(failuresOf(address));
    if (matched) {
        // The address is cleared of this machine's failures only: typing
        // slips are forgiven by the right login, failures against other
        // machines are not by a login of one's own.
        forgive(address, failuresOf(machine));
        forget(machine);
    } else {
        v.delayMs = std::max(v.delayMs, delayMsFor(failuresOf(machine)));
        v.failures = std::max(fail(machine, now), fail(address, now));
    }
    return v;
}

int LoginThrottle::counters() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_byKey.size());
}

int LoginThrottle::failuresOf(const QString &key) const
{
    const auto it = m_byKey.constFind(key);
    return it == m_byKey.cend() ? 0 : (*it)->failures;
}

int LoginThrottle::fail(const QString &key, Clock::time_point now)
{
    auto it = m_byKey.find(key);
    if (it == m_byKey.end()) {
        // When the map is full, the counter whose last failure is oldest is evicted from the back
        // of the list.
        if (int(m_byKey.size()) >= m_settings.capacity) {
            m_byKey.remove(m_order.back().key);
            m_order.pop_back();
        }
        m_order.push_front(Counter{key, 0, now});
        it = m_byKey.insert(key, m_order.begin());
    } else {
        // splice moves the node to the front without invalidating the iterator the map stores for
        // it.
        m_order.splice(m_order.begin(), m_order, *it);
    }
    Counter &c = **it;
    // The count is capped at 2^20 so repeated failures cannot overflow the int.
    c.failures = std::min(c.failures + 1, 1 << 20);
    c.lastFailure = now;
    return c.failures;
}

void LoginThrottle::forgive(const QString &key, int failures)
{
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end())
        return;
    (*it)->failures -= failures;
    if ((*it)->failures <= 0)
        forget(key);
}

void LoginThrottle::forget(const QString &key)
{
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end())
        return;
    m_order.erase(*it);
    m_byKey.erase(it);
}

// The order is by last failure, so the quiet counters are all at the back.
void LoginThrottle::forgetQuiet(Clock::time_point now)
{
    while (!m_order.empty() && now - m_order.back().lastFailure >= m_settings.forgetAfter) {
        m_byKey.remove(m_order.back().key);
        m_order.pop_back();
    }
}

int LoginThrottle::delayMsFor(int failures) const
{
    if (failures < m_settings.freeFailures)
        return 0;
    const qint64 step = m_settings.step.count();
    const qint64 cap = step * m_settings.capSteps;
    // For example, with freeFailures 3, a step of 500 and capSteps 8: 2 failures give 0, 3 give
    // 500, 4 give 1000, 5 give 2000, and 6 or more give the cap of 4000. The shift is capped at 30
    // so it stays defined.
    const int doublings = std::min(failures - m_settings.freeFailures, 30);
    return int(std::min<qint64>({cap, step << doublings, std::numeric_limits<int>::max()}));
}

} // namespace ravel::server
