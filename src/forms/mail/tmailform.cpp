/*
 * Runs the free-mail form. GonderClick checks the subject and the message. startSend copies the
 * connection clone, the machine ID, the subject and the encoded body into a shared Send and runs
 * it on a worker; the handler given to Await then shows the outcome and re-enables the form.
 * m_sending stays set for the whole send, blocking a second send and, through reject, any closing.
 * Send::run first fetches the account's registered details and then sends them with the message.
 */
#include "tmailform.h"

#include "messagebody.h"
#include "sendbar.h"

#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "utils/async.h"
#include "utils/dialoghost.h"
#include "utils/machineid.h"
#include "utils/openreporter.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravel {

// What one send needs and gives back. The worker holds this, never the
// form, so a form released meanwhile leaves it nothing to touch.
struct Tmailform::Send {
    // Shared with the form, so the connection stays alive for the worker even if the form is
    // released first.
    std::shared_ptr<ServiceConnection> con;
    QString machineId;
    QString subject;
    QString body;
    // Set only after MailGonserCari returns; every early return and every exception leaves it
    // false.
    bool sent = false;

    // The account's registered details go with the message; a failed open,
    // a missing record or any error of the calls is a failed send.
    void run()
    {
        ServiceCall call(*con, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
        if (!call)
            return;
        try {
            const TMobilCariBilgisi *found = call.client().MobilCariBilgisiGetir(0, machineId);
            if (!found)
                return;
            // A copy of the record; the mail call below goes through a second client on the same
            // connection.
            const TMobilCariBilgisi c = *found;
            TServerMethods1Client mail(call.connection());
            mail.MailGonserCariNormal(machineId, subject, c.CARIADI, c.ADRES1, c.ADRES2, c.ILCE, c.SEHIR, c.TEL1,
                                      c.FAX1, c.VERGIDAIRESI, c.VERGINO, c.YETKILI, c.KULLANICIADI, c.SIFRE,
                                      c.MAIL, QString(), body);
            sent = true;
        } catch (...) {
        }
    }
};

std::unique_ptr<Tmailform> Tmailform::Ac(QWidget *owner, const ServiceConnection &connection,
                                         const TSonucBilgisi &record)
{
    auto form = std::make_unique<Tmailform>(owner);
    form->con = connection.Clone();
    form->Bilgim = record;
    return form;
}

Tmailform::Tmailform(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("mailform"));
    setWindowTitle(QStringLiteral("Mail Gönder"));
    setFixedSize(kWidth, kHeight);

    auto *fields = new QGridLayout;
    fields->setContentsMargins(12, 12, 12, 4);
    fields->setHorizontalSpacing(8);
    baslik = new QLineEdit(this);
    baslik->setObjectName(QStringLiteral("baslik"));
    baslik->setFixedWidth(560);
    konu = new QPlainTextEdit(this);
    konu->setObjectName(QStringLiteral("konu"));
    konu->setFixedSize(560, 324);
    konu->setLineWrapMode(QPlainTextEdit::NoWrap);
    konu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    konu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    konu->setTabChangesFocus(true);
    fields->addWidget(new QLabel(QStringLiteral("Konu:"), this), 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(baslik, 0, 1, Qt::AlignLeft);
    fields->addWidget(new QLabel(QStringLiteral("Mail:"), this), 1, 0, Qt::AlignRight | Qt::AlignTop);
    fields->addWidget(konu, 1, 1, Qt::AlignLeft);

    const SendBar send = LayOutRequestForm(this, fields);
    Gonder = send.Gonder;
    Kapat = send.Kapat;
    connect(Gonder, &QPushButton::clicked, this, &Tmailform::GonderClick);
    baslik->setFocus();
}

Tmailform::~Tmailform() = default;

void Tmailform::GonderClick()
{
    // The button is disabled during a send, but GonderClick is public and may be called directly.
    if (m_sending)
        return;
    if (baslik->text().trimmed().isEmpty()) {
        baslik->selectAll();
        baslik->setFocus();
        ShowMessage(QStringLiteral("Lütfen Başlık Giriniz !"), MsgKind::Warning);
        return;
    }
    // The message is checked only after the subject passes, so each click shows at most one
    // warning.
    if (konu->toPlainText().trimmed().isEmpty()) {
        konu->selectAll();
        konu->setFocus();
        ShowMessage(QStringLiteral("Lütfen Konu Giriniz !"), MsgKind::Warning);
        return;
    }
    startSend();
}

void Tmailform::startSend()
{
    m_sending = true;
    Gonder->setEnabled(false);
    auto send = std::make_shared<Send>();
    send->con = con;
    // Taken afresh for each send.
    send->machineId = MachineId();
    send->subject = baslik->text();
    // Example: the lines a,b and c give "a,b",c, the first line quoted for its comma.
    send->body = MessageBodyText(MessageLines(konu->toPlainText()));
    Async([send] { send->run(); })->Await([self = QPointer<Tmailform>(this), send] {
        if (!self)
            return;
        if (send->sent)
            ShowMessage(QStringLiteral("Mail Gönderildi !"), MsgKind::Information);
        else
            ShowMessage(QStringLiteral("Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !"), MsgKind::Error);
        // Checked again because the form may have been released while the outcome message was up;
        // the message itself does not need the form.
        if (!self)
            return;
        self->m_sending = false;
        self->Gonder->setEnabled(true);
        // Emitted last, once the form is usable again.
        emit self->sendEnded();
    });
}

void Tmailform::reject()
{
    // Closing waits for the send to end; the outcome handler allows it again by clearing
    // m_sending.
    if (m_sending)
        return;
    QDialog::reject();
}

} // namespace ravel
