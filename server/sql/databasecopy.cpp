/*
 * Copies a SQLite database into a PostgreSQL database that already has its schema from the
 * migrations. Inside one target transaction and one source read, it lists the source's tables with
 * their columns and foreign-key targets, orders them parents first, and checks that each exists in
 * the target and holds no rows beyond those the migrations insert. It then clears those migration
 * rows, copies the rows in batched multi-row INSERTs, and moves sequences past SQLite's
 * AUTOINCREMENT values. Finally it compares the row counts table by table, throwing StorageError
 * on any mismatch.
 */
#include "databasecopy.h"

#include "schema.h"
#include "server/storage/storage.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace ravel::server {

namespace {

// Rows per INSERT: few round trips, and within PostgreSQL's limit of 65535
// values bound to one statement.
constexpr int kMaxBatchRows = 500;
// Keeps each statement far below the bound-value limit; the batch size is derived from it in
// copyRows.
constexpr int kMaxBatchValues = 20000;

struct SourceTable {
    QString name;
    QStringList columns;
    // Self-references are left out, so they never hold back the ordering.
    QSet<QString> references;   // tables its foreign keys point at
};

// Consumes every row and keeps only the first column, as text.
QStringList texts(SqlStatement query)
{
    QStringList out;
    while (query.next())
        out.append(query.value(0).toString());
    return out;
}

qint64 rowCount(SqlSession &session, const QString &table)
{
    SqlStatement q = session.run(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), {});
    // The table name is formatted into the SQL text; a query with no row counts as 0.
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The tables the migrations put rows in; schema_version is written by
// each migration on both databases and is not copied.
QSet<QString> tablesFilledBySchema()
{
    // Collects every table named after INSERT INTO in any migration's PostgreSQL statements.
    static const QRegularExpression insert(QStringLiteral("\\bINSERT INTO (\\w+)"));
    QSet<QString> out{QStringLiteral("schema_version")};
    for (const Migration &m : schemaMigrations())
        for (const QString &statement : m.statementsFor(SqlDialect::Postgres))
            for (auto it = insert.globalMatch(statement); it.hasNext();)
                out.insert(it.next().captured(1));
    return out;
}

// The source's own tables: not SQLite's, nor a full-text index or the
// tables it keeps its index in, which PostgreSQL builds in its own way.
QList<SourceTable> sourceTables(SqlSession &source)
{
    // The query skips sqlite_-prefixed tables, virtual tables, and any table named after a virtual
    // table plus an underscore; a virtual table "stock_fts" excludes "stock_fts_data". Ordering by
    // rowid keeps the tables' creation order.
    const QStringList names = texts(source.run(
        QStringLiteral("SELECT t.name FROM sqlite_master t WHERE t.type = 'table'"
                       " AND t.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND t.sql NOT LIKE 'CREATE VIRTUAL TABLE%'"
                       " AND NOT EXISTS (SELECT 1 FROM sqlite_master v WHERE v.type = 'table'"
                       "  AND v.sql LIKE 'CREATE VIRTUAL TABLE%' AND substr(t.name, 1, length(v.name) + 1) = v.name || '_')"
                       " ORDER BY t.rowid"),
        {}));
    QList<SourceTable> out;
    for (const QString &name : names) {
        // Columns come in declaration order (cid), the same order used for both SELECT and INSERT.
        SourceTable t{name, texts(source.run(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {name})), {}};
        for (const QString &referenced :
             texts(source.run(QStringLiteral("SELECT \"table\" FROM pragma_foreign_key_list(?)"), {name})))
            if (referenced != name)
                t.references.insert(referenced);
        out.append(t);
    }
    return out;
}

// Referenced tables before the tables that reference them.
QList<SourceTable> inDependencyOrder(QList<SourceTable> pending)
{
    QList<SourceTable> out;
    QSet<QString> placed;
    while (!pending.isEmpty()) {
        // Takes the first pending table whose references are all placed. If B references nothing
        // and A references B, B is placed first, then A.
        const auto ready = std::find_if(pending.begin(), pending.end(), [&](const SourceTable &t) {
            return std::all_of(t.references.begin(), t.references.end(),
                               [&](const QString &r) { return placed.contains(r); });
        });
        // No ready table means a cycle or a reference to a table outside this list, such as an
        // excluded one.
        if (ready == pending.end())
            throw StorageError(QStringLiteral("the foreign keys of table %1 form a cycle or point at a missing table")
                                   .arg(pending.constFirst().name).toStdString());
        placed.insert(ready->name);
        out.append(*ready);
        pending.erase(ready);
    }
    return out;
}

void requireEmpty(SqlSession &target, const QList<SourceTable> &tables, const QSet<QString> &filledBySchema)
{
    for (const SourceTable &t : tables) {
        if (!target.run(tableExistsQuery(SqlDialect::Postgres, t.name), {}).next())
            throw StorageError(QStringLiteral("the target has no table %1").arg(t.name).toStdString());
        // Tables the migrations fill may hold rows, because those rows are deleted before the
        // copy.
        if (!filledBySchema.contains(t.name) && rowCount(target, t.name) > 0)
            throw StorageError(QStringLiteral("the target is not empty (table %1 has rows); copy into a new, "
                                              "empty database")
                                   .arg(t.name).toStdString());
    }
}

qint64 copyRows(SqlSession &source, SqlSession &target, const SourceTable &table)
{
    const int width = int(table.columns.size());
    // For example, 30 columns give 20000/30 = 666, capped at 500; 50 columns give 400; more than
    // 20000 columns still give 1.
    const int batch = qBound(1, kMaxBatchValues / width, kMaxBatchRows);
    const QString row = QLatin1Char('(') + QStringList(width, QStringLiteral("?")).join(QStringLiteral(", "))
                        + QLatin1Char(')');
    const QString columns = table.columns.join(QStringLiteral(", "));
    const auto insert = [&](int rows) {
        return QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table.name, columns)
               + QStringList(rows, row).join(QStringLiteral(", "));
    };
    // The full-batch statement is prepared once and reused.
    SqlStatement full = target.prepare(insert(batch));
    SqlStatement read = source.run(QStringLiteral("SELECT %1 FROM %2").arg(columns, table.name), {});
    QVariantList values;
    values.reserve(batch * width);
    qint64 copied = 0;
    while (read.next()) {
        for (int c = 0; c < width; ++c) {
            const QVariant v = read.value(c);
            // A typed null would bind as empty text; NULL stays NULL.
            values.append(v.isNull() ? QVariant() : v);
        }
        if (++copied % batch == 0) {
            full.run(values);
            values.clear();
        }
    }
    if (!values.isEmpty())
        target.run(insert(int(copied % batch)), values);
    return copied;
}

