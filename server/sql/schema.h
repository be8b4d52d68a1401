#pragma once
// The numbered schema migrations of the server database. A database records
// the migrations it has in schema_version; at start the missing ones run in
// order, each inside its own transaction. They are written once for every
// database, in SQLite's type names (see the PostgreSQL storage for how they
// read there); the steps that only one database has are kept apart.

#include "sqldialect.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ravel::server {

struct Migration {
    int version;
    QString description;
    QStringList statements;   // for every database
    QStringList sqlite = {};  // then these on SQLite
    QStringList postgres = {};  // or these on PostgreSQL

    QStringList statementsFor(SqlDialect dialect) const
    {
        return statements + (dialect == SqlDialect::Postgres ? postgres : sqlite);
    }
};

// All migrations in ascending version order.
const QList<Migration> &schemaMigrations();
int latestSchemaVersion();

// Whether the database's own triggers keep the table from other tables'
// rows (stock_codes): a copy writes the other tables and leaves it to them.
bool keptByTriggers(const QString &table);

} // namespace ravel::server
