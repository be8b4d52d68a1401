/*
 * Runs one thread that takes the next due mail from the accounting store and sends it through
 * SmtpTransport. It then records the mail as sent, or as failed with its next attempt time from
 * outboxRetryDelay. Between mails the thread sleeps until the earlier of the idle check and the
 * next due attempt; wake and stop cut that sleep short through the shared mutex and wait
 * condition. A database failure drops the storage, waits five seconds and opens it again.
 */
#include "outboxsender.h"

#include "server/storage/accountingstore.h"
#include "server/storage/userstore.h"

#include <QDebug>
#include <QThread>

namespace ravel::server {

namespace {

const QString kFirmMailSetting = QStringLiteral("firm_mail");
const QString kFromName = QStringLiteral("Ravel Otomotiv B2B");
// After a failure of the database itself.
constexpr std::chrono::milliseconds kStorageRetry{5000};
// A mail taken for an attempt is held from other senders for longer than
// any attempt takes.
constexpr qint64 kAttemptHeldSeconds =
    SmtpTransport::kConnectTimeoutSeconds + SmtpTransport::kTransferTimeoutSeconds + 20;

} // namespace

std::chrono::milliseconds outboxRetryDelay(int attempts, std::chrono::milliseconds firstRetry,
                                           std::chrono::milliseconds maxRetry)
{
    std::chrono::milliseconds delay = firstRetry;
    // Stops doubling once the cap is reached, so a large attempt count cannot overflow: with 1 s
    // and 600 s, attempt 3 waits 4 s and attempt 11 reaches 1024 s, returned as 600 s. Zero or
    // fewer attempts give firstRetry.
    for (int i = 1; i < attempts && delay < maxRetry; ++i)
        delay *= 2;
    return qMin(delay, maxRetry);
}

OutboxSender::OutboxSender(StorageProvider &provider, OutboxSenderSettings settings)
    : m_provider(provider), m_settings(std::move(settings)), m_transport(m_settings.smtp)
{
}

OutboxSender::~OutboxSender()
{
    stop();
}

void OutboxSender::start()
{
    if (m_thread)
        return;
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(QStringLiteral("outbox sender"));
    m_thread->start();
}

void OutboxSender::wake()
{
    QMutexLocker lock(&m_mutex);
    // Set under the mutex, so a wake that comes while a mail is being delivered is seen by the
    // next sleepUntil instead of being lost.
    m_woken = true;
    m_changed.wakeAll();
}

void OutboxSender::stop()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_changed.wakeAll();
    }
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}

void OutboxSender::sleepUntil(const QDateTime &when)
{
    QMutexLocker lock(&m_mutex);
    while (!m_stopping && !m_woken) {
        const qint64 ms = QDateTime::currentDateTimeUtc().msecsTo(when);
        // A wait that times out ends the sleep; a wake-up loops back to check the flags and work
        // out the remaining time.
        if (ms <= 0 || !m_changed.wait(&m_mutex, QDeadlineTimer(ms)))
            break;
    }
    // Cleared on leaving, so one wake-up shortens only one sleep.
    m_woken = false;
}

void OutboxSender::run()
{
    std::unique_ptr<Storage> storage;
    while (!m_stopping) {
        try {
            if (!storage)
                storage = m_provider.open();
            const QDateTime now = QDateTime::currentDateTimeUtc();
            if (const std::optional<OutboxMail> mail =
                    storage->accounting().takeDueOutboxMail(now, now.addSecs(kAttemptHeldSeconds))) {
                deliver(*storage, *mail);
                // Another due mail is looked for at once, without sleeping.
                continue;
            }
            QDateTime next = now.addMSecs(m_settings.idleCheck.count());
            if (const std::optional<QDateTime> due = storage->accounting().nextOutboxAttempt())
                next = qMin(next, *due);
            sleepUntil(next);
        } catch (const std::exception &e) {
            qWarning().noquote() << QStringLiteral("outbox: %1; trying again in %2 s")
                                        .arg(QString::fromUtf8(e.what()).left(300))
                                        .arg(kStorageRetry.count() / 1000.0);
            storage.reset();
            sleepUntil(QDateTime::currentDateTimeUtc().addMSecs(kStorageRetry.count()));
        }
    }
}

void OutboxSender::deliver(Storage &storage, const OutboxMail &mail)
{
    MailAddressing addressing = m_settings.addressing;
    if (addressing.fromAddress.isEmpty())
        addressing.fromAddress = storage.setting(kFirmMailSetting, kDefaultFirmMail);
    if (addressing.fromName.isEmpty())
        addressing.fromName = kFromName;
    const std::optional<Account> account = mail.account ? storage.users().account(mail.account) : std::nullopt;
    const MailMessage message = outboxMessage(mail, account, addressing);
    const SmtpResult result = m_transport.send(addressing.fromAddress, {message.to}, buildMimeMessage(message),
                                               m_stopping);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (result.accepted) {
        storage.accounting().markOutboxSent(mail.id, now);
        qInfo().noquote() << QStringLiteral("outbox: mail #%1 sent to %2 as %3 (attempt %4)")
                                 .arg(mail.id).arg(message.to, mail.messageId).arg(mail.attempts + 1);
        return;
    }
    if (m_stopping)
        return;   // broken off by the stop: not an attempt
    const std::chrono::milliseconds delay =
        outboxRetryDelay(mail.attempts + 1, m_settings.firstRetry, m_settings.maxRetry);
    storage.accounting().markOutboxFailed(mail.id, result.error, now.addMSecs(delay.count()));
    qWarning().noquote() << QStringLiteral("outbox: mail #%1 not sent (attempt %2): %3; next attempt in %4 s")
                                .arg(mail.id).arg(mail.attempts + 1).arg(result.error.left(300))
                                .arg(delay.count() / 1000.0);
}

} // namespace ravel::server
