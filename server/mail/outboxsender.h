#pragma once
// The one thread that works off the outbox: it sends each queued mail
// through SMTP, marks it sent once the SMTP server has accepted it, and
// after a failure tries again later, each wait twice the one before up to a
// limit. The queue is the database, so nothing is lost when the SMTP server
// is down or the process is killed; a mail sent but not yet marked when the
// process died goes out again with the same Message-ID.

#include "outboxmessage.h"
#include "smtptransport.h"
#include "server/storage/storage.h"

#include <QMutex>
#include <QWaitCondition>
#include <atomic>
#include <chrono>
#include <memory>

class QThread;

namespace ravel::server {

struct OutboxSenderSettings {
    SmtpSettings smtp;
    MailAddressing addressing;   // an empty fromAddress: the firm's mail setting
    std::chrono::milliseconds firstRetry{1000};
    std::chrono::milliseconds maxRetry{600000};
    // Looked at this often also without a wake-up: mails another process
    // put into the same database.
    std::chrono::milliseconds idleCheck{30000};
};

// The wait after the attempts-th failed attempt (1 for the first):
// firstRetry doubled attempts-1 times, at most maxRetry.
std::chrono::milliseconds outboxRetryDelay(int attempts, std::chrono::milliseconds firstRetry,
                                           std::chrono::milliseconds maxRetry);

class OutboxSender {
public:
    OutboxSender(StorageProvider &provider, OutboxSenderSettings settings);
    ~OutboxSender();   // stop()
    OutboxSender(const OutboxSender &) = delete;
    OutboxSender &operator=(const OutboxSender &) = delete;

    void start();
    // A mail has been queued: look now instead of at the next timer.
    void wake();
    // Ends the thread; a transfer under way is broken off (the mail stays
    // queued). Idempotent.
    void stop();

private:
    void run();
    void deliver(Storage &storage, const OutboxMail &mail);
    void sleepUntil(const QDateTime &when);

    StorageProvider &m_provider;
    const OutboxSenderSettings m_settings;
    const SmtpTransport m_transport;
    QThread *m_thread = nullptr;
    QMutex m_mutex;
    QWaitCondition m_changed;
    bool m_woken = false;
    std::atomic<bool> m_stopping = false;
};

} // namespace ravel::server
