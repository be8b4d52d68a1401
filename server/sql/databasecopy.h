#pragma once
// Moving a SQLite database to PostgreSQL: every row of every table copied
// into an empty PostgreSQL database in one transaction, keys and bytes as
// they are, and the numbering of new rows continued above the copied ones.

#include "sqlsession.h"

#include <QList>
#include <QString>

namespace ravel::server {

struct CopiedTable {
    QString name;
    qint64 rows = 0;
};

// source: a SQLite session, target: a PostgreSQL one, both migrated to the
// latest schema. The target must hold nothing but what the migrations put
// there; the rows the migrations made (the settings' defaults, the order
// states) are replaced by the source's. Returns the tables in the order
// they were copied. Throws StorageError (a target that is not empty, a
// table whose row count differs after the copy); the target is then left
// as it was.
QList<CopiedTable> copySqliteToPostgres(SqlSession &source, SqlSession &target);

} // namespace ravel::server
