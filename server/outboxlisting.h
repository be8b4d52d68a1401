#pragma once
// `ravel-appserver --outbox`: the mail requests of the outbox, queued or
// sent, as text.

#include "server/storage/storage.h"

#include <QString>

namespace ravel::server {

// One block per mail, oldest first: a header line with number, UTC time,
// method, recipient and sender, a line with the delivery state ("state:
// queued, ..." or "state: sent ...", with the Message-ID), then the subject
// and the body indented; "outbox is empty" when there is none.
QString outboxListing(Storage &storage);

} // namespace ravel::server
