#pragma once
// "Sepete Ekle": one stock with its picture, codes and prices, a quantity
// and the line total. Filled by its opener, shown modally; the opener sends
// the line after it closed with Accepted.

#include "stockdetailfill.h"

#include <QDialog>

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace ravel {

class ServiceConnection;

class Tstokayarinti : public QDialog {
    Q_OBJECT
public:
    explicit Tstokayarinti(QWidget *parent = nullptr);

    void fill(const StockDetailFill &values);
    // Loads the stock's picture over the connection (retrying open with its
    // final message; closed afterwards). Without one the default picture stays.
    void ResimGetir(ServiceConnection &connection, int stokno);
    bool hasStockPicture() const { return m_hasPicture; }

    // The quantity field's text read as a number; false when it is none.
    bool quantity(double *value) const;
    double unitPrice() const;        // the unit price field's value
    double lineTotal() const { return m_total; }

    QLabel *barkod, *adi, *finishkod, *marka, *model;
    QLabel *Image1;
    QSpinBox *adet;
    QLabel *Label2;        // price caption
    QLineEdit *birimfiyat;
    QLabel *indirimoran;   // discount caption
    QLineEdit *indtutar;
    QLineEdit *kdvdahiltutar;
    QLineEdit *geneltutar;
    QPushButton *siparisEkle;   // "Sipariş ekle"
    QPushButton *vazgec;        // "Vazgeç"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildPicture();
    QWidget *buildBottom();
    QLayout *buildFields(QWidget *bottom);
    QLayout *buildButtons(QWidget *bottom);
    void connectEditing();
    void confirm();
    void recomputeTotal();
    void setPrice(QLineEdit *field, double value);
    static double fieldValue(const QLineEdit *field);

    double m_kdvlifiyat = 0;
    double m_total = 0;
    bool m_hasPicture = false;
};

} // namespace ravel
