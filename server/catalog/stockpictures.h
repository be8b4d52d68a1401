#pragma once
// The pictures of stocks. A stock shows the picture of its kind
// (stock_pictures): the stored bytes when there are any, else a drawing of
// the kind's group for the stock's brand. Drawn pictures are pure functions
// of what they are drawn from and are kept, encoded, in a process-wide cache
// under exactly that (the caption, the brand, the format), so a list of
// 15,000 rows draws each of its few hundred distinct pictures once, and a
// caption changed by another server on the same database is simply a new
// key. Stored bytes are read once per kind and call, never kept between
// calls.

#include "server/storage/catalogstore.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace ravel::server {

class StockPictures {
public:
    explicit StockPictures(CatalogStore &catalog) : m_catalog(catalog) {}

    // The picture as the lists carry it (any format): empty for a stock
    // without a picture. Drawn pictures take the formats in turn by their
    // picture number, so that a list of a few dozen rows shows JPEG, PNG,
    // GIF and BMP. Rows of one kind and brand share one buffer.
    QByteArray picture(const Stock &stock);

    // The same picture as JPEG, for the stock detail dialog, which decodes
    // nothing else; conversions are cached under a hash of the bytes.
    QByteArray jpeg(const Stock &stock);

    // Bytes the process-wide cache may hold.
    static constexpr qsizetype kCacheBytes = 64 * 1024 * 1024;

private:
    struct Kind {
        QByteArray stored;
        QString caption;
    };
    const Kind &kind(int pictureNo);

    CatalogStore &m_catalog;
    QHash<int, Kind> m_kinds;   // read during this object's life only
};

} // namespace ravel::server
