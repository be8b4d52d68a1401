/*
 * Lays out the square stock and part-kind pictures and encodes them in one of four formats.
 * StockPicture and PartKindPicture both paint through partCanvas, which takes its base hue from
 * the group and its accent colour from a seed, and then hand the image to EncodePicture.
 * StockPicture seeds with the stock number, and PartKindPicture seeds with a hash of the brand, so
 * every stock of one group and brand yields the same bytes. EncodePicture picks an encoder per
 * format, and PNG falls through to a palette conversion after the switch.
 */
#include "pictures.h"

#include "assetpainting.h"
#include "bmpencoder.h"
#include "gifencoder.h"
#include "partdrawings.h"

#include <QLinearGradient>
#include <QPainter>

namespace ravel::server {

namespace {

// The common layout: the brand band at the top, the group's drawing in an
// accent colour picked by `seed`, a title and a small line at the bottom.
QImage partCanvas(int seed, const QString &title, const QString &brand, const QString &group, const QString &footnote)
{
    const int side = kStockPictureSize;
    // The group alone fixes the background and band hue, so pictures of one group share their
    // colours; only the drawing's accent varies with the seed.
    const int hue = partGroupHue(group);
    QImage image = newCanvas(side, side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient background(0, 0, 0, side);
    background.setColorAt(0, QColor::fromHsv(hue, 25, 255));
    background.setColorAt(1, QColor::fromHsv(hue, 60, 235));
    p.fillRect(image.rect(), background);

    const QColor band = QColor::fromHsv(hue, 150, 110);
    p.fillRect(QRectF(0, 0, side, 40), band);
    p.setPen(Qt::white);
    // An empty brand puts the group's name in the band instead, so the band is never left blank
    // when a group is given.
    drawFittedText(p, QRectF(10, 4, side - 20, 32), brand.isEmpty() ? group : brand, drawingFont(22, true),
                   Qt::AlignLeft | Qt::AlignVCenter, 10);

    drawPartGroup(p, QRectF(50, 48, 200, 190), group, seededColour(hue, seed));

    p.fillRect(QRectF(0, side - 56, side, 56), QColor(255, 255, 255, 215));
    p.setPen(QColor(30, 30, 36));
    drawFittedText(p, QRectF(8, side - 54, side - 16, 32), title, drawingFont(18, true),
                   Qt::AlignHCenter | Qt::AlignVCenter, 9);
    p.setPen(QColor(90, 90, 100));
    drawFittedText(p, QRectF(8, side - 24, side - 16, 20), footnote, drawingFont(13),
                   Qt::AlignHCenter | Qt::AlignVCenter, 8);
    // The painter is ended before the image is returned, so all painting is finished before it is
    // copied and encoded.
    p.end();
    return image;
}

} // namespace

QByteArray StockPicture(int stockNo, const QString &name, const QString &brand, const QString &group,
                        PictureFormat format)
{
    const QString footnote = QStringLiteral("%1 · Stok No %2").arg(group).arg(stockNo);
    return EncodePicture(partCanvas(stockNo, name, brand, group, footnote), format);
}

QByteArray PartKindPicture(const QString &group, const QString &brand, PictureFormat format)
{
    // The brand's own shade of the group's colour, the same on every run.
    int seed = 0;
    // A rolling hash kept below 997 that depends only on the brand's characters: an empty brand
    // gives 0, "A" gives 65, and "AB" gives (65*31+66) % 997 = 2081 % 997 = 87.
    for (const QChar c : brand)
        seed = (seed * 31 + c.unicode()) % 997;
    return EncodePicture(partCanvas(seed, group, brand, group, QStringLiteral("Temsili görsel")), format);
}

QByteArray EncodePicture(const QImage &image, PictureFormat format)
{
    switch (format) {
    case PictureFormat::Jpeg:
        return encodeImage(image, "JPG", 80);
    case PictureFormat::Gif: {
        GifEncoder gif(image.size(), -1);
        gif.addFrame(image, 0);
        return gif.encode();
    }
    case PictureFormat::Bmp:
        return EncodeRle8Bmp(image);
    case PictureFormat::Png:
        // PNG leaves the switch and is encoded below, as is any value outside the four
        // enumerators.
        break;
    }
    // Converted to an 8-bit indexed palette before PNG encoding, which gives the 256-colour form
    // that pictures.h promises.
    return encodeImage(image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::PreferDither), "PNG");
}

QString PictureHexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

} // namespace ravel::server
