#pragma once
// A database file with the demo data, filled by the real server and then
// changed by a test's own SQL, so that a later server on the file serves
// exactly the rows the test needs (seven campaign items, five opening
// advertisements, an announcement with a blank target, ...).

#include "appserverprocess.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace ravel::test {

// False with *error set when the server or a statement failed.
inline bool PrepareDemoDatabase(const QString &file, const QStringList &statements, QString *error,
                                const QStringList &serverArguments = {})
{
    {
        AppServerProcess filler;
        filler.setDatabase(file);
        if (!filler.start(serverArguments, error))
            return false;
        filler.killNow();   // the demo fill is committed before the server listens
    }
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open()) {
            *error = db.lastError().text();
            ok = false;
        }
        for (int i = 0; ok && i < statements.size(); ++i) {
            QSqlQuery q(db);
            if (!q.exec(statements.at(i))) {
                *error = statements.at(i) + QStringLiteral(": ") + q.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace ravel::test
