/*
 * First column of the first row as a number, 0 without rows.
 */
#include "sqlstatement.h"

namespace ravel::server {

qint64 SqlStatement::returnedId()
{
    return next() ? value(0).toLongLong() : 0;
}

} // namespace ravel::server
