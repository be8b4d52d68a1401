/*
 * Maps the program's MsgKind and MsgButton values onto QMessageBox icons and standard buttons.
 * build() joins the requested buttons into one standard-button set, applies the shared message
 * font size, relabels each present button in Turkish and arranges focus and tab order;
 * resultCode() maps the clicked button back to an mr code. run() chains build, a beep, a modal
 * exec and resultCode, guarding against the box being deleted during exec. The font size is an
 * atomic, so any thread may set it.
 */
#include "messagedialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <atomic>

namespace ravel {

namespace {

// 0 means no override; it is read on each build, so a change affects only boxes built afterwards.
std::atomic<int> messageFontSize{0};

QMessageBox::StandardButton standardButton(MsgButton b)
{
    switch (b) {
    case MsgButton::Yes: return QMessageBox::Yes;
    case MsgButton::No: return QMessageBox::No;
    case MsgButton::Ok: return QMessageBox::Ok;
    case MsgButton::Cancel: return QMessageBox::Cancel;
    case MsgButton::Abort: return QMessageBox::Abort;
    case MsgButton::Retry: return QMessageBox::Retry;
    case MsgButton::Ignore: return QMessageBox::Ignore;
    case MsgButton::NoToAll: return QMessageBox::NoToAll;
    case MsgButton::YesToAll: return QMessageBox::YesToAll;
    case MsgButton::Help: return QMessageBox::Help;
    }
    // Reached for a value no case matches; OR-ing NoButton into the set adds no button.
    return QMessageBox::NoButton;
}

QMessageBox::Icon icon(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Warning: return QMessageBox::Warning;
    case MsgKind::Error: return QMessageBox::Critical;
    case MsgKind::Information: return QMessageBox::Information;
    case MsgKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Fixed order used both to relabel the buttons and as the tab order, whatever order the caller
// listed them in.
const QList<MsgButton> &allButtons()
{
    static const QList<MsgButton> all{MsgButton::Yes, MsgButton::No, MsgButton::Ok,
                                      MsgButton::Cancel, MsgButton::Abort, MsgButton::Retry,
                                      MsgButton::Ignore, MsgButton::NoToAll,
                                      MsgButton::YesToAll, MsgButton::Help};
    return all;
}

} // namespace

void MessageDialog::setMessageFontPointSize(int pointSize)
{
    messageFontSize.store(pointSize);
}

int MessageDialog::messageFontPointSize()
{
    return messageFontSize.load();
}

QString MessageDialog::title(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Warning: return QStringLiteral("Uyarı");
    case MsgKind::Error: return QStringLiteral("Hata");
    case MsgKind::Information: return QStringLiteral("Bilgi");
    case MsgKind::Confirmation: return QStringLiteral("Soru");
    }
    return {};
}

QString MessageDialog::caption(MsgButton button)
{
    switch (button) {
    case MsgButton::Yes: return QStringLiteral("Evet");
    case MsgButton::No: return QStringLiteral("Hayır");
    case MsgButton::Ok: return QStringLiteral("Tamam");
    case MsgButton::Cancel: return QStringLiteral("Vazgeç");
    case MsgButton::Abort: return QStringLiteral("İptal");
    case MsgButton::Retry: return QStringLiteral("Tekrar");
    case MsgButton::Ignore: return QStringLiteral("Atla");
    case MsgButton::NoToAll: return QStringLiteral("Tümüne Hayır");
    case MsgButton::YesToAll: return QStringLiteral("Tümüne Evet");
    case MsgButton::Help: return QStringLiteral("Yardım");
    }
    return {};
}

std::unique_ptr<QMessageBox> MessageDialog::build(const QString &text, MsgKind kind,
                                                  const QList<MsgButton> &buttons,
                                                  MsgButton focused, QWidget *owner)
{
    QMessageBox::StandardButtons set;
    for (MsgButton b : buttons)
        set |= standardButton(b);
    // With an owner the box is also its Qt child, so deleting the owner deletes the box; run()
    // guards against that.
    auto box = std::make_unique<QMessageBox>(icon(kind), title(kind), text, set, owner);

    if (const int size = messageFontPointSize(); size > 0) {
        // The message label is looked up by its object name; when it is not found the style's font
        // stays.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            QFont font = label->font();
            font.setPointSize(size);
            label->setFont(font);
        }
    }

    // Walks every known button but keeps only those the box actually has, so captions and tab
    // order cover exactly the requested set.
    QList<QAbstractButton *> order;
    for (MsgButton b : allButtons()) {
        if (QAbstractButton *button = box->button(standardButton(b))) {
            button->setText(caption(b));
            order << button;
        }
    }

    // When focused is not among the requested buttons no button is found, and the fixed order and
    // Qt's own default stay. With Yes, No, Cancel and focused Cancel the order becomes Cancel,
    // Yes, No.
    if (QAbstractButton *first = box->button(standardButton(focused))) {
        order.removeOne(first);
        order.prepend(first);
        if (auto *push = qobject_cast<QPushButton *>(first))
            box->setDefaultButton(push);
        first->setFocus();
    }
    // Links consecutive pairs, so Tab moves from the focused button through the rest in order.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    return box;
}

int MessageDialog::resultCode(const QMessageBox &box, QAbstractButton *clicked)
{
    if (clicked == nullptr)
        return mrCancel;
    // A clicked button that is not one of the listed standard buttons falls to mrNone.
    switch (box.standardButton(clicked)) {
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Cancel: return mrCancel;
    case QMessageBox::Abort: return mrAbort;
    case QMessageBox::Retry: return mrRetry;
    case QMessageBox::Ignore: return mrIgnore;
    case QMessageBox::NoToAll: return mrNoToAll;
    case QMessageBox::YesToAll: return mrYesToAll;
    case QMessageBox::Help: return mrHelp;
    default: return mrNone;
    }
}

QAbstractButton *MessageDialog::button(const QMessageBox &box, MsgButton code)
{
    return box.button(standardButton(code));
}

int MessageDialog::run(const QString &text, MsgKind kind, const QList<MsgButton> &buttons,
                       MsgButton focused)
{
    std::unique_ptr<QMessageBox> box =
        build(text, kind, buttons, focused, QApplication::activeWindow());
    // The QPointer becomes null if the box is deleted during exec; the unique_ptr cannot tell and
    // would still hold the old address.
    QPointer<QMessageBox> alive(box.get());
    QApplication::beep();
    box->exec();
    if (alive.isNull()) {
        // The owner went while the dialog ran and took the dialog along.
        (void)box.release();
        return mrCancel;
    }
    return resultCode(*box, box->clickedButton());
}

} // namespace ravel
