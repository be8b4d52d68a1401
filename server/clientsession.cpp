/*
 * Runs the protocol of one connection: the first body must be a Hello, and every later body must
 * be a method call. handle() routes everything to greet() until m_greeted is set. greet() checks
 * the protocol version and, when any credential is given, matches it against the user record
 * stored for the machine. Calls then reach the dispatcher with the authenticated user or with
 * none. Every refusal asks the caller to close the connection, and protocol errors while decoding
 * become refusals instead of propagating.
 */
#include "clientsession.h"

#include "machineregistration.h"

namespace ravel::server {

namespace {

ClientSession::Answer refuse(const QString &message)
{
    // The true flag means every refusal closes the connection after the reply.
    return {ClientSession::errorReply(message), true};
}

} // namespace

ClientSession::ClientSession(Storage &storage, const MethodDispatcher &dispatcher)
    : m_storage(storage), m_dispatcher(dispatcher)
{
}

QByteArray ClientSession::errorReply(const QString &message)
{
    Reply r;
    r.ok = false;
    r.error = message;
    return encodeReply(r);
}

ClientSession::Answer ClientSession::handle(const QByteArray &body)
{
    if (!m_greeted)
        return greet(body);
    try {
        if (peekMessageKind(body) != MessageKind::Call)
            return refuse(QStringLiteral("Beklenmeyen ileti: bağlantı açıkken yalnızca yöntem çağrısı gönderilir."));
        const CallRequest request = decodeCall(body);
        // A session without login dispatches with a null user, so the dispatcher decides which
        // calls need one.
        CallContext context{m_storage, m_user ? &*m_user : nullptr};
        return {encodeReply(m_dispatcher.dispatch(context, request)), false};
    } catch (const ProtocolError &e) {
        return refuse(QStringLiteral("Geçersiz ileti: ") + QString::fromStdString(e.what()));
    }
}

ClientSession::Answer ClientSession::greet(const QByteArray &body)
{
    Hello hello;
    try {
        if (peekMessageKind(body) != MessageKind::Hello)
            return refuse(QStringLiteral("Bağlantı el sıkışmayla (Hello) başlamalı."));
        hello = decodeHello(body);
    } catch (const ProtocolError &e) {
        return refuse(QStringLiteral("Geçersiz ileti: ") + QString::fromStdString(e.what()));
    }
    if (hello.protocol != kProtocolVersion)
        return refuse(QStringLiteral("Desteklenmeyen protokol sürümü: %1 (sunucu: %2).")
                          .arg(hello.protocol).arg(kProtocolVersion));
    // A Hello with all three fields empty is accepted without a user; filling in any one of them
    // requires full authentication.
    if (!hello.machineId.isEmpty() || !hello.user.isEmpty() || !hello.password.isEmpty()) {
        QString error;
        m_user = authenticate(hello, &error);
        if (!m_user)
            return refuse(error);
    }
    // Set only after every check passes; a refused Hello leaves the session ungreeted, and the
    // connection is closed.
    m_greeted = true;
    return {encodeReply(Reply()), false};
}

std::optional<TSonucBilgisi> ClientSession::authenticate(const Hello &hello, QString *error)
{
    const QString refused = QStringLiteral("Kimlik doğrulanamadı: makine kimliği, kullanıcı adı veya şifre hatalı.");
    // An oversized machine id is refused with the same message as wrong credentials, before any
    // storage lookup.
    if (hello.machineId.size() > kMaxMachineIdLength) {
        *error = refused;
        return std::nullopt;
    }
    // A storage failure becomes a refusal with its own message instead of escaping to the
    // connection loop.
    try {
        std::optional<TSonucBilgisi> record = m_storage.userRecordByMachine(hello.machineId);
        // The same comparison as the login window: exact texts.
        if (!record || record->ADI != hello.user || record->SIFRE != hello.password) {
            *error = refused;
            return std::nullopt;
        }
        // Checked after the name and password, so the inactive-account message is only given to a
        // caller whose credentials matched.
        if (record->AKTIF != 1) {
            *error = QStringLiteral("Kimlik doğrulanamadı: kullanıcı hesabı etkin değil.");
            return std::nullopt;
        }
        return record;
    } catch (const StorageError &) {
        *error = QStringLiteral("Sunucu hatası: kullanıcı okunamadı.");
        return std::nullopt;
    }
}

} // namespace ravel::server
