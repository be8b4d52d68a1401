/*
 * Keeps the protocol state of one connection. The first frame must be a Hello, which greet()
 * validates and which may carry credentials. Every later frame must be a Call, which goes to the
 * CallHandler with the user and machine established at the handshake. Replies larger than the
 * frame limit are replaced by an error. Any refusal asks the connection to close, while
 * ProtocolError is turned into a refusal here and other exceptions go to the caller.
 */
#include "clientsession.h"

#include "server/storage/userstore.h"

#include <QDebug>

namespace ravel::server {

namespace {

ClientSession::Answer refuse(const QString &message)
{
    // The true marks the answer as one that closes the connection.
    return {ClientSession::errorReply(message), true};
}

} // namespace

ClientSession::ClientSession(const CallHandler &handler, const QString &peer, qint64 maxReply)
    : m_handler(handler), m_peer(peer), m_maxReply(maxReply)
{
}

QString ClientSession::replyTooLargeMessage(qint64 bytes, qint64 limit)
{
    return QStringLiteral("Yanıt gönderilemedi: %1 bayt, bir yanıt en çok %2 bayt olabilir (çerçeve sınırı). "
                          "Aramayı daraltıp yeniden deneyin.").arg(bytes).arg(limit);
}

QByteArray ClientSession::errorReply(const QString &message)
{
    Reply r;
    r.ok = false;
    r.error = message;
    return encodeReply(r);
}

ClientSession::Answer ClientSession::handle(Storage &storage, const QByteArray &body)
{
    // Storage comes with each call from the pool, so the pointer is refreshed on every call.
    m_storage = &storage;
    if (!m_greeted)
        return greet(body);
    try {
        if (peekMessageKind(body) != MessageKind::Call)
            return refuse(QStringLiteral("Beklenmeyen ileti: bağlantı açıkken yalnızca yöntem çağrısı gönderilir."));
        // The handler receives a null user unless authenticate() stored an active record.
        QByteArray reply = encodeReply(m_handler.call(*m_storage, m_user ? &*m_user : nullptr, m_verifiedMachine, body));
        // An oversized reply fails only this call and keeps the connection open: a 5,000,000-byte
        // reply under a 4,000,000-byte limit becomes an error naming both numbers.
        if (reply.size() > m_maxReply) {
            qWarning() << "reply of" << reply.size() << "bytes refused: the frame limit is" << m_maxReply;
            const qint64 bytes = reply.size();
            reply = QByteArray();   // gone before the error is built
            return {errorReply(replyTooLargeMessage(bytes, m_maxReply)), false};
        }
        return {std::move(reply), false};
    } catch (const ProtocolError &e) {
        return refuse(QStringLiteral("Geçersiz ileti: ") + QString::fromStdString(e.what()));
    }
}

ClientSession::Answer ClientSession::greet(const QByteArray &body)
{
    Hello hello;
    try {
        // The handshake is checked in order: message kind, then decoding, then protocol version,
        // then field lengths. The first failure refuses, and m_greeted stays false.
        if (peekMessageKind(body) != MessageKind::Hello)
            return refuse(QStringLiteral("Bağlantı el sıkışmayla (Hello) başlamalı."));
        hello = decodeHello(body);
    } catch (const ProtocolError &e) {
        return refuse(QStringLiteral("Geçersiz ileti: ") + QString::fromStdString(e.what()));
    }
    if (hello.protocol != kProtocolVersion)
        return refuse(QStringLiteral("Desteklenmeyen protokol sürümü: %1 (sunucu: %2).")
                          .arg(hello.protocol).arg(kProtocolVersion));
    if (hello.machineId.size() > kMaxMachineIdLength || hello.user.size() > kMaxCredentialLength
        || hello.password.size() > kMaxCredentialLength)
        return refuse(QStringLiteral("Geçersiz el sıkışma: makine kimliği, kullanıcı adı veya şifre çok uzun."));

    // A successful handshake is answered with the encoding of a default Reply and does not close.
    Answer answer{encodeReply(Reply()), false};
    // Credentials that do not match still open the connection, as one before
    // login: the login's BuyukGetir then withholds the name and password.
    // A handshake without any is no guess and is not throttled.
    if (!hello.user.isEmpty() || !hello.password.isEmpty()) {
        bool matched = false;
        try {
            matched = authenticate(hello);
        } catch (const StorageError &) {
            return refuse(QStringLiteral("Sunucu hatası: kullanıcı okunamadı."));
        }
        // Matched and failed attempts are both counted, and the verdict's delay holds back either
        // answer.
        const CallHandler::LoginVerdict verdict = m_handler.loginAttempt(hello.machineId, m_peer, matched);
        answer.delayMs = verdict.delayMs;
        if (!matched)
            qWarning() << "login: wrong user name or password for machine" << hello.machineId << "from"
                       << m_peer << "-" << verdict.failures << "failures, answered after" << verdict.delayMs
                       << "ms";
    }
    m_greeted = true;
    return answer;
}

bool ClientSession::authenticate(const Hello &hello)
{
    std::optional<TSonucBilgisi> record = m_storage->users().userRecordByMachine(hello.machineId);
    // The same comparison as the login window: exact texts.
    if (hello.machineId.isEmpty() || !record || record->ADI != hello.user || record->SIFRE != hello.password)
        return false;
    m_verifiedMachine = hello.machineId;
    // A matched record with AKTIF other than 1 still returns true and sets the verified machine,
    // but m_user stays unset, so calls get a null user.
    if (record->AKTIF == 1)
        m_user = std::move(record);
    return true;
}

} // namespace ravel::server
