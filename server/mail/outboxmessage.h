#pragma once
// What a mail request of the outbox reads like as a mail: the subject and
// the request's own text, then the sender's account as the books hold it.

#include "mimemessage.h"
#include "server/storage/accountingstore.h"
#include "server/storage/userstore.h"

#include <optional>

namespace ravel::server {

struct MailAddressing {
    QString fromName;
    QString fromAddress;
    QString forcedRecipient;   // not empty: every mail goes here instead
};

// account: the sender's account, nothing for a user without one.
MailMessage outboxMessage(const OutboxMail &mail, const std::optional<Account> &account,
                          const MailAddressing &addressing);

} // namespace ravel::server
