/*
 * Opens a service connection from a closed state, retrying a fixed number of times with a pause
 * after each failure.
 */
#include "retryingopen.h"

#include "serviceconnection.h"
#include "utils/openreporter.h"

#include <QThread>
#include <exception>

namespace ravel {

namespace {
constexpr int kAttempts = 11;
constexpr unsigned long kPauseMs = 500;
}

bool RetryingOpen(ServiceConnection &connection, int flag, OpenReporter &reporter)
{
    connection.Close();
    // The counter advances only on failure, and success returns at once; a server that never
    // answers costs 11 pauses of 500 ms, or 5.5 s, plus the failed opens.
    for (int failures = 0; failures < kAttempts;) {
        QString message;
        try {
            connection.Open();
            return true;
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        }
        reporter.attemptFailed(message);
        connection.Close();
        QThread::msleep(kPauseMs);
        ++failures;
    }
    // Only flag 1 reports giving up; any other flag returns false without a final message.
    if (flag == 1)
        reporter.gaveUp();
    return false;
}

} // namespace ravel
