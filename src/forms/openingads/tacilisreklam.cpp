/*
 * Shows the opening advertisements one at a time. Ac clones the connection and starts loading the
 * first one. Each Getir hands a Load to a worker that fetches the count and the record at the
 * position; when the load ends, showLoaded puts the title, picture and target on screen. From
 * Getir until the load ends, m_loading blocks stepping and further loads, and the arrow buttons
 * stay disabled. An event filter on the window and its children turns arrow keys into stepping,
 * other keys into closing, and a left click on the picture into accept or reject by its target.
 */
#include "tacilisreklam.h"

#include "adtarget.h"

#include "controls/busyindicator.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "utils/async.h"
#include "utils/hexpicture.h"
#include "utils/openreporter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>

namespace ravel {

// What one load fetches. The worker holds this, never the window, so that
// a window released during a load leaves the worker nothing to touch.
struct Tacilisreklam::Load {
    std::shared_ptr<ServiceConnection> con;
    // One-based like sirasi; run asks the server for position - 1, so the third advertisement is
    // index 2.
    int position = 1;
    // Left empty when the call did not get that far; showLoaded then keeps the old values.
    std::optional<int> count;
    std::optional<TAcilisEkran> record;

    // Any error after the open is dropped: whatever was fetched before it
    // is still shown.
    void run()
    {
        ServiceCall call(*con, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
        if (!call)
            return;
        try {
            // The count is asked on every load, so adet follows the server as the user steps.
            count = call.client().AcilisReklamAdet();
            if (const TAcilisEkran *e = call.client().AcilisREklamVer(position - 1))
                record = *e;
        } catch (...) {
        }
    }
};

namespace {

constexpr int kPictureWidth = 600;
constexpr int kPictureHeight = 400;
constexpr int kZoomBarHeight = 22;

QPushButton *pictureButton(const char *name, QStyle::StandardPixmap picture, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(picture));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(49, 35);
    b->setAutoDefault(false);
    return b;
}

} // namespace

std::unique_ptr<Tacilisreklam> Tacilisreklam::Ac(QWidget *owner, const ServiceConnection &connection,
                                                 const TSonucBilgisi &record)
{
    auto window = std::make_unique<Tacilisreklam>(owner);
    window->con = connection.Clone();
    window->Bilgim = record;
    window->sirasi = 1;
    // The first load starts before the caller shows the window; its result arrives later.
    window->Getir(1);
    return window;
}

Tacilisreklam::Tacilisreklam(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("acilisreklam"));
    setWindowTitle(QString());
    setFixedSize(606, 480);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 10, 0, 0);
    root->setSpacing(0);
    baslik = new QLabel(this);
    baslik->setObjectName(QStringLiteral("baslik"));
    baslik->setAlignment(Qt::AlignCenter);
    // Whatever height is left: 480 minus the top margin, the spacing, the picture area and the
    // 41-pixel bar, that is 19 pixels.
    baslik->setFixedHeight(480 - 10 - 10 - kPictureHeight - 41);
    root->addWidget(baslik);
    root->addSpacing(10);
    root->addWidget(buildPictureArea(), 0, Qt::AlignHCenter);
    root->addWidget(buildBottomBar());

    connect(geri, &QPushButton::clicked, this, &Tacilisreklam::Onceki);
    connect(ileri, &QPushButton::clicked, this, &Tacilisreklam::Sonraki);
    connect(Kapat, &QPushButton::clicked, this, &QDialog::reject);
    // Zoom redraws the current picture; it makes no load.
    connect(zoom, &QSlider::valueChanged, this, &Tacilisreklam::showPicture);

    // Every key reaches the window before the control that has the focus.
    installEventFilter(this);
    // Runs after every child exists, including resim once setWidget has placed it in the viewport;
    // widgets added later get no filter.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

Tacilisreklam::~Tacilisreklam() = default;

// The picture (hand cursor, read-only) above its zoom bar.
QWidget *Tacilisreklam::buildPictureArea()
{
    auto *area = new QWidget(this);
    area->setFixedSize(kPictureWidth, kPictureHeight);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    resimalani = new QScrollArea(area);
    resimalani->setObjectName(QStringLiteral("resimalani"));
    resimalani->setAlignment(Qt::AlignCenter);
    resimalani->setFrameShape(QFrame::NoFrame);
    resimalani->setFixedSize(kPictureWidth, kPictureHeight - kZoomBarHeight);
    // No parent yet: setWidget below gives the label to the scroll area.
    resim = new QLabel;
    resim->setObjectName(QStringLiteral("resim"));
    resim->setAlignment(Qt::AlignCenter);
    resimalani->setWidget(resim);
    resimalani->viewport()->setCursor(Qt::PointingHandCursor);
    resim->setCursor(Qt::PointingHandCursor);
    zoom = new QSlider(Qt::Horizontal, area);
    zoom->setObjectName(QStringLiteral("zoom"));
    // setRange also lifts the slider's value from 0 to 100, the fitted size.
    zoom->setRange(100, 400);   // percent of the picture fitted into the area
    zoom->setFixedHeight(kZoomBarHeight);
    column->addWidget(resimalani);
    column->addWidget(zoom);
    return area;
}

