#pragma once
// The bottom bar both request forms share: "Gönder" at the left, "Kapat" at
// the right.

class QDialog;
class QLayout;
class QPushButton;
class QWidget;

namespace ravel {

struct SendBar {
    QWidget *bar;
    QPushButton *Gonder;
    QPushButton *Kapat;
};

SendBar BuildSendBar(QWidget *parent);

// Lays the form out: its fields at the top, the send bar at the bottom; the
// bar's "Kapat" rejects the form.
SendBar LayOutRequestForm(QDialog *form, QLayout *fields);

} // namespace ravel
