/*
 * Runs one catalogue method over a service connection. Prepare builds the command text from a
 * fixed prefix and the method name. Execute checks the arguments, exchanges one request, checks
 * the reply against the catalogue and only then keeps it. A stream result is wrapped on first
 * request in a read-only buffer over the reply's bytes.
 */
#include "servermethodcommand.h"

#include "serviceconnection.h"

#include <stdexcept>

namespace ravel {

ServerMethodCommand::ServerMethodCommand(ServiceConnection &connection, const MethodInfo &method)
    : m_connection(connection), m_method(method)
{
}

ServerMethodCommand::~ServerMethodCommand() = default;

void ServerMethodCommand::Prepare()
{
    m_text = QString::fromLatin1(kCommandPrefix) + m_method.name;
    ++m_prepareCount;
}

void ServerMethodCommand::Execute(const QList<WireValue> &params)
{
    // Previous results are dropped before any check, so a call that throws leaves no results from
    // the earlier call behind.
    release();
    if (!Prepared())
        Prepare();
    const QString wrongArgs = argumentMismatch(m_method, params);
    if (!wrongArgs.isEmpty())
        throw std::invalid_argument(wrongArgs.toStdString());

    CallRequest request;
    request.commandText = m_text;
    request.params = params;
    Reply reply = m_connection.Exchange(request);
    const QString wrongReply = resultMismatch(m_method, reply.out, reply.result);
    if (!wrongReply.isEmpty())
        throw ProtocolError(wrongReply.toStdString());
    // The reply is kept only after both checks pass.
    m_reply = std::move(reply);
}

QIODevice *ServerMethodCommand::stream()
{
    if (m_reply.result.kind != WireValue::Kind::Stream)
        return nullptr;
    // The buffer is made once per reply, so repeated calls return the same device at its current
    // read position.
    if (!m_stream) {
        m_stream = std::make_unique<QBuffer>();
        m_stream->setData(m_reply.result.bytes);
        m_stream->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    return m_stream.get();
}

void ServerMethodCommand::release()
{
    m_object.reset();
    m_stream.reset();
    // Drops this command's share of the reply's table; a data packet handed out earlier keeps its
    // own share.
    m_reply = Reply();
}

} // namespace ravel
