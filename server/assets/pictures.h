#pragma once
// Pictures of the demo catalogue and of the announcements, drawn with Qt.
// Pure functions: the same arguments always give the same bytes. They paint
// text, so a QGuiApplication (any platform, "offscreen" on a server) must
// exist; they may be called from any thread.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace ravel::server {

// Side of the square stock picture in pixels.
inline constexpr int kStockPictureSize = 300;
// Size of an announcement / opening advertisement picture.
inline constexpr int kAnnouncementWidth = 600;
inline constexpr int kAnnouncementHeight = 400;

// The file formats pictures are written in. The client's picture cells and
// the announcements tab recognise all four from the bytes; the stock detail
// dialog and the opening advertisements window decode JPEG only.
enum class PictureFormat { Jpeg, Png, Gif, Bmp };

// The picture in the format: JPEG at quality 80 and full colour; PNG, GIF
// and BMP reduced to a 256-colour palette (8 bits a pixel), the BMP
// run-length compressed (RLE8), so that no format dominates a list's size.
QByteArray EncodePicture(const QImage &image, PictureFormat format);

// A picture of kStockPictureSize x kStockPictureSize: a drawing of the part
// group (FİLTRE, FREN, MOTOR, ... each its own shape; unknown groups get a
// generic box), the brand, the name and the stock number. Colours vary with
// the stock number, so neighbouring stocks of one group still differ.
QByteArray StockPicture(int stockNo, const QString &name, const QString &brand, const QString &group,
                        PictureFormat format = PictureFormat::Jpeg);

// The shared picture of a part group as one brand sells it: the layout of
// StockPicture with the group as its title and no stock of its own, so that
// every stock of that group and brand shows the same bytes.
QByteArray PartKindPicture(const QString &group, const QString &brand, PictureFormat format = PictureFormat::Jpeg);

// A picture of kAnnouncementWidth x kAnnouncementHeight for the
// announcements tab: headline title over a background that varies with n.
QByteArray AnnouncementPicture(int n, const QString &title, PictureFormat format = PictureFormat::Jpeg);

// A JPEG of the same size for the opening advertisements window; the
// picture names where a click leads ("#KAMPANYA#", "#YENİ#" or a search text).
QByteArray AdvertJpeg(int n, const QString &title, const QString &target);

// Picture bytes as the opening screen records carry them: two upper-case
// hexadecimal digits per byte, no separators.
QString PictureHexText(const QByteArray &bytes);

} // namespace ravel::server
