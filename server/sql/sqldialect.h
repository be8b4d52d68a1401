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

// Whether a table exists, as a statement that returns a row when it does.
QString tableExistsQuery(SqlDialect dialect, const QString &table);

} // namespace ravel::server
