#pragma once
// What the web host's forms do to the books: access requests go to the
// mail outbox, card payments become collections with their receipts.
// Used on the web host's thread; opens its own storage there.

#include "server/storage/storage.h"
#include "server/web/webactions.h"

#include <functional>
#include <memory>

namespace ravel::server {

class StorageWebActions final : public WebActions {
public:
    explicit StorageWebActions(StorageProvider &provider) : m_provider(provider) {}

    // Called after a request is committed to the outbox (to wake a sender).
    void setMailQueued(std::function<void()> queued) { m_mailQueued = std::move(queued); }

    void queueAccessRequest(const AccessRequest &request) override;
    std::optional<PayableAccount> payableAccount(int account) override;
    TakenPayment takeCardPayment(const CardPayment &payment) override;

private:
    Storage &storage();

    StorageProvider &m_provider;
    std::unique_ptr<Storage> m_storage;
    std::function<void()> m_mailQueued;
};

} // namespace ravel::server
