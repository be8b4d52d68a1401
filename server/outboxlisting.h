#pragma once
// `ravel-appserver --outbox`: the mail requests waiting in the outbox, as text.

#include "server/storage/storage.h"

#include <QString>

namespace ravel::server {

// One block per mail, oldest first: a header line with number, UTC time,
// method, recipient and subject, then the body indented; "outbox is empty"
// when there is none.
QString outboxListing(Storage &storage);

} // namespace ravel::server
