/*
 * Login dialog that checks the typed name and password against the machine's record on the
 * service. Giriş, or Enter in the password field, disables the button and fetches the external
 * address on a worker. Devamet then fetches the record over a cloned connection, and decide acts
 * on the result back on the GUI thread. decide may show the update window, the request form
 * followed by exit, or save the login, authenticate the caller's connection, run the customer
 * selection and accept. bagim and Bilgim belong to the caller and are written here.
 */
#include "tgirisform.h"

#include "controls/busyindicator.h"
#include "utils/async.h"
#include "forms/customerselection/customerselection.h"
#include "asteriskpasswordstyle.h"
#include "rememberedlogin.h"
#include "upcasevalidator.h"
#include "forms/update/tdosyaindir.h"
#include "forms/webrequest/tformistekyeni.h"

#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "service/transferrecords.h"
#include "utils/dialoghost.h"
#include "utils/identity.h"
#include "utils/machineid.h"
#include "utils/openreporter.h"
#include "utils/shell.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ravel {

// Filled only on the worker and read only after Await; dogrusonuc becomes true only when the whole
// fetch succeeded.
struct Tgirisform::Outcome {
    bool dogrusonuc = false;
    TSonucBilgisi record;
};

namespace {

const QString kContact = QStringLiteral(
    "RAVEL OTOMOTİV YEDEK PARÇA SAN. VE TİC. A.Ş.\n"
    "Karatay Sanayi Sitesi, Demirciler Cad. No: 14, 42050 Karatay / KONYA\n"
    "Tel: 0 332 342 00 00  Faks: 0 332 342 00 01  bayi@ravelotomotiv.com.tr");

// The window's background: a calm blue band behind the contact text.
QPixmap backgroundPicture(const QSize &size)
{
    // Sized to the whole window and filled with a vertical gradient from top to bottom.
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0.0, QColor(0x1E, 0xB4, 0xDF));
    g.setColorAt(0.45, QColor(0xE8, 0xF6, 0xFB));
    g.setColorAt(1.0, Qt::white);
    p.fillRect(pixmap.rect(), g);
    return pixmap;
}

} // namespace

// idsi is read once here. bagim and Bilgim are references, so the caller must keep them alive
// while the dialog exists. The builders create widgets before layOut places them, and
// loadRememberedLogin needs the fields.
Tgirisform::Tgirisform(ServiceConnection &bagim_, TSonucBilgisi &Bilgim_, const LoginSettings &settings)
    : QDialog(nullptr), idsi(MachineId()), bagim(bagim_), Bilgim(Bilgim_), m_settings(settings)
{
    setObjectName(QStringLiteral("girisform"));
    setWindowTitle(QStringLiteral("Giriş"));
    // A normal window: a tool window or one with an owner gets no taskbar entry.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);

    buildBackground();
    buildFields();
    buildButtons();
    layOut();
    loadRememberedLogin();
}

// The background picture (painted once the size is known) and the contact text.
void Tgirisform::buildBackground()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);

    RxLabel1 = new QLabel(kContact, this);
    RxLabel1->setObjectName(QStringLiteral("RxLabel1"));
    RxLabel1->setAlignment(Qt::AlignCenter);
    QFont bold = RxLabel1->font();
    bold.setBold(true);
    RxLabel1->setFont(bold);
}

