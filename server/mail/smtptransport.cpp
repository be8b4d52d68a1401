/*
 * Sends one message over SMTP through libcurl's easy interface. send builds the recipient list and
 * points libcurl at the configured host and port. It feeds the message through readUpload from an
 * offset into memory, and abortWhenAsked ends the transfer once the caller's flag turns true. A
 * failure comes back as text from libcurl's error buffer plus the server's last reply code.
 */
#include "smtptransport.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace ravel::server {

namespace {

constexpr long kConnectTimeoutSeconds = SmtpTransport::kConnectTimeoutSeconds;
constexpr long kTransferTimeoutSeconds = SmtpTransport::kTransferTimeoutSeconds;

struct Upload {
    const QByteArray &data;
    qsizetype offset = 0;
};

size_t readUpload(char *buffer, size_t size, size_t count, void *userData)
{
    auto *upload = static_cast<Upload *>(userData);
    // Copies as much of the rest as libcurl's buffer holds; returning 0 once the offset reaches
    // the end tells libcurl the upload is complete.
    const size_t n = qMin(size * count, size_t(upload->data.size() - upload->offset));
    std::memcpy(buffer, upload->data.constData() + upload->offset, n);
    upload->offset += qsizetype(n);
    return n;
}

int abortWhenAsked(void *userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return makes libcurl abort the transfer with an error, which send reports as not
    // accepted.
    return static_cast<const std::atomic<bool> *>(userData)->load() ? 1 : 0;
}

struct EasyDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

QByteArray angle(const QString &address) { return "<" + address.trimmed().toUtf8() + ">"; }

} // namespace

SmtpTransport::SmtpTransport(SmtpSettings settings) : m_settings(std::move(settings))
{
    static std::once_flag once;
    // curl_global_init must run before any transfer and not from several threads at once, hence
    // call_once across all instances.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

SmtpResult SmtpTransport::send(const QString &from, const QStringList &recipients, const QByteArray &message,
                               const std::atomic<bool> &abort) const
{
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl)
        return {false, QStringLiteral("libcurl could not start a transfer")};
    CURL *c = curl.get();
    std::unique_ptr<curl_slist, ListDeleter> rcpt;
    for (const QString &r : recipients) {
        curl_slist *grown = curl_slist_append(rcpt.get(), angle(r).constData());
        if (!grown)
            return {false, QStringLiteral("out of memory")};
        // curl_slist_append returns the list head, which rcpt may already own; releasing first
        // keeps reset from freeing it. On failure the old list stays owned and is freed on return.
        rcpt.release();
        rcpt.reset(grown);
    }
    const QByteArray url = "smtp://" + m_settings.host.toUtf8() + ":" + QByteArray::number(m_settings.port);
    const QByteArray sender = angle(from);
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    Upload upload{message};
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, sender.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    // STARTTLS when the server offers it; otherwise the mail goes unencrypted.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);   // not from the main thread's signals: ours are for stopping
    // Progress calls must be on for the transfer-info callback to run.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, abortWhenAsked);
    // libcurl takes the data as a plain pointer; the callback only reads the flag.
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(&abort));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK)
        return {true, {}};
    long response = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response);
    // The error buffer holds libcurl's detailed text when it wrote one; a reply code above 0 means
    // the server answered and is added to that text.
    QString why = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    if (response > 0)
        why += QStringLiteral(" (SMTP %1)").arg(response);
    return {false, why};
}

} // namespace ravel::server
