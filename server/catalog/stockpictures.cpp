#include "stockpictures.h"

#include "server/assets/pictures.h"

#include <QCache>
#include <QMutex>

namespace ravel::server {

namespace {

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
        bytes = StockPictureJpeg(stock.number, stock.adi, stock.marka, storage.catalog().pictureCaption(stock.picture));
    QMutexLocker lock(&cacheMutex);
    cache().insert(stock.number, new QByteArray(bytes), qMax<qsizetype>(1, bytes.size()));
    return bytes;
}

} // namespace ravel::server
