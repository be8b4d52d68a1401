/*
 * Paints the site's banners. Both GIFs are built by painting each frame on a fresh canvas, with
 * the frame index driving the motion and the text changes, and passing it to GifEncoder with a
 * delay. The lower banner is a single still image encoded as BMP, and ScrollingText returns a
 * marked-up string whose link comes from kFirmSite.
 */
#include "banners.h"

#include "assetpainting.h"
#include "gifencoder.h"
#include "partdrawings.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStringList>

namespace ravel::server {

namespace {

const QStringList &bannerGroups()
{
    // These names select both the icon drawn by drawPartGroup and its hue from partGroupHue.
    static const QStringList list = {
        QStringLiteral("FREN"), QStringLiteral("FİLTRE"), QStringLiteral("MOTOR"), QStringLiteral("SÜSPANSİYON"),
        QStringLiteral("DEBRİYAJ"), QStringLiteral("AYDINLATMA"), QStringLiteral("AKTARMA"), QStringLiteral("SOĞUTMA"),
        QStringLiteral("ELEKTRİK"), QStringLiteral("ATEŞLEME"), QStringLiteral("EGZOZ"), QStringLiteral("KLİMA"),
    };
    return list;
}

void paintTopBannerFrame(QImage &image, int frame, int frames, const QString &slogan)
{
    const int w = image.width(), h = image.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient background(0, 0, w, 0);
    background.setColorAt(0, QColor(12, 40, 92));
    background.setColorAt(1, QColor(20, 90, 170));
    p.fillRect(image.rect(), background);

    // A wheel that turns a little each frame.
    p.save();
    p.translate(52, h / 2.0);
    // With 12 frames, the wheel turns 30 degrees per frame and ends at 330, so the loop repeats
    // without a jump. The five spokes are 72 degrees apart.
    p.rotate(360.0 * frame / frames);
    p.setPen(QPen(QColor(30, 30, 34), 8));
    p.setBrush(QColor(70, 70, 78));
    p.drawEllipse(QPointF(0, 0), 34, 34);
    p.setPen(QPen(QColor(210, 210, 220), 4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 5; ++i) {
        p.drawLine(QPointF(0, 0), QPointF(0, -24));
        p.rotate(72);
    }
    p.restore();

    p.setPen(Qt::white);
    // The title may shrink from 34 to 14 pixels to fit next to the wheel.
    drawFittedText(p, QRectF(100, 8, w - 110, 44), QStringLiteral("Ravel Otomotiv"), drawingFont(34, true),
                   Qt::AlignLeft | Qt::AlignVCenter, 14);
    p.setPen(QColor(255, 205, 60));
    drawFittedText(p, QRectF(100, 56, w - 110, 32), slogan, drawingFont(18, true),
                   Qt::AlignLeft | Qt::AlignVCenter, 9);
}

void paintStripFrame(QImage &image, int frame, int frames)
{
    const int w = image.width(), h = image.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(image.rect(), QColor(190, 20, 30));
    // A light sweep running along the strip.
    const qreal x = -200 + (w + 400) * qreal(frame) / frames;
    QLinearGradient sweep(x - 120, 0, x + 120, 0);
    sweep.setColorAt(0, QColor(255, 255, 255, 0));
    sweep.setColorAt(0.5, QColor(255, 255, 255, 90));
    sweep.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), sweep);

    const QStringList &groups = bannerGroups();
    // The icon window advances one group every two frames: frames 0 and 1 show groups 0-3, frames
    // 2 and 3 show groups 1-4, and the modulo wraps after the twelfth group.
    for (int i = 0; i < 4; ++i)
        drawPartGroup(p, QRectF(10 + i * 56, 6, 48, 48), groups.at((frame / 2 + i) % groups.size()),
                      QColor(255, 220, 90));
    p.setPen(Qt::white);
    // The centre text keeps 250 pixels clear on either side, for the icons and the call to action.
    drawFittedText(p, QRectF(250, 4, w - 500, h - 8),
                   QStringLiteral("BÜYÜK BAHAR KAMPANYASI · Fren ve süspansiyon ürünlerinde net fiyatlar"),
                   drawingFont(26, true), Qt::AlignCenter, 12);
    // The call to action alternates colour on odd and even frames, so it blinks.
    p.setPen(frame % 2 ? QColor(255, 230, 80) : Qt::white);
    drawFittedText(p, QRectF(w - 240, 4, 230, h - 8), QStringLiteral("Hemen sipariş verin!"), drawingFont(22, true),
                   Qt::AlignRight | Qt::AlignVCenter, 10);
}

} // namespace

