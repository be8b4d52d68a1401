/*
 * Declares the database schema as numbered migrations. Each Migration carries its version, a
 * description and the SQL statements that build that version. schemaMigrations holds the list,
 * built on first use. latestSchemaVersion reports the version that a fully migrated database
 * reaches.
 */
#include "schema.h"

namespace ravel::server {

namespace {

// Version 1: who may log in from which workstation, for which account.
Migration version1()
{
    // Tables are created in dependency order. Representatives come before accounts and users, and
    // accounts come before users, because their REFERENCES clauses name those tables. INTEGER
    // PRIMARY KEY columns are numbered by the database when a row is inserted without one.
    // machine_id is UNIQUE but may be NULL, so any number of users can be without a machine. The
    // index serves lookups by musteri_tipi and machine_id together. The settings row is inserted
    // in the same migration, so a database at version 1 always has it.
    return {1, QStringLiteral("users, accounts, representatives, settings"), {
        QStringLiteral("CREATE TABLE settings ("
                       " key TEXT PRIMARY KEY,"
                       " value TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE representatives ("
                       " satici_no INTEGER PRIMARY KEY,"
                       " name TEXT NOT NULL,"
                       " phone TEXT NOT NULL DEFAULT '',"
                       " email TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE accounts ("
                       " carino INTEGER PRIMARY KEY,"
                       " carikod TEXT NOT NULL UNIQUE,"
                       " name TEXT NOT NULL,"
                       " city TEXT NOT NULL DEFAULT '',"
                       " district TEXT NOT NULL DEFAULT '',"
                       " address1 TEXT NOT NULL DEFAULT '',"
                       " address2 TEXT NOT NULL DEFAULT '',"
                       " phone1 TEXT NOT NULL DEFAULT '',"
                       " phone2 TEXT NOT NULL DEFAULT '',"
                       " fax1 TEXT NOT NULL DEFAULT '',"
                       " gsm TEXT NOT NULL DEFAULT '',"
                       " email TEXT NOT NULL DEFAULT '',"
                       " tax_office TEXT NOT NULL DEFAULT '',"
                       " tax_number TEXT NOT NULL DEFAULT '',"
                       " contact TEXT NOT NULL DEFAULT '',"
                       " satici_no INTEGER REFERENCES representatives(satici_no))"),
        QStringLiteral("CREATE TABLE users ("
                       " sirano INTEGER PRIMARY KEY,"
                       " machine_id TEXT UNIQUE,"
                       " adi TEXT NOT NULL UNIQUE,"
                       " sifre TEXT NOT NULL,"
                       " musteri_tipi INTEGER NOT NULL,"
                       " aktif INTEGER NOT NULL DEFAULT 1,"
                       " kullanici_mail TEXT NOT NULL DEFAULT '',"
                       " carino INTEGER REFERENCES accounts(carino),"
                       " satici_no INTEGER REFERENCES representatives(satici_no))"),
        QStringLiteral("CREATE INDEX users_by_kind ON users(musteri_tipi, machine_id)"),
        // The client version the server publishes as current.
        QStringLiteral("INSERT INTO settings(key, value) VALUES ('client_version', '11')"),
    }};
}

} // namespace

const QList<Migration> &schemaMigrations()
{
    // The list is a function-local static, so it is built once, on first call, and initialised
    // safely even when called from several threads.
    static const QList<Migration> all{version1()};
    return all;
}

int latestSchemaVersion()
{
    // The version is read from the last entry, so entries must stay in ascending version order. An
    // empty list gives 0.
    return schemaMigrations().isEmpty() ? 0 : schemaMigrations().constLast().version;
}

} // namespace ravel::server
