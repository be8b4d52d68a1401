/*
 * Sends every dialog request through one proxy that runs it on the GUI thread and forwards it to
 * the host installed last. The host pointer is atomic, so installDialogHost() may race with a
 * worker's call without tearing, and each forwarded call reads the pointer again. The two
 * shorthands build the button lists for the common message shapes.
 */
#include "dialoghost.h"

#include "guithread.h"

#include <QtGlobal>

#include <atomic>

namespace ravel {

namespace {

// Not owned: the installer keeps the host alive. Null means no host is installed.
std::atomic<DialogHost *> installedHost{nullptr};

// Forwards every call to the installed host on the GUI thread. Without an
// installed host the calls answer neutrally instead of crashing.
class GuiThreadDialogHost final : public DialogHost {
public:
    int messageDialog(const QString &text, MsgKind kind,
                      const QList<MsgButton> &buttons, MsgButton focused) override
    {
        // mrNone is the answer when no host is installed. The lambda writes result through a
        // reference, which holds because the call waits for the lambda to finish.
        int result = mrNone;
        runOnGuiThread([&] {
            if (DialogHost *host = target())
                result = host->messageDialog(text, kind, buttons, focused);
        });
        return result;
    }

    void plainMessage(const QString &text) override
    {
        runOnGuiThread([&] {
            if (DialogHost *host = target())
                host->plainMessage(text);
        });
    }

    void standardWarning(const QString &text) override
    {
        runOnGuiThread([&] {
            if (DialogHost *host = target())
                host->standardWarning(text);
        });
    }

    QString saveFileName(const QString &title, const QString &filter,
                         const QString &suggested) override
    {
        QString result;
        runOnGuiThread([&] {
            if (DialogHost *host = target())
                result = host->saveFileName(title, filter, suggested);
        });
        return result;
    }

    QString openFileName(const QString &title, const QString &filter) override
    {
        QString result;
        runOnGuiThread([&] {
            if (DialogHost *host = target())
                result = host->openFileName(title, filter);
        });
        return result;
    }

    int showModal(QObject *window) override
    {
        // 0 is the answer for a modal window when no host is installed.
        int result = 0;
        runOnGuiThread([&] {
            if (DialogHost *host = target())
                result = host->showModal(window);
        });
        return result;
    }

private:
    // The pointer is read once per call, so a host installed or removed between calls takes effect
    // on the next call. Each call that finds no host logs one warning.
    static DialogHost *target()
    {
        DialogHost *host = installedHost.load();
        if (host == nullptr)
            qWarning("ravel: a dialog was requested but no dialog host is installed");
        return host;
    }
};

} // namespace

DialogHost &dialogs()
{
    // A function-local static is built once, on first use, under the language's thread-safe
    // initialisation, so every caller gets the same proxy.
    static GuiThreadDialogHost proxy;
    return proxy;
}

void installDialogHost(DialogHost *host)
{
    installedHost.store(host);
}

int ShowMessage(const QString &text, MsgKind kind)
{
    return dialogs().messageDialog(text, kind, {MsgButton::Ok}, MsgButton::Ok);
}

int AskYesNo(const QString &text, MsgButton focused)
{
    // With no host installed, this returns mrNone, which is not mrYes, so the caller reads it as a
    // refusal.
    return dialogs().messageDialog(text, MsgKind::Confirmation,
                                   {MsgButton::Yes, MsgButton::No}, focused);
}

} // namespace ravel