// Previous and next at the left, the busy animation, the position in the
// middle and "Kapat" at the right.
QWidget *Tacilisreklam::buildBottomBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("altpanel"));
    bar->setFixedHeight(41);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(3, 3, 3, 3);
    geri = pictureButton("geri", QStyle::SP_ArrowBack, bar);
    ileri = pictureButton("ileri", QStyle::SP_ArrowForward, bar);
    gifstokara = BusyIndicator("gifstokara", bar);
    sirasilbl = new QLabel(bar);
    sirasilbl->setObjectName(QStringLiteral("sirasilbl"));
    sirasilbl->setAlignment(Qt::AlignCenter);
    Kapat = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Kapat"), bar);
    Kapat->setObjectName(QStringLiteral("Kapat"));
    Kapat->setFixedSize(131, 35);
    Kapat->setAutoDefault(false);
    row->addWidget(geri);
    row->addWidget(ileri);
    row->addWidget(gifstokara);
    row->addWidget(sirasilbl, 1);
    row->addWidget(Kapat);
    return bar;
}

void Tacilisreklam::Getir(int i)
{
    // A Getir that arrives during a load is dropped, not queued.
    if (m_loading)
        return;
    m_loading = true;
    geri->setEnabled(false);
    ileri->setEnabled(false);
    gifstokara->show();
    auto load = std::make_shared<Load>();
    load->con = con;
    load->position = i;
    // The handler holds load rather than relying on the window, and checks self first, since the
    // window may be gone when the worker ends.
    Async([load] { load->run(); })->Await([self = QPointer<Tacilisreklam>(this), load] {
        if (!self)
            return;
        self->showLoaded(*load);
        self->m_loading = false;
        self->geri->setEnabled(true);
        self->ileri->setEnabled(true);
        self->gifstokara->hide();
        emit self->loadEnded();
    });
}

void Tacilisreklam::showLoaded(const Load &load)
{
    if (load.count)
        adet = *load.count;
    // Without a record, the title, picture and target stay those of the previous advertisement,
    // although sirasi already shows the new position.
    if (!load.record)
        return;
    const TAcilisEkran &e = *load.record;
    baslik->setText(e.Baslik);
    // A picture that is no JPEG shows nothing rather than the previous one.
    if (!m_picture.loadFromData(DecodeHexPicture(e.Resim), "JPEG"))
        m_picture = QImage();
    // Redrawn at the current zoom, which is kept across advertisements.
    showPicture();
    setPositionLabel();
    arama = e.Arama;
}

// At zoom 100 the picture fits the area (a smaller one keeps its size).
void Tacilisreklam::showPicture()
{
    if (m_picture.isNull()) {
        resim->clear();
        // Zero size, so no empty scrollable room is left over from the previous picture.
        resim->resize(0, 0);
        return;
    }
    QSize size = m_picture.size();
    // Example: a 1200x800 picture in the 600x378 room scales to 567x378; at zoom 200 it becomes
    // 1134x756 and the area scrolls.
    const QSize room = resimalani->maximumViewportSize();
    if (size.width() > room.width() || size.height() > room.height())
        size.scale(room, Qt::KeepAspectRatio);
    size = size * (zoom->value() / 100.0);
    resim->setPixmap(QPixmap::fromImage(m_picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // The scroll area does not resize its widget, so the label is sized to its pixmap here.
    resim->resize(resim->sizeHint());
}

void Tacilisreklam::setPositionLabel()
{
    sirasilbl->setText(QStringLiteral("%1 / %2").arg(sirasi).arg(adet));
}

void Tacilisreklam::Onceki()
{
    if (m_loading || sirasi <= 1)
        return;
    --sirasi;
    Getir(sirasi);
    // The label shows the new position at once; the rest follows when the load ends.
    setPositionLabel();
}

// Stops at the last advertisement the server reported (and goes nowhere
// while no count has arrived).
void Tacilisreklam::Sonraki()
{
    if (m_loading || sirasi >= adet)
        return;
    ++sirasi;
    Getir(sirasi);
    setPositionLabel();
}

void Tacilisreklam::resimClick()
{
    // Accepting tells the opener the picture leads somewhere; a blank target closes the window as
    // a rejection.
    if (IsActiveTarget(arama))
        accept();
    else
        reject();
}

bool Tacilisreklam::keyPressed(int key)
{
    // Returns whether the key was used; an unused key goes on to the control that has the focus.
    switch (key) {
    case Qt::Key_Left:
        Onceki();
        return true;
    case Qt::Key_Right:
        Sonraki();
        return true;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return false;   // a modifier alone is not a key the user pressed to leave
    default:
        // Any other key, Escape and Enter included, closes the window as rejected.
        reject();
        return true;
    }
}

bool Tacilisreklam::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Returning true stops the key before the focused control or the dialog's own Escape and
        // Enter handling sees it.
        if (keyPressed(static_cast<QKeyEvent *>(event)->key()))
            return true;
        break;
    case QEvent::MouseButtonRelease:
        if ((watched == resim || watched == resimalani->viewport())
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            auto *w = static_cast<QWidget *>(watched);
            // As with a button, a release outside the widget where the press began does nothing.
            if (w->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
                resimClick();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ravel
