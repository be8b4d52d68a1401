#pragma once
// The login window: asks the server for the user record registered for
// this workstation's machine ID and lets the user in when the typed name
// and password equal the record's. Every way out other than a successful
// login ends the process; a successful one closes the window with OK.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ravel {

class CustomerSelection;
class ServiceConnection;
class TSonucBilgisi;

// What the login needs to know besides the connection and the record.
struct LoginSettings {
    QString serviceHost;      // set on the connection again before the login call
    QString webHost;          // the web request form's host ("name[:port]")
    QString downloadHost;     // the self-update's host ("name[:port]")
    CustomerSelection *customerSelection = nullptr;   // nullptr: keep the record's account
};

class Tgirisform : public QDialog {
    Q_OBJECT
public:
    // Computes the machine ID into idsi and loads the remembered login. The
    // window keeps references to bagim and Bilgim without owning them. It is
    // a top-level window without a parent, so it has a taskbar entry of its
    // own while the main window is still hidden.
    Tgirisform(ServiceConnection &bagim, TSonucBilgisi &Bilgim, const LoginSettings &settings);

    const QString idsi;

    // "Giriş": both background calls, then the decision.
    void Button1Click();
    // "Vazgeç": ends the process.
    void Button2Click();
    // The second step of the login: the login call and the decision.
    void Devamet(const QString &address);

    QLabel *Image1;
    QLabel *RxLabel1;
    QLabel *Label1;
    QLineEdit *adi;
    QLabel *Label2;
    QLineEdit *sifre;
    QCheckBox *benihatirla;
    QPushButton *Button1;
    QPushButton *Button2;
    QProgressBar *RxGIFAnimator1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Outcome;
    void buildBackground();
    void buildFields();
    void buildButtons();
    void layOut();
    void loadRememberedLogin();
    void decide(const Outcome &outcome);
    void backToIdle();
    void showAnimation(bool on);
    bool enterInField(QLineEdit *field, const QString &emptyWarning);

    ServiceConnection &bagim;
    TSonucBilgisi &Bilgim;
    LoginSettings m_settings;
};

} // namespace ravel
