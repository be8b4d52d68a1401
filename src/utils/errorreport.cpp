/*
 * Sends error text to an error dialog through ShowMessage. RunReported catches only a
 * std::exception escaping work, reports its what() text and returns false.
 */
#include "errorreport.h"

#include "dialoghost.h"

namespace ravel {

void ReportError(const QString &message)
{
    ShowMessage(message, MsgKind::Error);
}

void ReportError(const std::exception &error)
{
    ReportError(QString::fromUtf8(error.what()));
}

bool RunReported(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        ReportError(e);
    }
    return false;
}

} // namespace ravel
