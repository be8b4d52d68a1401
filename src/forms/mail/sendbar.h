#pragma once
// The bottom bar both request forms share: "Gönder" at the left, "Kapat" at
// the right.

class QPushButton;
class QWidget;

namespace ravel {

struct SendBar {
    QWidget *bar;
    QPushButton *Gonder;
    QPushButton *Kapat;
};

SendBar BuildSendBar(QWidget *parent);

} // namespace ravel
