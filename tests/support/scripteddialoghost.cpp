/*
 * Stands in for the dialog host. Each dialog method builds a DialogCall from its arguments,
 * appends it through record(), and then answers from scripted state. messageDialog prefers its
 * hook, then the answer queue, then the default answer. Both file dialogs draw from one queue of
 * file names, and showModal uses its hook or else a default result. All state sits behind one
 * mutex, and both hooks are called only after the mutex is released.
 */
#include "scripteddialoghost.h"

#include <QMutexLocker>
#include <QThread>

namespace ravel {

ScriptedDialogHost::ScriptedDialogHost()
{
    installDialogHost(this);
}

ScriptedDialogHost::~ScriptedDialogHost()
{
    installDialogHost(nullptr);
}

void ScriptedDialogHost::pushAnswer(int code)
{
    QMutexLocker lock(&m_mutex);
    m_answers.enqueue(code);
}

void ScriptedDialogHost::setDefaultAnswer(int code)
{
    QMutexLocker lock(&m_mutex);
    m_defaultAnswer = code;
}

void ScriptedDialogHost::setMessageHook(std::function<int(const DialogCall &)> hook)
{
    QMutexLocker lock(&m_mutex);
    m_messageHook = std::move(hook);
}

void ScriptedDialogHost::pushFileName(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_fileNames.enqueue(path);
}

void ScriptedDialogHost::setDefaultFileName(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_defaultFileName = path;
}

void ScriptedDialogHost::setModalHook(std::function<int(QObject *)> hook)
{
    QMutexLocker lock(&m_mutex);
    m_modalHook = std::move(hook);
}

void ScriptedDialogHost::setDefaultModalResult(int code)
{
    QMutexLocker lock(&m_mutex);
    m_defaultModalResult = code;
}

QList<DialogCall> ScriptedDialogHost::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

qsizetype ScriptedDialogHost::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls.size();
}

// For the file dialogs text holds the title, and for modals it holds the window's object name,
// because those are what the dialog methods store in text.
QStringList ScriptedDialogHost::texts() const
{
    QMutexLocker lock(&m_mutex);
    QStringList texts;
    for (const DialogCall &call : m_calls)
        texts << call.text;
    return texts;
}

// An empty log yields a default-constructed DialogCall, with kind Message, empty text and null
// thread.
DialogCall ScriptedDialogHost::last() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls.isEmpty() ? DialogCall{} : m_calls.last();
}

// Hooks and the default answer, file name and modal result survive; only the log and the two
// queues are emptied.
void ScriptedDialogHost::clear()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
    m_answers.clear();
    m_fileNames.clear();
}

// Only the stored copy gets the calling thread stamped on it, so tests can check that worker calls
// ran on the GUI thread. The caller's own DialogCall keeps a null thread, and that copy is the one
// hooks receive.
void ScriptedDialogHost::record(const DialogCall &call)
{
    QMutexLocker lock(&m_mutex);
    m_calls << call;
    m_calls.last().thread = QThread::currentThread();
}

int ScriptedDialogHost::messageDialog(const QString &text, MsgKind kind,
                                      const QList<MsgButton> &buttons, MsgButton focused)
{
    DialogCall call;
    call.kind = DialogCall::Message;
    call.text = text;
    call.msgKind = kind;
    call.buttons = buttons;
    call.focused = focused;
    record(call);

    std::function<int(const DialogCall &)> hook;
    {
        QMutexLocker lock(&m_mutex);
        hook = m_messageHook;
        // Without a hook, a queued answer goes first: after pushAnswer(3), two calls return 3 and
        // then m_defaultAnswer.
        if (!hook)
            return m_answers.isEmpty() ? m_defaultAnswer : m_answers.dequeue();
    }
    // Outside the lock: the hook may look at the recorded calls.
    return hook(call);
}

// This method returns nothing, so it only adds to the log and never touches the answer queue or
// the hook.
void ScriptedDialogHost::plainMessage(const QString &text)
{
    DialogCall call;
    call.kind = DialogCall::Plain;
    call.text = text;
    call.buttons = {MsgButton::Ok};
    record(call);
}

void ScriptedDialogHost::standardWarning(const QString &text)
{
    DialogCall call;
    call.kind = DialogCall::Warning;
    call.text = text;
    call.msgKind = MsgKind::Warning;
    call.buttons = {MsgButton::Ok};
    record(call);
}

QString ScriptedDialogHost::saveFileName(const QString &title, const QString &filter,
                                         const QString &suggested)
{
    DialogCall call;
    call.kind = DialogCall::SaveFile;
    call.text = title;
    call.filter = filter;
    call.suggested = suggested;
    record(call);
    // The file-name queue is shared with openFileName, so a pushed path goes to whichever file
    // dialog is called first.
    QMutexLocker lock(&m_mutex);
    return m_fileNames.isEmpty() ? m_defaultFileName : m_fileNames.dequeue();
}

QString ScriptedDialogHost::openFileName(const QString &title, const QString &filter)
{
    DialogCall call;
    call.kind = DialogCall::OpenFile;
    call.text = title;
    call.filter = filter;
    record(call);
    QMutexLocker lock(&m_mutex);
    return m_fileNames.isEmpty() ? m_defaultFileName : m_fileNames.dequeue();
}

int ScriptedDialogHost::showModal(QObject *window)
{
    DialogCall call;
    call.kind = DialogCall::Modal;
    call.window = window;
    // A null window is recorded with empty text and is still passed to the hook.
    if (window)
        call.text = window->objectName();
    record(call);

    std::function<int(QObject *)> hook;
    {
        QMutexLocker lock(&m_mutex);
        hook = m_modalHook;
        if (!hook)
            return m_defaultModalResult;
    }
    return hook(window);
}

} // namespace ravel
