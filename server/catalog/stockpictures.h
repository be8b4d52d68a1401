#pragma once
// The picture of a stock: a stored picture of its kind when there is one,
// else drawn from the stock's data on first request and kept in a
// process-wide cache (drawing costs milliseconds; 20,000 stored pictures
// would cost hundreds of megabytes).

#include "server/storage/storage.h"
#include "server/storage/catalogstore.h"

#include <QByteArray>

namespace ravel::server {

// The picture as the lists carry it (any format): empty for a stock without
// a picture. Drawn pictures take the formats in turn by their picture
// number, so that a list of a few dozen rows shows JPEG, PNG, GIF and BMP.
QByteArray stockPicture(Storage &storage, const Stock &stock);

// The same picture as JPEG, for the stock detail dialog, which decodes
// nothing else: other formats are converted on each request (one picture
// per dialog, a few milliseconds).
QByteArray stockPictureJpeg(Storage &storage, const Stock &stock);

} // namespace ravel::server
