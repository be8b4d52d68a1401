/*
 * Builds and runs the password-change request form. The constructor only creates the boxes and
 * lays them out. Ac fills the identity line, the user name and the firm name from the record, then
 * AdresleriGetir asks the server for this machine's registered details. A Gönder click checks the
 * required boxes with firstMissing. When none is empty, send passes every box to MailGonserCari
 * over the form's own connection clone, with the machine ID taken in Ac.
 */
#include "tkullanicikayit.h"

#include "sendbar.h"

#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "utils/dialoghost.h"
#include "utils/errorreport.h"
#include "utils/machineid.h"
#include "utils/openreporter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravel {

std::unique_ptr<Tkullanicikayit> Tkullanicikayit::Ac(QWidget *owner, const ServiceConnection &connection,
                                                     const TSonucBilgisi &record)
{
    auto form = std::make_unique<Tkullanicikayit>(owner);
    form->con = connection.Clone();
    form->Bilgim = record;
    // _idsi must be set before AdresleriGetir runs, because that call looks the details up by it.
    form->_idsi = MachineId();
    // The ID shown here is the same value sent with the request and used for the lookup.
    form->lblid->setText(QStringLiteral("Bilgisayar ID: ") + form->_idsi);
    form->kullaniciadi->setText(record.ADI);
    form->firmaadi->setText(record.CariAdi);
    // A failed call leaves the address boxes empty; the form opens all the same.
    RunReported([&] { form->AdresleriGetir(); });
    form->setWindowTitle(QStringLiteral("Şifre Değiştirme İsteği"));
    return form;
}

Tkullanicikayit::Tkullanicikayit(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("kullanicikayit"));
    setFixedSize(kWidth, kHeight);

    lblid = new QLabel(this);
    lblid->setObjectName(QStringLiteral("lblid"));
    firmaadi = box("firmaadi");
    adres1 = box("adres1");
    adres2 = box("adres2");
    ilce = box("ilce");
    sehir = box("sehir");
    telefon = box("telefon");
    fax = box("fax");
    vd = box("vd");
    vn = box("vn");
    yetkili = box("yetkili");
    kullaniciadi = box("kullaniciadi");
    sifre = box("sifre");   // shown in clear: the user reads back the password asked for
    mail = box("mail");
    kargoambar = box("kargoambar");

    auto *firm = new QFormLayout;
    firm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    firm->addRow(QStringLiteral("Firma Adı:"), firmaadi);
    firm->addRow(QStringLiteral("Adres:"), adres1);
    firm->addRow(QStringLiteral("Adres2:"), adres2);
    // pair moves both boxes into one row widget, so each of these rows still has a single label.
    firm->addRow(QStringLiteral("İlçe/Şehir:"), pair(ilce, sehir));
    firm->addRow(QStringLiteral("Telefon/Fax:"), pair(telefon, fax));
    firm->addRow(QStringLiteral("Vergi Dairesi / No:"), pair(vd, vn));
    firm->addRow(QStringLiteral("Yetkili:"), yetkili);

    auto *user = new QFormLayout;
    user->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    user->addRow(QStringLiteral("Kullanıcı Adı:"), kullaniciadi);
    user->addRow(QStringLiteral("Şifre:"), sifre);
    user->addRow(QStringLiteral("Mail:"), mail);
    user->addRow(QStringLiteral("Kargo Ambar:"), kargoambar);

    auto *fields = new QVBoxLayout;
    fields->setContentsMargins(12, 8, 12, 4);
    fields->addWidget(lblid);
    fields->addWidget(title(QStringLiteral("Firma Bilgileri")));
    fields->addLayout(firm);
    fields->addWidget(title(QStringLiteral("Kullanıcı Bilgileri")));
    fields->addLayout(user);

    const SendBar send = LayOutRequestForm(this, fields);
    Gonder = send.Gonder;
    Kapat = send.Kapat;
    connect(Gonder, &QPushButton::clicked, this, &Tkullanicikayit::GonderClick);
}

