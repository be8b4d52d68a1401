#include "stockpictures.h"

#include "server/assets/pictures.h"

#include <QCache>
#include <QImage>
#include <QMutex>
#include <iterator>

namespace ravel::server {

namespace {

PictureFormat drawnFormat(int pictureNo)
{
    static constexpr PictureFormat kTurns[] = {PictureFormat::Jpeg, PictureFormat::Png, PictureFormat::Gif,
                                               PictureFormat::Bmp};
    return kTurns[pictureNo % std::size(kTurns)];
}

constexpr qsizetype kCacheBytes = 64 * 1024 * 1024;

QMutex cacheMutex;
QCache<int, QByteArray> &cache()
{
    static QCache<int, QByteArray> c(kCacheBytes);
    return c;
}

} // namespace

QByteArray stockPicture(Storage &storage, const Stock &stock)
{
    if (stock.picture == 0)
        return {};
    {
        QMutexLocker lock(&cacheMutex);
        if (const QByteArray *hit = cache().object(stock.number))
            return *hit;
    }
    QByteArray bytes = storage.catalog().picture(stock.picture);
    if (bytes.isEmpty())
        bytes = StockPicture(stock.number, stock.adi, stock.marka, storage.catalog().pictureCaption(stock.picture),
                             drawnFormat(stock.picture));
    QMutexLocker lock(&cacheMutex);
    cache().insert(stock.number, new QByteArray(bytes), qMax<qsizetype>(1, bytes.size()));
    return bytes;
}

QByteArray stockPictureJpeg(Storage &storage, const Stock &stock)
{
    const QByteArray bytes = stockPicture(storage, stock);
    if (bytes.isEmpty() || bytes.startsWith("\xFF\xD8"))
        return bytes;
    return EncodePicture(QImage::fromData(bytes), PictureFormat::Jpeg);
}

} // namespace ravel::server
