#pragma once
// The opening advertisements: one picture at a time with its title, paged
// with the arrow buttons or the Left and Right keys. Each advertisement is
// fetched in the background on the window's own connection clone, one load
// at a time. Any other key and "Kapat" close it with Cancel; a click on a
// picture whose target is active closes it with OK (the target is then in
// arama). The constructor makes no call: Ac builds it and starts the first
// load.

#include "service/transferrecords.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSlider;

namespace ravel {

class ServiceConnection;

class Tacilisreklam : public QDialog {
    Q_OBJECT
public:
    // The window over owner with a clone of connection and a copy of the
    // record, loading advertisement 1; the caller shows it modally.
    static std::unique_ptr<Tacilisreklam> Ac(QWidget *owner, const ServiceConnection &connection,
                                             const TSonucBilgisi &record);

    explicit Tacilisreklam(QWidget *owner = nullptr);
    ~Tacilisreklam() override;

    // Loads advertisement i (1-based) in the background; does nothing while
    // another load runs.
    void Getir(int i);
    bool loading() const { return m_loading; }

    // Previous and next, as the buttons and the Left and Right keys page.
    void Onceki();
    void Sonraki();

    int adet = 0;                            // number of advertisements, as the server last said
    std::shared_ptr<ServiceConnection> con;  // the window's own clone of the main connection
    TSonucBilgisi Bilgim;
    int sirasi = 1;                          // position of the current advertisement, 1-based
    QString arama;                           // target of the advertisement last loaded

    QLabel *baslik;
    QScrollArea *resimalani;
    QLabel *resim;
    QSlider *zoom;
    QPushButton *geri;
    QPushButton *ileri;
    QProgressBar *gifstokara;
    QLabel *sirasilbl;
    QPushButton *Kapat;

signals:
    // A load has ended and its results (if any) are on the screen.
    void loadEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Load;

    QWidget *buildPictureArea();
    QWidget *buildBottomBar();
    void showLoaded(const Load &load);
    void showPicture();
    void setPositionLabel();
    void resimClick();
    // The key as the window sees it before its controls; true when used.
    bool keyPressed(int key);

    bool m_loading = false;
    QImage m_picture;   // the picture on screen, unzoomed
};

} // namespace ravel
