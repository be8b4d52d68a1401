#pragma once
// The numbered schema migrations of the server database. A database records
// the migrations it has in schema_version; at start the missing ones run in
// order, each inside its own transaction.

#include <QList>
#include <QString>
#include <QStringList>

namespace ravel::server {

struct Migration {
    int version;
    QString description;
    QStringList statements;
};

// All migrations in ascending version order.
const QList<Migration> &schemaMigrations();
int latestSchemaVersion();

} // namespace ravel::server
