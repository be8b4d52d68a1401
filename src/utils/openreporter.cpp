/*
 * Offers one process-wide reporter. It passes each failed attempt's message to the dialog host as
 * a plain message and shows the connection-failed error dialog when retries give up.
 */
#include "openreporter.h"

#include "dialoghost.h"

#include <QString>

namespace ravel {

namespace {

class DialogOpenReporter final : public OpenReporter {
public:
    void attemptFailed(const QString &message) override { dialogs().plainMessage(message); }
    void gaveUp() override
    {
        ShowMessage(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"), MsgKind::Error);
    }
};

} // namespace

OpenReporter &dialogOpenReporter()
{
    static DialogOpenReporter reporter;
    return reporter;
}

} // namespace ravel