Tkullanicikayit::~Tkullanicikayit() = default;

QLineEdit *Tkullanicikayit::box(const char *name)
{
    // Each box is a child of the form, so the form deletes it; the object name carries the
    // member's name.
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Two boxes of one row, side by side.
QWidget *Tkullanicikayit::pair(QLineEdit *left, QLineEdit *right)
{
    auto *both = new QWidget(this);
    auto *row = new QHBoxLayout(both);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(left);
    row->addWidget(right);
    return both;
}

QLabel *Tkullanicikayit::title(const QString &text)
{
    // Section titles use the form's own font made bold, centred across the column.
    auto *label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

void Tkullanicikayit::AdresleriGetir()
{
    ServiceCall call(*con, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!call)
        return;
    // Only the address, telephone and tax boxes come from the server; the firm, contact and user
    // boxes keep what Ac put in them or stay empty.
    const TMobilCariBilgisi *found = call.client().MobilCariBilgisiGetir(0, _idsi);
    if (!found)
        return;
    adres1->setText(found->ADRES1);
    adres2->setText(found->ADRES2);
    ilce->setText(found->ILCE);
    sehir->setText(found->SEHIR);
    telefon->setText(found->TEL1);
    fax->setText(found->FAX1);
    vd->setText(found->VERGIDAIRESI);
    vn->setText(found->VERGINO);
}

std::pair<QLineEdit *, QString> Tkullanicikayit::firstMissing() const
{
    // Order matters, because the first empty entry wins: with both the firm name and the telephone
    // empty, the warning is about the firm name. Adres2, fax, the tax office and number, and kargo
    // ambar are optional.
    const std::pair<QLineEdit *, QString> required[] = {
        {firmaadi, QStringLiteral("Firma Adı boş olamaz !")},
        {adres1, QStringLiteral("Adres boş olamaz !")},
        {ilce, QStringLiteral("İlçe Adı boş olamaz !")},
        {sehir, QStringLiteral("Şehir Adı boş olamaz !")},
        {telefon, QStringLiteral("Telefon  boş olamaz !")},
        {yetkili, QStringLiteral("Yetkili  boş olamaz !")},
        {kullaniciadi, QStringLiteral("Kullanıcı  boş olamaz !")},
        {sifre, QStringLiteral("Şifre  boş olamaz !")},
        {mail, QStringLiteral("Mail  boş olamaz !")},
    };
    for (const auto &entry : required) {
        // Trimmed only for this check, so a box holding nothing but blanks counts as empty.
        if (entry.first->text().trimmed().isEmpty())
            return entry;
    }
    // A null box means every required box is filled.
    return {nullptr, QString()};
}

void Tkullanicikayit::GonderClick()
{
    // When missing is null, warning is the empty text.
    const auto [missing, warning] = firstMissing();
    if (missing) {
        // The box is selected and focused before the warning, so the user can type straight over
        // it.
        missing->selectAll();
        missing->setFocus();
        ShowMessage(warning, MsgKind::Warning);
        return;
    }
    // The checks run before RunReported, so a missing box never opens a connection.
    RunReported([this] { send(); });
}

// The boxes go as typed, untrimmed. Stops silently after the retrying
// open's own message when the connection does not open.
void Tkullanicikayit::send()
{
    ServiceCall call(*con, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!call)
        return;
    call.client().MailGonserCari(_idsi, QStringLiteral("Şifre Değiştirme İsteği"), firmaadi->text(),
                                 adres1->text(), adres2->text(), ilce->text(), sehir->text(), telefon->text(),
                                 fax->text(), vd->text(), vn->text(), yetkili->text(), kullaniciadi->text(),
                                 sifre->text(), mail->text(), kargoambar->text());
    // Reached only when MailGonserCari returned; if it throws, the confirmation below is never
    // shown.
    call.close();
    ShowMessage(QStringLiteral("İsteğiniz Gönderildi!"), MsgKind::Information);
}

} // namespace ravel
