/*
 * Panel5 stacks two marquee strips: a banner strip, hidden at height 0 until a picture arrives,
 * above a scrolling text strip. Image3 is never shown itself; it only holds the picture that the
 * banner strip's owner-draw callback hands out. The panel's fixed height follows what is on
 * screen: the text height alone, or the picture's height plus it.
 */
#include "bottompanel.h"

#include "controls/marquee/realtimemarquee.h"

#include <QByteArray>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace ravel {

namespace {

TRealTimeMarquee *strip(const char *name, QWidget *parent)
{
    auto *marquee = new TRealTimeMarquee(parent);
    marquee->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(24);
    marquee->setFont(font);
    marquee->setSpacing(5);
    marquee->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return marquee;
}

} // namespace

BottomPanel::BottomPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel5"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Image3 = new QLabel(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->hide();

    RealTimeMarquee1 = strip("RealTimeMarquee1", this);
    RealTimeMarquee1->setFixedHeight(0);
    RealTimeMarquee1->hide();
    // Runs on the GUI thread, like the strip's timer; the picture is set
    // before the strip starts and not changed afterwards.
    RealTimeMarquee1->setOnDrawItem([this](TMarqueeItem &, QPixmap &picture) { picture = Image3->pixmap(); });
    // A single owner-draw item with empty text; the draw callback above supplies its picture.
    RealTimeMarquee1->Items().Add({}, TMarqueeStyle::msOwnerDraw);
    layout->addWidget(RealTimeMarquee1);

    kayanyazi = strip("kayanyazi", this);
    kayanyazi->setFixedHeight(kTextHeight);
    layout->addWidget(kayanyazi);

    setFixedHeight(kTextHeight);
}

void BottomPanel::setScrollingText(const QString &text)
{
    // The strip is stopped while its items change. Blank or whitespace-only text leaves it running
    // with no items.
    kayanyazi->setActive(false);
    kayanyazi->Items().Clear();
    if (!text.trimmed().isEmpty())
        kayanyazi->Items().Add(text, TMarqueeStyle::msHTML);
    kayanyazi->setActive(true);
}

void BottomPanel::showLowerBanner(const QByteArray &bmp)
{
    // Data below kMinimumBannerBytes is ignored and the panel stays as it is.
    if (bmp.size() < kMinimumBannerBytes)
        return;
    QPixmap picture;
    // BMP is tried first, then Qt's format detection; if neither loads, nothing changes.
    if (!picture.loadFromData(bmp, "BMP") && !picture.loadFromData(bmp))
        return;
    Image3->setPixmap(picture);
    const int height = picture.height();
    RealTimeMarquee1->setFixedHeight(height);
    // The item may have been measured from the empty holder: draw it again
    // and start its pass at the entry edge.
    RealTimeMarquee1->Lock();
    RealTimeMarquee1->Items().UnprepareAll();
    RealTimeMarquee1->Reset();
    RealTimeMarquee1->Unlock();
    RealTimeMarquee1->show();
    RealTimeMarquee1->setActive(true);
    // The panel grows by the picture's height, e.g. a 90-pixel picture gives 90 + kTextHeight.
    setFixedHeight(height + kTextHeight);
}

void BottomPanel::noLowerBanner()
{
    // Only the panel's height is reset; the banner strip's height, visibility and activity are not
    // touched here.
    setFixedHeight(kTextHeight);
}

} // namespace ravel
