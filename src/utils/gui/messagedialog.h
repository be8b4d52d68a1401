#pragma once
// The Turkish message dialog every window of the program uses: title and
// icon by kind, Turkish button captions, the chosen button focused and
// first in tab order, the message in the program-wide message font.

#include "utils/dialoghost.h"

#include <QList>
#include <QString>

#include <memory>

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace ravel {

class MessageDialog {
public:
    // The program-wide message font size (the main window sets 15); 0 keeps
    // the style's size.
    static void setMessageFontPointSize(int pointSize);
    static int messageFontPointSize();

    static QString title(MsgKind kind);
    static QString caption(MsgButton button);

    // Builds the dialog without showing it; owner, when given, must outlive
    // it and is the window it is centred on.
    static std::unique_ptr<QMessageBox> build(const QString &text, MsgKind kind,
                                              const QList<MsgButton> &buttons,
                                              MsgButton focused, QWidget *owner = nullptr);
    // The result code of a pressed button of a built dialog (mrCancel when
    // the dialog was closed without one).
    static int resultCode(const QMessageBox &box, QAbstractButton *clicked);
    // The button of a built dialog for a code, or nullptr.
    static QAbstractButton *button(const QMessageBox &box, MsgButton code);

    // Builds the dialog centred on the active window, beeps, shows it
    // modally and returns the result code of the pressed button.
    static int run(const QString &text, MsgKind kind, const QList<MsgButton> &buttons,
                   MsgButton focused);
};

} // namespace ravel
