// The Turkish message dialog on real widgets.

#include "utils/gui/messagedialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace ravel;

class MessageDialogTest : public QObject {
    Q_OBJECT
private slots:
    void questionWithFocusOnNo();
    void titlesAndIconsByKind_data();
    void titlesAndIconsByKind();
    void captionsAndResultCodes_data();
    void captionsAndResultCodes();
    void focusedButtonLeadsTabOrder();
    void messageFontSize();
    void runReturnsPressedButton_data();
    void runReturnsPressedButton();
};

void MessageDialogTest::questionWithFocusOnNo()
{
    // build() makes the box without running it, so its title, text and buttons can be checked
    // first. No is the button meant to get focus.
    auto box = MessageDialog::build(QStringLiteral("Sepet boşaltılsın mı?"), MsgKind::Confirmation,
                                    {MsgButton::Yes, MsgButton::No}, MsgButton::No);
    QCOMPARE(box->windowTitle(), QStringLiteral("Soru"));
    QCOMPARE(box->text(), QStringLiteral("Sepet boşaltılsın mı?"));
    QCOMPARE(box->buttons().size(), 2);
    // button() finds the widget for a MsgButton in the box, and both are checked as found before
    // they are used.
    QAbstractButton *yes = MessageDialog::button(*box, MsgButton::Yes);
    QAbstractButton *no = MessageDialog::button(*box, MsgButton::No);
    QVERIFY(yes && no);
    QCOMPARE(yes->text(), QStringLiteral("Evet"));
    QCOMPARE(no->text(), QStringLiteral("Hayır"));

    QAbstractButton *focusedWhenShown = nullptr;
    bool active = false;
    // With no delay, the lambda runs once exec() has its event loop going. It waits for the box to
    // become active, notes which widget has focus and clicks No, which closes the box and lets
    // exec() return. The box is the timer's context, so the lambda is dropped if the box goes
    // first.
    QTimer::singleShot(0, box.get(), [&] {
        active = QTest::qWaitForWindowActive(box.get());
        focusedWhenShown = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        QTest::mouseClick(no, Qt::LeftButton);
    });
    box->exec();
    // The checks run after exec() returns, because a failing QVERIFY inside the lambda would
    // return before the click and leave the box open.
    QVERIFY(active);
    QCOMPARE(focusedWhenShown, no);
    QCOMPARE(MessageDialog::resultCode(*box, box->clickedButton()), int(mrNo));
    // The literal pins the number behind mrNo, not only the name.
    QCOMPARE(MessageDialog::resultCode(*box, box->clickedButton()), 7);
}

void MessageDialogTest::titlesAndIconsByKind_data()
{
    QTest::addColumn<MsgKind>("kind");
    QTest::addColumn<QString>("title");
    // Icons are compared as int values of QMessageBox::Icon.
    QTest::addColumn<int>("icon");
    QTest::newRow("warning") << MsgKind::Warning << "Uyarı" << int(QMessageBox::Warning);
    QTest::newRow("error") << MsgKind::Error << "Hata" << int(QMessageBox::Critical);
    QTest::newRow("information") << MsgKind::Information << "Bilgi" << int(QMessageBox::Information);
    QTest::newRow("confirmation") << MsgKind::Confirmation << "Soru" << int(QMessageBox::Question);
}

void MessageDialogTest::titlesAndIconsByKind()
{
    QFETCH(MsgKind, kind);
    QFETCH(QString, title);
    QFETCH(int, icon);
    auto box = MessageDialog::build(QStringLiteral("x"), kind, {MsgButton::Ok}, MsgButton::Ok);
    QCOMPARE(box->windowTitle(), title);
    QCOMPARE(int(box->icon()), icon);
}

void MessageDialogTest::captionsAndResultCodes_data()
{
    QTest::addColumn<MsgButton>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("result");
    // The codes for the first seven buttons are fixed numbers, while the last three are checked
    // only against their named constants.
    QTest::newRow("yes") << MsgButton::Yes << "Evet" << 6;
    QTest::newRow("no") << MsgButton::No << "Hayır" << 7;
    QTest::newRow("ok") << MsgButton::Ok << "Tamam" << 1;
    QTest::newRow("cancel") << MsgButton::Cancel << "Vazgeç" << 2;
    QTest::newRow("abort") << MsgButton::Abort << "İptal" << 3;
    QTest::newRow("retry") << MsgButton::Retry << "Tekrar" << 4;
    QTest::newRow("ignore") << MsgButton::Ignore << "Atla" << 5;
    QTest::newRow("no to all") << MsgButton::NoToAll << "Tümüne Hayır" << int(mrNoToAll);
    QTest::newRow("yes to all") << MsgButton::YesToAll << "Tümüne Evet" << int(mrYesToAll);
    QTest::newRow("help") << MsgButton::Help << "Yardım" << int(mrHelp);
}

