#pragma once
// The web request window: a page of the firm's web site filling the window
// and a bottom bar with "Kapat". With the embedded browser the page runs
// here; without it the page opens in the desktop's browser and the window
// says so, staying open until "Kapat" so that the caller still waits for it.

#include <QDialog>

class QLabel;
class QPushButton;

namespace ravel {

class EmbeddedBrowser;

// The web host's root + "/formmailgonder.aspx?carino=0&kullanici= &id=" +
// machine ID, joined as it stands (no encoding).
QString RequestFormAddress(const QString &webHost, const QString &machineId);

class Tformistekyeni : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 780;
    static constexpr int kHeight = 555;

    explicit Tformistekyeni(QWidget *owner = nullptr);

    void Navigate(const QString &address);
    QString address() const { return m_address; }

    EmbeddedBrowser *WebBrowser1;
    QLabel *desktopNote;   // shown when the page went to the desktop's browser
    QPushButton *Kapat;

private:
    QString m_address;
};

} // namespace ravel
