#pragma once
// The button row of the balance window's change dialogs: "Değiştir" accepts,
// "Vazgeç" rejects; neither is an auto-default, so Enter in a field is the
// dialog's own to handle.

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace ravel {

QHBoxLayout *BuildChangeButtons(QDialog *dialog, QPushButton *&degistir, QPushButton *&vazgec);

} // namespace ravel
