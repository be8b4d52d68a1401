#pragma once
// The databases the server stores its data in, and the few pieces of SQL
// that differ between them. Everything else is written once, in the SQL
// both understand.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace ravel::server {

enum class SqlDialect { Sqlite, Postgres };

// "column contains the bound text" (case as stored), for one "?".
QString containsText(SqlDialect dialect, const QString &column);

// Whether several servers may work on the database at once: a PostgreSQL
// database behind a balancer; a SQLite file is one server's, whose own
// threads take turns.
bool sharedByServers(SqlDialect dialect);

// Appended to a SELECT whose rows the transaction goes on to change: rows
// that another transaction holds are passed over instead of waited for.
// Nothing on SQLite, whose writers take turns anyway.
QString skipLockedRows(SqlDialect dialect);

// What tells the planner about a table after a large load: PostgreSQL
// plans by statistics that only ANALYZE (or autovacuum, later) brings up
// to date; SQLite's plans do not depend on them.
QStringList refreshStatistics(SqlDialect dialect, const QString &table);

// Whether a table exists, as a statement that returns a row when it does.
QString tableExistsQuery(SqlDialect dialect, const QString &table);

} // namespace ravel::server
