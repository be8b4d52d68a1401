#pragma once
// The log lines about connections: "connection PEER: WHAT", one line each,
// with any text that came from a client cut to a short excerpt. A flood of
// events (thousands of refused or timed-out connections) must not flood the
// log: beyond a few lines a second, further lines are counted per message
// and written as one summary line per message when flush() runs.
// Thread-safe.

#include <QHash>
#include <QMutex>
#include <QString>

namespace ravel::server {

// At most maxChars characters of text, control characters made blanks, and
// a note of the full length when it was cut.
QString logExcerpt(const QString &text, int maxChars = 160);

class ConnectionLog {
public:
    static constexpr int kLinesPerSecond = 20;
    static constexpr int kMaxSummaries = 64;

    void note(const QString &peer, const QString &what);
    // Writes the summaries of the lines held back; call about once a second.
    void flush();

private:
    struct Summary {
        QString lastPeer;
        int count = 0;
    };
    void write(const QString &peer, const QString &what, int more);

    QMutex m_mutex;
    qint64 m_second = 0;
    int m_linesThisSecond = 0;
    QHash<QString, Summary> m_held;   // by message
    int m_heldOther = 0;              // lines beyond kMaxSummaries distinct messages
};

} // namespace ravel::server
