/*
 * Works out an account's balance, overdue total and oldest overdue due date from its statement
 * movements, read under the session's read scope and settled after the read.
 */
#include "sqliteaccountstatusstore.h"

#include <QSqlQuery>
#include <QVariant>

namespace ravel::server {

AccountStatus SqliteAccountStatusStore::status(int account, const QDate &today)
{
    struct Debit {
        QDate due;
        double open;
    };
    QList<Debit> debits;
    double credits = 0;
    AccountStatus out;
    m_session.reading([&] {
        QSqlQuery q = sqlExec(m_session.database(), QStringLiteral(
            "SELECT vade_tarihi, borc, alacak FROM statement_movements WHERE carino = ? ORDER BY vade_tarihi, sirano"),
            {account});
        while (q.next()) {
            const double borc = q.value(1).toDouble();
            const double alacak = q.value(2).toDouble();
            if (borc > 0)
                debits.append({QDate::fromString(q.value(0).toString().left(10), Qt::ISODate), borc});
            credits += alacak;
            out.balance += borc - alacak;
        }
    });
    // Credits pay the oldest debits first; what is left of a debit due
    // before today is overdue.
    for (Debit &d : debits) {
        const double paid = std::min(credits, d.open);
        credits -= paid;
        d.open -= paid;
        // With debits of 100 then 50 and 120 credited, the first is paid and 30 of the second
        // stays open; leftovers up to 0.005 are ignored.
        if (d.open > 0.005 && d.due.isValid() && d.due < today) {
            out.overdue += d.open;
            if (!out.oldestOverdue.isValid() || d.due < out.oldestOverdue)
                out.oldestOverdue = d.due;
        }
    }
    return out;
}

} // namespace ravel::server
