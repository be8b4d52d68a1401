/*
 * Keeps one Entry per admitted id, a count per address key and a list of unauthenticated ids in
 * admission order, all under one mutex. admit() checks the address limit first, then the total.
 * When the server is full it marks the oldest listed id as evicted for the caller to close and
 * admits the newcomer at once. Evicted entries stay until release().
 */
#include "connectionregistry.h"

namespace ravel::server {

ConnectionRegistry::ConnectionRegistry(int maxConnections, int maxPerAddress)
    : m_max(maxConnections), m_maxPerAddress(maxPerAddress)
{
}

ConnectionRegistry::Admission ConnectionRegistry::admit(quint64 id, const QString &addressKey, int reader)
{
    QMutexLocker lock(&m_mutex);
    Admission admission;
    if (m_perAddress.value(addressKey) >= m_maxPerAddress) {
        admission.verdict = Verdict::AddressFull;
        return admission;
    }
    // Pending evictions are subtracted: with max 1000, 1000 entries makes an admit evict one,
    // giving 1001 entries with 1 pending, so the next admit sees 1000 again until the victim's
    // release.
    if (m_entries.size() - m_pendingEvictions >= m_max) {
        // The pending cap bounds the entry count at m_max plus kMaxPendingEvictions.
        if (m_evictable.empty() || m_pendingEvictions >= kMaxPendingEvictions) {
            admission.verdict = Verdict::ServerFull;
            return admission;
        }
        const quint64 victimId = m_evictable.front();
        m_evictable.pop_front();
        Entry &victim = m_entries[victimId];
        victim.evictable = false;
        victim.evicted = true;
        ++m_pendingEvictions;
        admission.evictId = victimId;
        admission.evictReader = victim.reader;
    }
    Entry entry;
    entry.addressKey = addressKey;
    entry.reader = reader;
    // The newcomer joins the back of the list, so every older unauthenticated connection is
    // evicted before it.
    entry.order = m_evictable.insert(m_evictable.end(), id);
    m_entries.insert(id, entry);
    ++m_perAddress[addressKey];
    return admission;
}

void ConnectionRegistry::setAuthenticated(quint64 id)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_entries.find(id);
    // Unknown ids and entries already off the list, authenticated or evicted, are left unchanged,
    // so repeated calls have no further effect.
    if (it == m_entries.end() || !it->evictable)
        return;
    m_evictable.erase(it->order);
    it->evictable = false;
}

void ConnectionRegistry::release(quint64 id)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    if (it->evictable)
        m_evictable.erase(it->order);
    if (it->evicted)
        --m_pendingEvictions;
    auto address = m_perAddress.find(it->addressKey);
    // Keys are removed at zero, so the hash holds only addresses with connections open.
    if (--address.value() <= 0)
        m_perAddress.erase(address);
    m_entries.erase(it);
}

int ConnectionRegistry::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_entries.size());
}

} // namespace ravel::server
