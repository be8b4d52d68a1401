#pragma once
// A dialog host for tests: records every call and answers as scripted.
// Constructing one installs it; destroying it installs none.

#include "utils/dialoghost.h"

#include <QList>
#include <QMutex>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

class QThread;

namespace ravel {

struct DialogCall {
    enum Kind { Message, Plain, Warning, SaveFile, OpenFile, Modal };
    Kind kind = Message;
    QString text;               // message text; the title for SaveFile and OpenFile
    MsgKind msgKind = MsgKind::Information;
    QList<MsgButton> buttons;
    MsgButton focused = MsgButton::Ok;
    QString filter;             // SaveFile, OpenFile
    QString suggested;          // SaveFile
    QObject *window = nullptr;  // Modal
    QThread *thread = nullptr;  // the thread the host was called on
};

class ScriptedDialogHost : public DialogHost {
public:
    ScriptedDialogHost();
    ~ScriptedDialogHost() override;

    // Answers of messageDialog, used in order; then the default answer.
    void pushAnswer(int code);
    void setDefaultAnswer(int code);
    // When set, decides messageDialog answers before the queue.
    void setMessageHook(std::function<int(const DialogCall &)> hook);

    // Answers of saveFileName and openFileName, used in order; then the
    // default (empty).
    void pushFileName(const QString &path);
    void setDefaultFileName(const QString &path);

    // showModal calls the hook with the window (a test drives it there and
    // returns the result code); without a hook it returns the default.
    void setModalHook(std::function<int(QObject *)> hook);
    void setDefaultModalResult(int code);

    QList<DialogCall> calls() const;
    qsizetype count() const;
    // The texts of every call, in order (for SaveFile and OpenFile: the title).
    QStringList texts() const;
    DialogCall last() const;
    // Forgets the recorded calls and the queued answers.
    void clear();

    int messageDialog(const QString &text, MsgKind kind, const QList<MsgButton> &buttons,
                      MsgButton focused) override;
    void plainMessage(const QString &text) override;
    void standardWarning(const QString &text) override;
    QString saveFileName(const QString &title, const QString &filter,
                         const QString &suggested) override;
    QString openFileName(const QString &title, const QString &filter) override;
    int showModal(QObject *window) override;

private:
    void record(const DialogCall &call);

    mutable QMutex m_mutex;
    QList<DialogCall> m_calls;
    QQueue<int> m_answers;
    int m_defaultAnswer = mrOk;
    std::function<int(const DialogCall &)> m_messageHook;
    QQueue<QString> m_fileNames;
    QString m_defaultFileName;
    std::function<int(QObject *)> m_modalHook;
    int m_defaultModalResult = 0;
};

} // namespace ravel
