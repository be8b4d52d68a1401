#include "statementcache.h"

#include "server/storage/storage.h"

#include <QSqlError>
#include <QVariant>

namespace ravel::server {

namespace {

// Statement texts are built from a few templates; more than this many means
// texts that vary with their values, which a cache would only collect.
constexpr qsizetype kMaxKept = 256;

[[noreturn]] void fail(const QString &sql, const QSqlError &error)
{
    throw StorageError((sql + QStringLiteral(": ") + error.text()).toStdString());
}

QVariant textOrValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QVariant(QString(QLatin1String("")));
    return v;
}

} // namespace

SqliteCursor::SqliteCursor(StatementCache *cache, QString sql, QSqlQuery query)
    : m_cache(cache), m_sql(std::move(sql)), m_query(std::move(query))
{
}

SqliteCursor::~SqliteCursor()
{
    m_cache->giveBack(m_sql, std::move(m_query));
}

void SqliteCursor::rerun(const QVariantList &binds)
{
    bindAndRun(m_query, binds);
}

SqlStatement StatementCache::prepared(const QString &sql)
{
    const auto kept = m_free.find(sql);
    if (kept != m_free.end()) {
        QSqlQuery q = std::move(kept->second);
        m_free.erase(kept);
        return SqlStatement(std::make_unique<SqliteCursor>(this, sql, std::move(q)));
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(sql, q.lastError());
    return SqlStatement(std::make_unique<SqliteCursor>(this, sql, std::move(q)));
}

SqlStatement StatementCache::run(const QString &sql, const QVariantList &binds)
{
    SqlStatement s = prepared(sql);
    s.run(binds);
    return s;
}

void StatementCache::giveBack(const QString &sql, QSqlQuery &&query)
{
    // Reset at once: a statement left part-read would hold its read
    // snapshot (and, on a shared-cache database, its table locks).
    query.finish();
    if (m_free.count(sql) != 0 || !m_db.isOpen())
        return;
    if (qsizetype(m_free.size()) >= kMaxKept)
        m_free.clear();
    m_free.emplace(sql, std::move(query));
}

QStringList StatementCache::texts() const
{
    QStringList out;
    for (const auto &[sql, query] : m_free)
        out.append(sql);
    return out;
}

void StatementCache::clear()
{
    m_free.clear();
}

void bindAndRun(QSqlQuery &query, const QVariantList &binds)
{
    for (int i = 0; i < binds.size(); ++i)
        query.bindValue(i, textOrValue(binds.at(i)));
    if (!query.exec())
        fail(query.lastQuery(), query.lastError());
}

} // namespace ravel::server
