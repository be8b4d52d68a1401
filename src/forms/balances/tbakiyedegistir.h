#pragma once
// "Bakiye Değiştir": shows one balance line and asks for its new balance
// quantity (1 to 1000). Enter in the quantity accepts.

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace ravel {

class MemTable;

class Tbakiyedegistir : public QDialog {
    Q_OBJECT
public:
    explicit Tbakiyedegistir(QWidget *owner = nullptr);

    // The line's texts and quantities; the stock in hand only when showEldeki.
    void showLine(const MemTable &lines, int row, bool showEldeki);
    // The new balance: the typed value, held to 1..1000.
    int yeniBakiye() const;

    QSpinBox *adet;
    QLabel *lblbarkod, *lblaciklama, *lblfinish, *lblmarka, *lblmodel;
    QLabel *lblalinan, *lblteslim, *lbleldeki, *lbleski;
    QPushButton *degistir, *vazgec;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildLinePanel();
    QWidget *buildQuantityPanel();
};

// A quantity as the number's shortest general text, without grouping.
QString ShortNumberText(double v);

} // namespace ravel
