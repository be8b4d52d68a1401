#pragma once
// "Mail Gönder": a subject and a free message from the customer account to
// the distributor, sent with the account's registered details. The send
// runs on a worker with the form's own connection clone; meanwhile "Gönder"
// is disabled and nothing closes the form ("Kapat", Escape, the window's
// close button). The form stays open after a send and may send again.

#include "service/transferrecords.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ravel {

class ServiceConnection;

class Tmailform : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 671;
    static constexpr int kHeight = 451;

    // The form over owner with a clone of connection and a copy of the
    // record; the caller shows it modally. No call is made here.
    static std::unique_ptr<Tmailform> Ac(QWidget *owner, const ServiceConnection &connection,
                                         const TSonucBilgisi &record);

    explicit Tmailform(QWidget *owner = nullptr);
    ~Tmailform() override;

    // "Gönder": checks subject and message, then starts the send.
    void GonderClick();
    bool sending() const { return m_sending; }

    std::shared_ptr<ServiceConnection> con;   // the form's own clone of the main connection
    TSonucBilgisi Bilgim;

    QLineEdit *baslik;      // subject
    QPlainTextEdit *konu;   // message
    QPushButton *Gonder;
    QPushButton *Kapat;

public slots:
    // Closing is refused while a send runs.
    void reject() override;

signals:
    // A send has ended and its outcome has been shown.
    void sendEnded();

private:
    struct Send;

    void startSend();

    bool m_sending = false;
};

} // namespace ravel