QByteArray TopBannerGif()
{
    const QStringList slogans = {
        QStringLiteral("Orijinal ve muadil yedek parça"),
        QStringLiteral("Aynı gün sevkiyat"),
        QStringLiteral("7/24 B2B sipariş"),
    };
    constexpr int kFrames = 12;
    GifEncoder gif(QSize(kTopBannerWidth, kTopBannerHeight));
    for (int i = 0; i < kFrames; ++i) {
        QImage frame = newCanvas(kTopBannerWidth, kTopBannerHeight);
        // The slogan index is i x 3 / 12: frames 0-3 show the first slogan, 4-7 the second and
        // 8-11 the third.
        paintTopBannerFrame(frame, i, kFrames, slogans.at(i * slogans.size() / kFrames));
        gif.addFrame(frame, 25);
    }
    return gif.encode();
}

QByteArray BannerStripGif()
{
    constexpr int kFrames = 10;
    GifEncoder gif(QSize(kBannerStripWidth, kBannerStripHeight));
    for (int i = 0; i < kFrames; ++i) {
        QImage frame = newCanvas(kBannerStripWidth, kBannerStripHeight);
        paintStripFrame(frame, i, kFrames);
        gif.addFrame(frame, 20);
    }
    return gif.encode();
}

QByteArray LowerBannerBmp()
{
    const int w = kLowerBannerWidth, h = kLowerBannerHeight;
    QImage image = newCanvas(w, h, QColor(245, 245, 248));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QStringList groups = bannerGroups().mid(0, 8);
        // The first eight groups share the width equally, each with its own tinted cell.
        const qreal cell = qreal(w) / groups.size();
        for (int i = 0; i < groups.size(); ++i) {
            const QRectF box(i * cell, 0, cell, h);
            p.fillRect(box.adjusted(2, 4, -2, -4), QColor::fromHsv(partGroupHue(groups[i]), 40, 250));
            drawPartGroup(p, QRectF(box.left() + 6, 6, 48, 48), groups[i],
                          QColor::fromHsv(partGroupHue(groups[i]), 170, 210));
            p.setPen(QColor(40, 40, 50));
            drawFittedText(p, QRectF(box.left() + 62, 4, cell - 68, h - 8), groups[i], drawingFont(18, true),
                           Qt::AlignLeft | Qt::AlignVCenter, 12);
        }
    }
    // Converted to 24-bit RGB before BMP encoding.
    return encodeImage(image.convertToFormat(QImage::Format_RGB888), "BMP");
}

QString ScrollingText()
{
    // The markup uses HTML-style tags and entities; the link target is filled in by arg.
    return QStringLiteral(
        "<B>Ravel Otomotiv B2B</B> &bull; "
        "<FONT COLOR=\"#C00000\"><B>Fren balatası kampanyası başladı!</B></FONT> &bull; "
        "Saat 16:00'ya kadar verilen siparişler <U>aynı gün</U> kargoda &bull; "
        "<FONT COLOR=\"navy\">Sipariş hattı: 0212 000 00 00</FONT> &bull; "
        "<I>Yeni ürünler için &quot;Yeni Stoklar&quot; sekmesine bakınız</I> &bull; ")
        + QStringLiteral("<A HREF=\"%1\"><FONT COLOR=\"#0645AD\"><U>Web sitemiz</U></FONT></A>")
              .arg(QString::fromLatin1(kFirmSite));
}

} // namespace ravel::server
