#include "stockpictures.h"

#include "server/assets/pictures.h"

#include <QCache>
#include <QCryptographicHash>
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

// Encoded pictures by their content key; the cost is their size.
class PictureCache {
public:
    template <typename Make> QByteArray get(const QByteArray &key, Make make)
    {
        {
            QMutexLocker lock(&m_mutex);
            if (const QByteArray *hit = m_pictures.object(key))
                return *hit;
        }
        // Made outside the lock: two threads missing the same key at once
        // make equal bytes, and the second insert replaces the first.
        const QByteArray bytes = make();
        QMutexLocker lock(&m_mutex);
        m_pictures.insert(key, new QByteArray(bytes), qMax<qsizetype>(1, bytes.size() + key.size()));
        return bytes;
    }

private:
    QMutex m_mutex;
    QCache<QByteArray, QByteArray> m_pictures{StockPictures::kCacheBytes};
};

PictureCache &cache()
{
    static PictureCache c;
    return c;
}

// Everything a drawn picture is made from, with a separator that occurs in
// no caption or brand.
QByteArray drawnKey(const QString &caption, const QString &brand, PictureFormat format)
{
    return "drawn\x1F" + caption.toUtf8() + '\x1F' + brand.toUtf8() + '\x1F' + QByteArray::number(int(format));
}

QByteArray jpegKey(const QByteArray &bytes)
{
    return "jpeg\x1F" + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

const StockPictures::Kind &StockPictures::kind(int pictureNo)
{
    auto it = m_kinds.find(pictureNo);
    if (it == m_kinds.end())
        it = m_kinds.insert(pictureNo, Kind{m_catalog.picture(pictureNo), m_catalog.pictureCaption(pictureNo)});
    return *it;
}

QByteArray StockPictures::picture(const Stock &stock)
{
    if (stock.picture == 0)
        return {};
    const Kind &k = kind(stock.picture);
    if (!k.stored.isEmpty())
        return k.stored;
    const PictureFormat format = drawnFormat(stock.picture);
    return cache().get(drawnKey(k.caption, stock.marka, format),
                       [&] { return PartKindPicture(k.caption, stock.marka, format); });
}

QByteArray StockPictures::jpeg(const Stock &stock)
{
    const QByteArray bytes = picture(stock);
    if (bytes.isEmpty() || bytes.startsWith("\xFF\xD8"))
        return bytes;
    return cache().get(jpegKey(bytes), [&] { return EncodePicture(QImage::fromData(bytes), PictureFormat::Jpeg); });
}

} // namespace ravel::server
