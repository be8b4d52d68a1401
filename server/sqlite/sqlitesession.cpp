/*
 * Sends the free statement helpers to the session's statement cache, so stores run on the
 * connection's prepared statements.
 */
#include "sqlitesession.h"

namespace ravel::server {

SqlStatement sqlExec(SqliteSession &session, const QString &sql, const QVariantList &binds)
{
    return session.statements().run(sql, binds);
}

SqlStatement sqlPrepare(SqliteSession &session, const QString &sql)
{
    return session.statements().prepared(sql);
}

void sqlRun(QSqlQuery &query, const QVariantList &binds)
{
    bindAndRun(query, binds);
}

} // namespace ravel::server
