/*
 * Writes connection events as warning lines within a per-second budget. note() lets the first
 * kLinesPerSecond lines of each wall-clock second through; further ones are counted in m_held
 * under their text, keeping the latest peer. flush() swaps the held counts out under the mutex and
 * writes them outside it.
 */
#include "connectionlog.h"

#include <QDateTime>
#include <QDebug>

namespace ravel::server {

QString logExcerpt(const QString &text, int maxChars)
{
    QString out = text.left(maxChars);
    for (QChar &ch : out)
        if (ch.category() == QChar::Other_Control)
            ch = QLatin1Char(' ');
    // A 500-character text with maxChars 300 ends in "... (500 characters)".
    if (text.size() > maxChars)
        out += QStringLiteral("... (%1 characters)").arg(text.size());
    return out;
}

void ConnectionLog::note(const QString &peer, const QString &what)
{
    const QString message = logExcerpt(what, 300);
    {
        QMutexLocker lock(&m_mutex);
        const qint64 second = QDateTime::currentSecsSinceEpoch();
        if (second != m_second) {
            m_second = second;
            m_linesThisSecond = 0;
        }
        if (m_linesThisSecond >= kLinesPerSecond) {
            auto it = m_held.find(message);
            // Past kMaxSummaries distinct messages a new one only raises m_heldOther, so the hash
            // stays bounded.
            if (it == m_held.end() && m_held.size() >= kMaxSummaries) {
                ++m_heldOther;
                return;
            }
            if (it == m_held.end())
                it = m_held.insert(message, {});
            it->lastPeer = peer;
            ++it->count;
            return;
        }
        ++m_linesThisSecond;
    }
    // Written outside the lock, so a slow log output does not hold up other threads' note().
    write(peer, message, 0);
}

void ConnectionLog::flush()
{
    QHash<QString, Summary> held;
    int other = 0;
    {
        QMutexLocker lock(&m_mutex);
        held.swap(m_held);
        std::swap(other, m_heldOther);
    }
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        write(it->lastPeer, it.key(), it->count - 1);
    if (other > 0)
        qWarning().noquote() << QStringLiteral("connections: %1 more lines of other kinds not written").arg(other);
}

void ConnectionLog::write(const QString &peer, const QString &what, int more)
{
    const QString who = more > 0 ? QStringLiteral("%1 and %2 more").arg(peer).arg(more) : peer;
    qWarning().noquote() << QStringLiteral("connection %1: %2").arg(who, what);
}

} // namespace ravel::server
