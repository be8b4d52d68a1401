#pragma once
// One server-method command of a service client: prepared once, executed
// any number of times. The object, reader and stream results of its last
// execution belong to it until its next execution or its end.

#include "methodcatalogue.h"
#include "transferrecords.h"
#include "wiremessages.h"

#include <QBuffer>
#include <QString>
#include <memory>

namespace ravel {

class ServiceConnection;

class ServerMethodCommand {
public:
    ServerMethodCommand(ServiceConnection &connection, const MethodInfo &method);
    ~ServerMethodCommand();
    ServerMethodCommand(const ServerMethodCommand &) = delete;
    ServerMethodCommand &operator=(const ServerMethodCommand &) = delete;

    QString CommandType() const { return QString::fromLatin1(kCommandType); }
    QString Text() const { return m_text; }
    const MethodInfo &method() const { return m_method; }

    void Prepare();
    bool Prepared() const { return m_prepareCount > 0; }
    int prepareCount() const { return m_prepareCount; }

    // Releases the previous results, sends the parameters (checked against
    // the catalogue) and keeps the reply. Throws std::invalid_argument on
    // parameters that do not fit, ProtocolError on a reply that does not fit
    // the method, and the connection's errors.
    void Execute(const QList<WireValue> &params);

    const QList<WireValue> &outs() const { return m_reply.out; }
    const WireValue &result() const { return m_reply.result; }

    // Results owned by this command (null when the server sent null).
    template <typename T> T *object();
    MemTable *reader() const { return m_reply.result.table.get(); }
    QIODevice *stream();

private:
    void release();

    ServiceConnection &m_connection;
    const MethodInfo &m_method;
    QString m_text;
    int m_prepareCount = 0;
    Reply m_reply;
    std::shared_ptr<void> m_object;
    std::unique_ptr<QBuffer> m_stream;
};

template <typename T> T *ServerMethodCommand::object()
{
    if (m_reply.result.isNull())
        return nullptr;
    auto instance = std::make_shared<T>(Unmarshal<T>(m_reply.result.object));
    m_object = instance;
    return instance.get();
}

} // namespace ravel
