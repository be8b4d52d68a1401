#pragma once
// The dialog seam: every message, question and modal window of the program
// goes through the installed DialogHost, so that tests can script answers.
// Calls may come from any thread; the installed host is reached through
// dialogs(), which hands the call to the GUI thread and waits for it.

#include <QList>
#include <QString>

class QObject;

namespace ravel {

// Kinds of the Turkish message dialog (title and system sound follow them).
enum class MsgKind { Warning = 0, Error = 1, Information = 2, Confirmation = 3 };

// Button codes of the Turkish message dialog.
enum class MsgButton {
    Yes = 0, No = 1, Ok = 2, Cancel = 3, Abort = 4, Retry = 5, Ignore = 6,
    NoToAll = 8, YesToAll = 9, Help = 10
};

// Result codes returned by messageDialog().
enum MsgResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4,
                 mrIgnore = 5, mrYes = 6, mrNo = 7, mrYesToAll = 10,
                 mrNoToAll = 9, mrHelp = 11 };

class DialogHost {
public:
    virtual ~DialogHost() = default;
    // The Turkish message dialog; returns the result code of the pressed button.
    virtual int messageDialog(const QString &text, MsgKind kind,
                              const QList<MsgButton> &buttons,
                              MsgButton focused) = 0;
    // A plain message box with one OK button, centred on the screen.
    virtual void plainMessage(const QString &text) = 0;
    // The desktop's standard warning box (with the hand sound).
    virtual void standardWarning(const QString &text) = 0;
    // A save-file dialog; empty when cancelled.
    virtual QString saveFileName(const QString &title, const QString &filter,
                                 const QString &suggested) = 0;
    // An open-file dialog; empty when cancelled.
    virtual QString openFileName(const QString &title, const QString &filter) = 0;
    // Shows a window (a QDialog) modally and returns its result code.
    virtual int showModal(QObject *window) = 0;
};

// The installed host (never null once the program or a test has started).
// Calls through this reference are safe from worker threads.
DialogHost &dialogs();
// Installs a host; the caller keeps ownership. Passing nullptr restores none.
void installDialogHost(DialogHost *host);

// Shorthands used all over the program: one OK button with the focus on it,
// and a Yes/No question.
int ShowMessage(const QString &text, MsgKind kind);
int AskYesNo(const QString &text, MsgButton focused);

} // namespace ravel