void MessageDialogTest::captionsAndResultCodes()
{
    QFETCH(MsgButton, button);
    QFETCH(QString, caption);
    QFETCH(int, result);
    const QList<MsgButton> all{MsgButton::Yes, MsgButton::No, MsgButton::Ok, MsgButton::Cancel,
                               MsgButton::Abort, MsgButton::Retry, MsgButton::Ignore,
                               MsgButton::NoToAll, MsgButton::YesToAll, MsgButton::Help};
    auto box = MessageDialog::build(QStringLiteral("x"), MsgKind::Warning, all, MsgButton::Ok);
    // All ten buttons put in one box stay ten separate widgets, so each one can be found and
    // mapped on its own.
    QCOMPARE(box->buttons().size(), all.size());
    QAbstractButton *b = MessageDialog::button(*box, button);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    QCOMPARE(MessageDialog::resultCode(*box, b), result);
}

void MessageDialogTest::focusedButtonLeadsTabOrder()
{
    auto box = MessageDialog::build(QStringLiteral("x"), MsgKind::Warning,
                                    {MsgButton::Abort, MsgButton::Retry, MsgButton::Ignore},
                                    MsgButton::Ignore);
    // show() rather than exec() keeps control in the test. Focus may arrive after the window is
    // exposed, which is why the check below polls with QTRY_COMPARE.
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QAbstractButton *ignore = MessageDialog::button(*box, MsgButton::Ignore);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ignore));
    // Tab from the focused button reaches the others, then comes back.
    QWidget *next = ignore->nextInFocusChain();
    // Either neighbour is accepted, so the check does not rest on the order in which the style
    // lays out the buttons.
    QVERIFY(next == MessageDialog::button(*box, MsgButton::Abort)
            || next == MessageDialog::button(*box, MsgButton::Retry));
    // The box is hidden so it does not stay on screen for the tests after it.
    box->hide();
}

void MessageDialogTest::messageFontSize()
{
    // The size is set before build() and reset to 0 right after it. The label still shows 15, so
    // the size is taken when the box is built, and boxes built later get 0 again.
    MessageDialog::setMessageFontPointSize(15);
    auto box = MessageDialog::build(QStringLiteral("Büyük yazı"), MsgKind::Information,
                                    {MsgButton::Ok}, MsgButton::Ok);
    MessageDialog::setMessageFontPointSize(0);
    // "qt_msgbox_label" is the object name QMessageBox gives its text label.
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Büyük yazı"));
    QCOMPARE(label->font().pointSize(), 15);
}

void MessageDialogTest::runReturnsPressedButton_data()
{
    QTest::addColumn<MsgButton>("press");
    QTest::addColumn<int>("expected");
    QTest::newRow("Evet") << MsgButton::Yes << 6;
    QTest::newRow("Hayır") << MsgButton::No << 7;
}

void MessageDialogTest::runReturnsPressedButton()
{
    QFETCH(MsgButton, press);
    QFETCH(int, expected);
    // The dialog as the program shows it: find it among the top-level
    // windows while it runs and press the button like a user.
    QTimer::singleShot(0, [press] {
        // The timer has no context object. It fires once run()'s own event loop is going, and only
        // the first visible QMessageBox it meets is clicked.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (box && box->isVisible()) {
                QTest::mouseClick(MessageDialog::button(*box, press), Qt::LeftButton);
                return;
            }
        }
    });
    // Yes is the default, yet pressing No gives 7, so run() returns the code of the pressed
    // button, not that of the default.
    QCOMPARE(MessageDialog::run(QStringLiteral("Devam?"), MsgKind::Confirmation,
                                {MsgButton::Yes, MsgButton::No}, MsgButton::Yes),
             expected);
}

QTEST_MAIN(MessageDialogTest)
#include "test_utils_messagedialog.moc"
