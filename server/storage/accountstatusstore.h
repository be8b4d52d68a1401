#pragma once
// What the statement says about an account right now: its balance and the
// debits that are past their due date.

#include <QDate>

namespace ravel::server {

struct AccountStatus {
    double balance = 0;        // debit - credit over the whole statement
    double overdue = 0;        // part of the balance whose due date has passed
    QDate oldestOverdue;       // due date of the oldest unpaid debit; null if none
};

class AccountStatusStore {
public:
    virtual ~AccountStatusStore() = default;
    // Debits are settled by credits oldest first.
    virtual AccountStatus status(int account, const QDate &today) = 0;
};

} // namespace ravel::server
