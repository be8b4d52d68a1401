#pragma once
// "Fiyat Değiştir": the new unit price and discount rate of a balance line,
// with the net and VAT-included prices worked out as the user types.

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace ravel {

class Tfiyatdegistir : public QDialog {
    Q_OBJECT
public:
    explicit Tfiyatdegistir(QWidget *owner = nullptr);

    void setValues(double fiyat, double iskonto);
    // The typed values, 0 when a field cannot be read.
    double fiyat() const;
    double iskonto() const;
    // Shows the net price and the price with 20 % VAT for the typed values.
    void recalc();

    QDoubleSpinBox *_fiyat;
    QDoubleSpinBox *_iskonto;
    QLabel *LBLNET;
    QLabel *LABELKDV;
    QPushButton *degistir, *vazgec;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The net price: p less d percent when d is above 0, else p.
double NetPrice(double p, double d);

} // namespace ravel
