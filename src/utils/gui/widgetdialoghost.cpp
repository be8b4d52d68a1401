/*
 * Implements DialogHost with Qt widgets. messageDialog delegates to MessageDialog::run, while
 * plain messages and standard warnings use Qt's own untranslated boxes titled with the
 * application's name. File pickers and warnings are parented to the active window.
 */
#include "widgetdialoghost.h"

#include "messagedialog.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace ravel {

namespace {

// Falls back to the application name when no display name has been set.
QString applicationTitle()
{
    const QString display = QGuiApplication::applicationDisplayName();
    return display.isEmpty() ? QCoreApplication::applicationName() : display;
}

} // namespace

int WidgetDialogHost::messageDialog(const QString &text, MsgKind kind,
                                    const QList<MsgButton> &buttons, MsgButton focused)
{
    return MessageDialog::run(text, kind, buttons, focused);
}

void WidgetDialogHost::plainMessage(const QString &text)
{
    // No owner: a box without a parent is centred on the screen.
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok);
    box.exec();
}

void WidgetDialogHost::standardWarning(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, applicationTitle(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    QApplication::beep();
    box.exec();
}

QString WidgetDialogHost::saveFileName(const QString &title, const QString &filter,
                                       const QString &suggested)
{
    // Overwrite confirmation is off, so the caller decides what happens when the chosen file
    // exists.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggested, filter,
                                        nullptr, QFileDialog::DontConfirmOverwrite);
}

QString WidgetDialogHost::openFileName(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, QString(), filter);
}

int WidgetDialogHost::showModal(QObject *window)
{
    // Only a QDialog can run modally; any other object gets a warning and 0, the value a rejected
    // dialog also returns.
    if (auto *dialog = qobject_cast<QDialog *>(window))
        return dialog->exec();
    qWarning("ravel: showModal needs a dialog window");
    return 0;
}

} // namespace ravel
