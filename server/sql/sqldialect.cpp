/*
 * Supplies the few SQL fragments that differ between SQLite and PostgreSQL. Each function tests
 * only for Postgres and returns the SQLite form, or nothing, in every other case. Table and column
 * names are pasted into the text, while values still go through the "?" that containsText leaves.
 */
#include "sqldialect.h"

namespace ravel::server {

QString containsText(SqlDialect dialect, const QString &column)
{
    // Both functions give the 1-based position of the bound text and 0 when it is absent, so "> 0"
    // means found.
    return dialect == SqlDialect::Postgres ? QStringLiteral("strpos(%1, ?) > 0").arg(column)
                                           : QStringLiteral("instr(%1, ?) > 0").arg(column);
}

bool sharedByServers(SqlDialect dialect)
{
    return dialect == SqlDialect::Postgres;
}

QString skipLockedRows(SqlDialect dialect)
{
    return dialect == SqlDialect::Postgres ? QStringLiteral(" FOR UPDATE SKIP LOCKED") : QString();
}

QStringList refreshStatistics(SqlDialect dialect, const QString &table)
{
    if (dialect == SqlDialect::Postgres)
        return {QStringLiteral("ANALYZE %1").arg(table)};
    return {};
}

QString tableExistsQuery(SqlDialect dialect, const QString &table)
{
    return dialect == SqlDialect::Postgres
               ? QStringLiteral("SELECT 1 WHERE to_regclass('%1') IS NOT NULL").arg(table)
               : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(table);
}

} // namespace ravel::server
