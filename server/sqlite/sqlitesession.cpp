#include "sqlitesession.h"

#include "server/storage/storage.h"

#include <QSqlError>
#include <QVariant>

namespace ravel::server {

namespace {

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

QSqlQuery sqlPrepare(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(sql, q.lastError());
    return q;
}

void sqlRun(QSqlQuery &query, const QVariantList &binds)
{
    for (int i = 0; i < binds.size(); ++i)
        query.bindValue(i, textOrValue(binds.at(i)));
    if (!query.exec())
        fail(query.lastQuery(), query.lastError());
}

QSqlQuery sqlExec(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = sqlPrepare(db, sql);
    sqlRun(q, binds);
    return q;
}

} // namespace ravel::server
