#pragma once
// The columns of an account as every query that reads one selects them.

#include "server/storage/userstore.h"

#include "sqlstatement.h"
#include <QString>

namespace ravel::server {

// The 16 account columns, prefixed with "alias." when alias is given.
QString accountColumns(const QString &alias = {});
// Reads those columns starting at position first.
Account readAccount(const SqlStatement &q, int first = 0);

} // namespace ravel::server