// Name and password, both upper case, the password shown as asterisks.
void Tgirisform::buildFields()
{
    Label1 = new QLabel(QStringLiteral(" Kullanıcı Adı:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    adi = new QLineEdit(this);
    adi->setObjectName(QStringLiteral("adi"));
    adi->setValidator(new UpCaseValidator(adi));

    Label2 = new QLabel(QStringLiteral(" Şifre:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    sifre = new QLineEdit(this);
    sifre->setObjectName(QStringLiteral("sifre"));
    sifre->setValidator(new UpCaseValidator(sifre));
    sifre->setEchoMode(QLineEdit::Password);
    auto *mask = new AsteriskPasswordStyle;
    // The style is parented to the field so it is deleted with it, since setStyle does not take
    // ownership.
    mask->setParent(sifre);
    sifre->setStyle(mask);

    benihatirla = new QCheckBox(QStringLiteral("Beni hatırla"), this);
    benihatirla->setObjectName(QStringLiteral("benihatirla"));
    // Checked unless the remembered login says otherwise.
    benihatirla->setChecked(true);

    // The filter routes Enter in either field to the rules in eventFilter.
    adi->installEventFilter(this);
    sifre->installEventFilter(this);
}

void Tgirisform::buildButtons()
{
    Button1 = new QPushButton(QStringLiteral("Giriş"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Enter is handled by the fields' own rules, never by a default button.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &Tgirisform::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tgirisform::Button2Click);

    RxGIFAnimator1 = BusyIndicator("RxGIFAnimator1", this, 48);
}

// Sized to the content; "Giriş" first in the tab order.
void Tgirisform::layOut()
{
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(adi, 0, 1, 1, 3);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(sifre, 1, 1, 1, 3);
    fields->addWidget(benihatirla, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RxGIFAnimator1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    fields->addLayout(buttons, 3, 0, 1, 4);
    fields->setColumnStretch(1, 1);
    adi->setMinimumWidth(260);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(16);
    layout->addWidget(RxLabel1);
    layout->addLayout(fields);
    // The layout fixes the window size to its contents, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The chain starts at Button1, so the button precedes the name field.
    setTabOrder(Button1, adi);
    setTabOrder(adi, sifre);
    setTabOrder(sifre, benihatirla);
    setTabOrder(benihatirla, Button2);
}

void Tgirisform::loadRememberedLogin()
{
    RememberedLogin remembered;
    if (!ReadRememberedLogin(RememberedLoginPath(), &remembered))
        return;
    benihatirla->setChecked(remembered.hatirla);
    // A stored name and password are shown only when the stored flag is 1.
    if (benihatirla->isChecked()) {
        adi->setText(remembered.isim);
        sifre->setText(remembered.sifre);
    }
}

void Tgirisform::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The picture is made on show, when the fixed size is known; lower puts it behind every other
    // child.
    Image1->setGeometry(rect());
    Image1->setPixmap(backgroundPicture(size()));
    Image1->lower();
    // Centred on the primary screen's available area, which leaves out the taskbar.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    adi->setFocus();
}

bool Tgirisform::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is consumed in both fields even after a warning, so the dialog never treats it as
        // accept or reject.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == adi) {
                if (enterInField(adi, QStringLiteral("Lütfen kullanıcı adını giriniz !"))) {
                    sifre->selectAll();
                    sifre->setFocus();
                }
                return true;
            }
            if (watched == sifre) {
                if (enterInField(sifre, QStringLiteral("Lütfen kullanıcı şifresini giriniz !")))
                    Button1Click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The empty-field rule of Enter; true when the field holds text.
bool Tgirisform::enterInField(QLineEdit *field, const QString &emptyWarning)
{
    // Text made only of blanks counts as empty.
    if (!field->text().trimmed().isEmpty())
        return true;
    dialogs().standardWarning(emptyWarning);
    field->selectAll();
    field->setFocus();
    return false;
}

void Tgirisform::showAnimation(bool on)
{
    RxGIFAnimator1->setVisible(on);
}

void Tgirisform::Button1Click()
{
    // Enter in the password field calls this directly, bypassing the disabled button, so this
    // check stops a second login while one is running.
    if (!Button1->isEnabled())
        return;
    Button1->setText(QStringLiteral("Bağlanıyor..."));
    Button1->setEnabled(false);
    showAnimation(true);

    // The worker writes the address into shared storage, and the continuation reads it. QPointer
    // drops the continuation if the dialog is gone by then.
    auto address = std::make_shared<QString>();
    QPointer<Tgirisform> self(this);
    Async([address] { *address = ExternalAddress(); })->Await([self, address] {
        if (!self)
            return;
        Tgirisform *const that = self;
        // The button stays disabled here; only backToIdle enables it again.
        that->Button1->setText(QStringLiteral("Giriş!"));
        that->showAnimation(false);
        that->Devamet(*address);
    });
}

void Tgirisform::Button2Click()
{
    shell().terminate(0);
}

void Tgirisform::Devamet(const QString &address)
{
    Bilgim.Disip = address;
    bagim.setHostName(m_settings.serviceHost);

    // The worker gets its own clone; bagim stays on this thread. Its handshake
    // carries the typed login: the server shows the registered name and
    // password only to the one who knows them.
    std::shared_ptr<ServiceConnection> clone(bagim.Clone());
    // Only the clone carries the typed credentials; bagim gets them only after the server's name
    // and password match. The machine id is copied so the worker never reads the dialog's members.
    clone->setAuthentication(idsi, adi->text(), sifre->text());
    auto outcome = std::make_shared<Outcome>();
    const QString machineId = idsi;
    Async([clone, outcome, machineId] {
        ServiceCall call(*clone, ServiceCall::Same, ServiceCall::NoFinalMessage, dialogOpenReporter());
        // The reporter has already reported a connection that could not be opened; dogrusonuc
        // stays false.
        if (!call)
            return;
        try {
            TSonucBilgisi *record = call.client().BuyukGetir(machineId);
            // A null record or an exception also leaves dogrusonuc false, and decide then shows
            // the connection failure message.
            if (record == nullptr)
                return;
            outcome->record.Kopyala(*record);
        } catch (const std::exception &) {
            return;
        }
        // The identity fields are collected after the call closes and overwrite whatever the
        // server's record held for them.
        call.close();
        outcome->record.BilgiSayarAdi = ComputerName();
        outcome->record.BilgisayarKullanici = UserName();
        outcome->record.Icip = LocalAddress();
        outcome->record.BILGISAYARID = MachineId();
        outcome->record.Disip = ExternalAddress();
        outcome->dogrusonuc = true;
    })->Await([self = QPointer<Tgirisform>(this), outcome] {
        if (self)
            self->decide(*outcome);
    });
}

void Tgirisform::decide(const Outcome &outcome)
{
    showAnimation(false);
    if (!outcome.dogrusonuc) {
        ShowMessage(QStringLiteral("Bağlantı Kurulamadı !"), MsgKind::Error);
        backToIdle();
        return;
    }
    // Bilgim takes the fetched record only on success, so a failed attempt leaves the caller's
    // record as it was.
    Bilgim.Kopyala(outcome.record);

    // A differing version shows the update window modally, and the login then continues.
    if (Bilgim.Version != kClientVersion) {
        Tdosyaindir update(this, Bilgim.Version, m_settings.downloadHost);
        dialogs().showModal(&update);
    }

    // A machine the server does not know gets the request form for its id, and the process ends
    // when that form closes.
    if (!Bilgim.Varmi) {
        Tformistekyeni request(this);
        request.setWindowTitle(QStringLiteral("Ravel Otomotiv B2B İstek Formu"));
        request.Navigate(RequestFormAddress(m_settings.webHost, idsi));
        dialogs().showModal(&request);
        shell().terminate(0);
        return;
    }

    // A blank name is one the server withheld: empty fields never match it.
    if (!Bilgim.ADI.isEmpty() && adi->text() == Bilgim.ADI && sifre->text() == Bilgim.SIFRE) {
        // A write failure only warns and does not stop the login.
        QString error;
        // Name and password are written even when the box is unchecked; only hatırla 0 stops them
        // from being loaded next time.
        const RememberedLogin remembered{adi->text(), sifre->text(), benihatirla->isChecked()};
        if (!WriteRememberedLogin(RememberedLoginPath(), remembered, &error))
            ShowMessage(QStringLiteral("\"ayar.ini\" yazılamadı: ") + error, MsgKind::Warning);
        // With matching credentials but AKTIF other than 1, the code falls through to the
        // wrong-login message.
        if (Bilgim.AKTIF == 1) {
            // From now on every connection carries the login to the server.
            bagim.setAuthentication(idsi, Bilgim.ADI, Bilgim.SIFRE);
            if (IsRepresentative(Bilgim.MusteriTipi)) {
                KeepCustomerSelection keep;
                // Without a selection in the settings, KeepCustomerSelection is used. If the
                // selection returns false, the process ends.
                CustomerSelection &selection =
                    m_settings.customerSelection ? *m_settings.customerSelection : keep;
                if (!selection.select(bagim, Bilgim)) {
                    shell().terminate(0);
                    return;
                }
            }
            accept();
            return;
        }
    }
    ShowMessage(QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !"),
                MsgKind::Warning);
    // The button text stays "Giriş!", and the button is enabled again with the name selected for
    // retyping.
    backToIdle();
}

void Tgirisform::backToIdle()
{
    Button1->setEnabled(true);
    adi->selectAll();
    adi->setFocus();
}

} // namespace ravel
