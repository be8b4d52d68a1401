/*
 * Keeps one prepared command per remote method name, made from the catalogue on first use and
 * reused for every later call. run and Call both execute through that command, so each call
 * replaces the results the command still holds from the previous call of the same method.
 */
#include "servermethods1client.h"

#include "serviceconnection.h"

#include <stdexcept>

namespace ravel {

TServerMethods1Client::TServerMethods1Client(ServiceConnection &connection)
    : m_connection(connection)
{
}

TServerMethods1Client::~TServerMethods1Client() = default;

ServerMethodCommand &TServerMethods1Client::command(const QString &method)
{
    auto found = m_commands.constFind(method);
    if (found != m_commands.constEnd())
        return **found;
    const MethodInfo *info = findMethod(method);
    // An unknown name throws before anything is cached, so a later call with the same name fails
    // the same way.
    if (!info)
        throw std::invalid_argument(
            QStringLiteral("Unknown remote method \"%1\"").arg(method).toStdString());
    auto created = std::make_shared<ServerMethodCommand>(m_connection, *info);
    // Prepared once here; Execute prepares again only when a command is unprepared, so a cached
    // command is not prepared twice.
    created->Prepare();
    m_commands.insert(method, created);
    return *created;
}

ServerMethodCommand &TServerMethods1Client::run(const char *method, QList<WireValue> params)
{
    ServerMethodCommand &cmd = command(QString::fromLatin1(method));
    cmd.Execute(params);
    return cmd;
}

WireValue TServerMethods1Client::Call(const QString &method, QList<WireValue> args,
                                      QList<WireValue> *outs)
{
    ServerMethodCommand &cmd = command(method);
    cmd.Execute(args);
    if (outs)
        *outs = cmd.outs();
    return cmd.result();
}

int TServerMethods1Client::preparedCommandCount() const
{
    int count = 0;
    // Each cached command is prepared once, so the sum equals the number of distinct methods used
    // so far.
    for (const auto &cmd : m_commands)
        count += cmd->prepareCount();
    return count;
}

} // namespace ravel
