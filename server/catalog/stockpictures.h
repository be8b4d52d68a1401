#pragma once
// The picture of a stock: a stored picture of its kind when there is one,
// else drawn from the stock's data on first request and kept in a
// process-wide cache (drawing costs milliseconds; 20,000 stored pictures
// would cost hundreds of megabytes).

#include "server/storage/storage.h"
#include "server/storage/catalogstore.h"

#include <QByteArray>

namespace ravel::server {

// Empty for a stock without a picture.
QByteArray stockPicture(Storage &storage, const Stock &stock);

} // namespace ravel::server