// An AUTOINCREMENT key never gives a number SQLite gave before, even that
// of a deleted row: PostgreSQL's sequence goes on above it too. (Above the
// copied keys it already is: the insert trigger moved it past each.)
void continueSequences(SqlSession &source, SqlSession &target)
{
    // Returns early when the source has no sqlite_sequence table to read.
    if (!source.run(tableExistsQuery(SqlDialect::Sqlite, QStringLiteral("sqlite_sequence")), {}).next())
        return;
    QList<std::pair<QString, qint64>> given;
    for (SqlStatement q = source.run(QStringLiteral("SELECT name, seq FROM sqlite_sequence WHERE seq > 0"), {});
         q.next();)
        given.append({q.value(0).toString(), q.value(1).toLongLong()});
    for (const auto &[table, seq] : given) {
        const QStringList key =
            texts(source.run(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk = 1"), {table}));
        if (key.size() != 1)
            continue;
        // The sequence moves to the larger of SQLite's value and its own last value, never
        // backwards; with seq 120 and a last value of 100 it is set to 120, so the next key is
        // 121. Columns without a serial sequence are skipped by the WHERE clause.
        target.run(QStringLiteral("SELECT setval(s, GREATEST(?, COALESCE(pg_sequence_last_value(s), 0)))"
                                  " FROM (SELECT pg_get_serial_sequence(?, ?)::regclass AS s) AS numbers"
                                  " WHERE s IS NOT NULL"),
                   {seq, table, key.constFirst()});
    }
}

} // namespace

QList<CopiedTable> copySqliteToPostgres(SqlSession &source, SqlSession &target)
{
    // Any other pair of dialects is refused before anything runs.
    if (source.dialect() != SqlDialect::Sqlite || target.dialect() != SqlDialect::Postgres)
        throw StorageError("the copy goes from SQLite to PostgreSQL");
    const QSet<QString> filledBySchema = tablesFilledBySchema();
    QList<CopiedTable> copied;
    target.inTransaction([&] {
        // Clearing at the start of the body means a rerun of the body starts from an empty list.
        copied.clear();
        source.reading([&] {
            const QList<SourceTable> tables = inDependencyOrder(sourceTables(source));
            requireEmpty(target, tables, filledBySchema);
            // The schema's own rows go first, children before parents.
            for (auto t = tables.crbegin(); t != tables.crend(); ++t)
                if (filledBySchema.contains(t->name) && t->name != QLatin1String("schema_version"))
                    target.run(QStringLiteral("DELETE FROM %1").arg(t->name), {});
            for (const SourceTable &t : tables)
                copied.append({t.name, t.name == QLatin1String("schema_version") || keptByTriggers(t.name)
                                           ? rowCount(source, t.name)
                                           : copyRows(source, target, t)});
            continueSequences(source, target);
            for (const CopiedTable &t : copied) {
                // Counts are compared after the sequence step, for every listed table, including
                // those filled by triggers.
                const qint64 there = rowCount(target, t.name);
                if (there != rowCount(source, t.name))
                    throw StorageError(QStringLiteral("table %1 has %2 rows in the SQLite database but %3 in the "
                                                      "copy; nothing was copied")
                                           .arg(t.name).arg(rowCount(source, t.name)).arg(there).toStdString());
            }
        });
    });
    return copied;
}

} // namespace ravel::server
