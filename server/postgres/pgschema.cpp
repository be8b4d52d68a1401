/*
 * Translates SQLite CREATE statements for PostgreSQL. Type words are replaced by whole-word
 * regexes. A table with an "INTEGER PRIMARY KEY" column gets a BIGINT key, a sequence of its own,
 * and a trigger calling ravel_numbered. The function from postgresSupportStatements must exist
 * before those triggers are created.
 */
#include "pgschema.h"

#include <QRegularExpression>

namespace ravel::server {

namespace {

QString typesTranslated(QString s)
{
    static const QRegularExpression integer(QStringLiteral("\\bINTEGER\\b"));
    static const QRegularExpression real(QStringLiteral("\\bREAL\\b"));
    static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"));
    static const QRegularExpression text(QStringLiteral("\\bTEXT\\b"));
    // \b matches whole words only, so "INTEGERS" stays unchanged, and the replacement "BIGINT"
    // cannot match INTEGER again.
    s.replace(integer, QStringLiteral("BIGINT"));
    s.replace(real, QStringLiteral("DOUBLE PRECISION"));
    s.replace(blob, QStringLiteral("BYTEA"));
    // Texts compare and sort by their bytes, as SQLite's do.
    s.replace(text, QStringLiteral("TEXT COLLATE \"C\""));
    return s;
}

} // namespace

QStringList postgresSupportStatements()
{
    // The trigger takes the key column and the sequence as arguments. A null key is filled from
    // the sequence. A larger given key moves the sequence up to it; for example, inserting id 500
    // when the sequence's last value is 10 sets the sequence to 500, so the next generated id is
    // 501.
    return {QStringLiteral(
        "CREATE OR REPLACE FUNCTION ravel_numbered() RETURNS trigger LANGUAGE plpgsql AS $$"
        " DECLARE"
        "  key_column text := TG_ARGV[0];"
        "  numbers regclass := TG_ARGV[1]::regclass;"
        "  given bigint := (to_jsonb(NEW) ->> key_column)::bigint;"
        " BEGIN"
        "  IF given IS NULL THEN"
        "   NEW := jsonb_populate_record(NEW, jsonb_build_object(key_column, nextval(numbers)));"
        "  ELSIF given > COALESCE(pg_sequence_last_value(numbers), 0) THEN"
        "   PERFORM setval(numbers, given);"
        "  END IF;"
        "  RETURN NEW;"
        " END $$")};
}

QStringList postgresStatements(const QString &statement)
{
    // Anchored at the start, so "CREATE TABLE IF NOT EXISTS" does not match and is only
    // type-translated.
    static const QRegularExpression table(QStringLiteral("^CREATE TABLE (\\w+) \\("));
    static const QRegularExpression numberedKey(
        QStringLiteral("\\b(\\w+) INTEGER PRIMARY KEY( AUTOINCREMENT)?(?=[,)])"));
    const QRegularExpressionMatch created = table.match(statement);
    if (!created.hasMatch())
        return {typesTranslated(statement)};
    const QString name = created.captured(1);
    const QRegularExpressionMatch key = numberedKey.match(statement);
    if (!key.hasMatch())
        return {typesTranslated(statement)};
    const QString column = key.captured(1);
    QString create = statement;
    // For example, "CREATE TABLE mail (id INTEGER PRIMARY KEY AUTOINCREMENT, ...)" gets "id BIGINT
    // PRIMARY KEY", a sequence named mail_id_seq and a trigger named mail_numbered.
    create.replace(key.capturedStart(), key.capturedLength(), column + QStringLiteral(" BIGINT PRIMARY KEY"));
    const QString sequence = QStringLiteral("%1_%2_seq").arg(name, column);
    return {
        typesTranslated(create),
        QStringLiteral("CREATE SEQUENCE %1 OWNED BY %2.%3").arg(sequence, name, column),
        QStringLiteral("CREATE TRIGGER %1_numbered BEFORE INSERT ON %1 FOR EACH ROW"
                       " EXECUTE FUNCTION ravel_numbered('%2', '%3')").arg(name, column, sequence),
    };
}

} // namespace ravel::server
