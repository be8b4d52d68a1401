#pragma once
// "Şifre Değiştirme İsteği": the firm's details and the wished user name
// and password, sent to the distributor as a request. Ac fills the firm's
// registered details on the form's own connection clone; everything runs
// on the user-interface thread. The form stays open after a send.

#include "service/transferrecords.h"

#include <QDialog>

#include <memory>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ravel {

class ServiceConnection;

class Tkullanicikayit : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 705;
    static constexpr int kHeight = 514;

    // The form over owner with a clone of connection, a copy of the record
    // and the machine ID, filled from the record and from the server's
    // details of this workstation; the caller shows it modally.
    static std::unique_ptr<Tkullanicikayit> Ac(QWidget *owner, const ServiceConnection &connection,
                                               const TSonucBilgisi &record);

    explicit Tkullanicikayit(QWidget *owner = nullptr);
    ~Tkullanicikayit() override;

    // Fills the address, telephone and tax boxes from MobilCariBilgisiGetir;
    // leaves them as they are when the connection does not open.
    void AdresleriGetir();
    // "Gönder": checks the required boxes, then sends MailGonserCari.
    void GonderClick();

    std::unique_ptr<ServiceConnection> con;   // the form's own clone of the main connection
    TSonucBilgisi Bilgim;
    QString _idsi;                            // the machine ID, taken at opening

    QLabel *lblid;
    QLineEdit *firmaadi;
    QLineEdit *adres1;
    QLineEdit *adres2;
    QLineEdit *ilce;
    QLineEdit *sehir;
    QLineEdit *telefon;
    QLineEdit *fax;
    QLineEdit *vd;
    QLineEdit *vn;
    QLineEdit *yetkili;
    QLineEdit *kullaniciadi;
    QLineEdit *sifre;
    QLineEdit *mail;
    QLineEdit *kargoambar;
    QPushButton *Gonder;
    QPushButton *Kapat;

private:
    QLineEdit *box(const char *name);
    QWidget *pair(QLineEdit *left, QLineEdit *right);
    QLabel *title(const QString &text);
    // The first required box that is empty after trimming, with its warning.
    std::pair<QLineEdit *, QString> firstMissing() const;
    void send();
};

} // namespace ravel
