#pragma once
// The web request window: a page of the firm's web site filling the window
// and a bottom bar with "Kapat". This build has no embedded browser engine:
// the page opens in the desktop's browser and the window says so, staying
// open until "Kapat" so that the caller still waits for it.

#include <QDialog>

class QLabel;
class QPushButton;

namespace ravel {

// "https://" + web host (or the host's own scheme when it carries one, as a
// demo host without TLS does) + "/formmailgonder.aspx?carino=0&kullanici= &id=" +
// machine ID, joined as it stands (no encoding).
QString RequestFormAddress(const QString &webHost, const QString &machineId);

class Tformistekyeni : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 780;
    static constexpr int kHeight = 555;

    explicit Tformistekyeni(QWidget *owner = nullptr);

    // Shows the page; without an engine hands it to the desktop's browser.
    void Navigate(const QString &address);
    QString address() const { return m_address; }

    QLabel *WebBrowser1;   // where the page stands
    QPushButton *Kapat;

private:
    QString m_address;
};

} // namespace ravel
