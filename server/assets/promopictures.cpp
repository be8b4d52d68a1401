// Announcement and opening-advertisement pictures.
#include "pictures.h"

#include "assetpainting.h"
#include "partdrawings.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStringList>

namespace ravel::server {

namespace {

// Groups whose drawings decorate the pictures, picked by the number.
const QStringList &decorations()
{
    // Built once on the first call and shared by every later call; the order of the eight names
    // decides which drawing a number picks.
    static const QStringList list = {
        QStringLiteral("FREN"), QStringLiteral("FİLTRE"), QStringLiteral("MOTOR"), QStringLiteral("SÜSPANSİYON"),
        QStringLiteral("AKTARMA"), QStringLiteral("AYDINLATMA"), QStringLiteral("DEBRİYAJ"), QStringLiteral("SOĞUTMA"),
    };
    return list;
}

// The common layout: coloured background, two part drawings, the headline
// and the firm's name; returns the painted canvas for extra lines.
QImage promoCanvas(int n, const QString &title, const QString &kicker)
{
    const int w = kAnnouncementWidth, h = kAnnouncementHeight;
    // The hue steps by 47 per n, modulo 360: n = 0 gives 200, n = 1 gives 247, and n = 4 gives 28,
    // so consecutive numbers get clearly different backgrounds.
    const int hue = (n * 47 + 200) % 360;
    QImage image = newCanvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient background(0, 0, w, h);
    background.setColorAt(0, QColor::fromHsv(hue, 200, 120));
    background.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 160, 200));
    p.fillRect(image.rect(), background);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    // Six faint circles are spread across the width, and their heights shift by 29 per n (modulo
    // 280), so neighbouring numbers also differ in layout.
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(60 + i * 110, 60 + (i * 83 + n * 29) % 280), 70, 70);

    // Indices n and n+3 modulo 8 never coincide, so the two drawings are always different groups:
    // n = 6 gives DEBRİYAJ and FİLTRE.
    const QString first = decorations().at(n % decorations().size());
    const QString second = decorations().at((n + 3) % decorations().size());
    p.setBrush(QColor(255, 255, 255, 210));
    // A near-opaque white disc sits behind the larger drawing so that its accent colour stands out
    // against the dark gradient.
    p.drawEllipse(QPointF(470, 250), 100, 100);
    drawPartGroup(p, QRectF(400, 180, 140, 140), first, QColor::fromHsv(hue, 180, 220));
    // The small drawing uses the opposite hue (hue + 180) so the two drawings contrast with each
    // other.
    drawPartGroup(p, QRectF(500, 60, 80, 80), second, QColor::fromHsv((hue + 180) % 360, 160, 230));

    p.setPen(QColor(255, 230, 120));
    drawFittedText(p, QRectF(30, 30, 360, 30), kicker, drawingFont(20, true), Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(Qt::white);
    drawFittedText(p, QRectF(30, 70, 370, 200), title, drawingFont(40, true),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, 16);

    // A semi-transparent dark bar keeps the footer line readable over any background hue.
    p.fillRect(QRectF(0, h - 44, w, 44), QColor(0, 0, 0, 120));
    p.setPen(Qt::white);
    drawFittedText(p, QRectF(20, h - 40, w - 40, 36), QStringLiteral("Ravel Otomotiv · B2B Bayi Sipariş Sistemi"),
                   drawingFont(18, true), Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}

QString callToAction(const QString &target)
{
    // Only the two tag targets get fixed texts. Any other non-blank target is quoted, trimmed, as
    // a search text, and a blank one gives an empty text, so no button is drawn.
    if (target == QLatin1String("#KAMPANYA#"))
        return QStringLiteral("Kampanyalı ürünler için tıklayın »");
    if (target == QStringLiteral("#YENİ#"))
        return QStringLiteral("Yeni ürünler için tıklayın »");
    if (target.trimmed().isEmpty())
        return {};
    return QStringLiteral("“%1” ürünleri için tıklayın »").arg(target.trimmed());
}

} // namespace

QByteArray AnnouncementPicture(int n, const QString &title, PictureFormat format)
{
    const QImage image = promoCanvas(n, title, QStringLiteral("DUYURU %1").arg(n));
    // The JPEG path encodes at quality 85 directly instead of EncodePicture's 80; the other
    // formats go through EncodePicture and its palette reduction.
    return format == PictureFormat::Jpeg ? encodeImage(image, "JPG", 85) : EncodePicture(image, format);
}

QByteArray AdvertJpeg(int n, const QString &title, const QString &target)
{
    // The offset of 101 keeps an advert from matching the announcement with the same n: the hue
    // shifts by 101*47 mod 360 = 67, and the drawings shift by 101 mod 8 = 5 places.
    QImage image = promoCanvas(n + 101, title, QStringLiteral("FIRSAT"));
    const QString action = callToAction(target);
    if (!action.isEmpty()) {
        // A new painter on the finished canvas, since promoCanvas's painter ended when that
        // function returned.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 196, 0));
        p.drawRoundedRect(QRectF(30, 290, 360, 48), 10, 10);
        p.setPen(QColor(40, 30, 0));
        drawFittedText(p, QRectF(40, 292, 340, 44), action, drawingFont(20, true), Qt::AlignCenter, 10);
    }
    // Always JPEG, whatever the announcement formats, because the opening advertisements window
    // decodes only JPEG.
    return encodeImage(image, "JPG", 85);
}

} // namespace ravel::server
