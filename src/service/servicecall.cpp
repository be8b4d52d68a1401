/*
 * Opens a connection for one call sequence, either the given one or a clone it owns, with or
 * without retries, and closes it again when the object is destroyed.
 */
#include "servicecall.h"

#include "retryingopen.h"
#include "serviceconnection.h"

namespace ravel {

ServiceCall::ServiceCall(ServiceConnection &connection, Source source, Report report,
                         OpenReporter &reporter)
    : m_clone(source == Clone ? connection.Clone() : nullptr),
      m_connection(m_clone ? *m_clone : connection),
      m_client(m_connection)
{
    // FinalMessage is passed to RetryingOpen as 1 and NoFinalMessage as 0, and the result alone
    // sets what operator bool reports.
    m_opened = RetryingOpen(m_connection, report == FinalMessage ? 1 : 0, reporter);
}

ServiceCall::ServiceCall(ServiceConnection &connection, Source source)
    : m_clone(source == Clone ? connection.Clone() : nullptr),
      m_connection(m_clone ? *m_clone : connection),
      m_client(m_connection)
{
    m_connection.Open();
    m_opened = true;
}

ServiceCall::~ServiceCall()
{
    // With Same this closes the caller's own connection.
    close();
}

void ServiceCall::close()
{
    m_connection.Close();
}

} // namespace ravel
