/*
 * Builds the select list for an account row and reads it back by position, so that any query can
 * embed the account columns at some offset.
 */
#include "sqlaccountrow.h"

#include <QStringList>
#include <QVariant>

namespace ravel::server {

QString accountColumns(const QString &alias)
{
    static const QStringList names{"carino", "carikod", "name", "city", "district", "address1", "address2",
                                   "phone1", "phone2", "fax1", "gsm", "email", "tax_office", "tax_number",
                                   "contact"};
    // With alias "a" the list reads "a.carino, a.carikod, …, COALESCE(a.satici_no, 0)". The prefix
    // also goes inside the COALESCE.
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QStringList columns;
    for (const QString &n : names)
        columns.append(prefix + n);
    // The sixteenth column: a missing representative reads as 0.
    columns.append(QStringLiteral("COALESCE(%1satici_no, 0)").arg(prefix));
    return columns.join(QStringLiteral(", "));
}

// first is the position of carino in q. The 16 values follow in accountColumns' order, so the two
// lists must change together.
Account readAccount(const SqlStatement &q, int first)
{
    Account a;
    a.number = q.value(first).toInt();
    a.code = q.value(first + 1).toString();
    a.name = q.value(first + 2).toString();
    a.city = q.value(first + 3).toString();
    a.district = q.value(first + 4).toString();
    a.address1 = q.value(first + 5).toString();
    a.address2 = q.value(first + 6).toString();
    a.phone1 = q.value(first + 7).toString();
    a.phone2 = q.value(first + 8).toString();
    a.fax1 = q.value(first + 9).toString();
    a.gsm = q.value(first + 10).toString();
    a.email = q.value(first + 11).toString();
    a.taxOffice = q.value(first + 12).toString();
    a.taxNumber = q.value(first + 13).toString();
    a.contact = q.value(first + 14).toString();
    a.representative = q.value(first + 15).toInt();
    return a;
}

} // namespace ravel::server
