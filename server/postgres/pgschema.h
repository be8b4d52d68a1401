#pragma once
// The schema's statements on PostgreSQL. The migrations are written in the
// SQL both databases read, with SQLite's type names; here they become
// PostgreSQL's: INTEGER is BIGINT, REAL is DOUBLE PRECISION, BLOB is
// BYTEA, TEXT compares bytes (collation "C"), and a key that SQLite numbers by itself (INTEGER PRIMARY KEY) gets
// a sequence and a trigger that numbers a row inserted without one and
// moves the sequence past a number given explicitly.

#include <QString>
#include <QStringList>

namespace ravel::server {

QStringList postgresStatements(const QString &statement);

// What the translated statements use, created before the first migration.
QStringList postgresSupportStatements();

} // namespace ravel::server
