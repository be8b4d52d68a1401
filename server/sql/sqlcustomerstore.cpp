/*
 * Reads customer lists and order reports for an AccountScope, and writes an account's profile
 * fields. Every scoped query appends kInScope and binds scopeBinds(), so the scope's four values
 * must come before any dates in each statement. Reads run inside the session's reading() callback
 * and the profile update runs inside inTransaction(). Rows are copied out by fixed column
 * positions, so a select list and its reader must change together.
 */
#include "sqlcustomerstore.h"

#include "sqlaccountrow.h"

#include "sqlstatement.h"
#include <QVariant>

namespace ravel::server {

namespace {

// The accounts of a scope, on the accounts alias "a"; binds scopeBinds().
const QString kInScope = QStringLiteral("((? > 0 AND a.satici_no = ?) OR (? = 0 AND a.carino = ?))");

// Values in the order of kInScope's four placeholders. With representative 5 and account 12 the
// binds are 5, 5, 5, 12: the first branch keeps accounts with satici_no 5, and the second fails
// because 5 is not 0. With representative 0, only carino 12 matches. A negative representative
// satisfies neither branch and matches no account.
QVariantList scopeBinds(const AccountScope &s)
{
    return {s.representative, s.representative, s.representative, s.account};
}

// ISO form yyyy-MM-dd has the same shape as the first ten characters of o.tarih, so BETWEEN
// compares day strings in calendar order and includes both ends.
QString isoDay(const QDate &d) { return d.toString(Qt::ISODate); }

} // namespace

QList<CustomerRow> SqlCustomerStore::customers(const AccountScope &scope)
{
    // One correlated count per order state, appended last so that state s lands at column 25 + s.
    // The state number is written into the SQL text rather than bound, so scopeBinds() stays the
    // statement's only set of values.
    QString states;
    for (int s = 0; s < kOrderStateCount; ++s)
        states += QStringLiteral(", (SELECT COUNT(*) FROM orders o WHERE o.carino = a.carino AND o.durum = %1)").arg(s);
    QList<CustomerRow> out;
    m_session.reading([&] {
        // The discount is the ind1 of the account's brand 0 row, or 0 when there is none. The
        // balance is the sum of borc - alacak over the account's statement movements, or 0 when it
        // has none.
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "SELECT ") + accountColumns(QStringLiteral("a")) + QStringLiteral(
            ", COALESCE(r.name, ''), a.ozel_kod, a.ana_grup, a.alt_grup, a.fax2, a.payment_days,"
            " COALESCE((SELECT ind1 FROM account_discounts d WHERE d.carino = a.carino AND d.brand_no = 0), 0),"
            " (SELECT COALESCE(SUM(borc - alacak), 0) FROM statement_movements m WHERE m.carino = a.carino),"
            " (SELECT COUNT(*) FROM basket_lines b WHERE b.carino = a.carino)")
            + states + QStringLiteral(
            " FROM accounts a LEFT JOIN representatives r ON r.satici_no = a.satici_no WHERE ")
            + kInScope + QStringLiteral(" ORDER BY a.carikod"), scopeBinds(scope));
        while (q.next()) {
            CustomerRow c;
            // readAccount() takes the accountColumns() part. The fixed positions from 16 onward
            // hold only while that part is sixteen columns long.
            c.account = readAccount(q);
            c.representativeName = q.value(16).toString();
            c.specialCode = q.value(17).toString();
            c.mainGroup = q.value(18).toString();
            c.subGroup = q.value(19).toString();
            c.fax2 = q.value(20).toString();
            c.paymentDays = q.value(21).toInt();
            c.discount = q.value(22).toDouble();
            c.balance = q.value(23).toDouble();
            c.basketLines = q.value(24).toInt();
            for (int s = 0; s < kOrderStateCount; ++s)
                c.orders[s] = q.value(25 + s).toInt();
            out.append(c);
        }
    });
    return out;
}

int SqlCustomerStore::accountsWithBasket(const AccountScope &scope)
{
    int n = 0;
    m_session.reading([&] {
        // EXISTS counts each account once, however many basket lines it has.
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "SELECT COUNT(*) FROM accounts a WHERE ") + kInScope
            + QStringLiteral(" AND EXISTS (SELECT 1 FROM basket_lines b WHERE b.carino = a.carino)"), scopeBinds(scope));
        if (q.next())
            n = q.value(0).toInt();
    });
    return n;
}

StateCounts SqlCustomerStore::orderCounts(const AccountScope &scope)
{
    // Zero-initialised so that a state with no orders reads 0.
    StateCounts counts{};
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "SELECT o.durum, COUNT(*) FROM orders o JOIN accounts a ON a.carino = o.carino WHERE ") + kInScope
            + QStringLiteral(" GROUP BY o.durum"), scopeBinds(scope));
        while (q.next()) {
            const int state = q.value(0).toInt();
            // A durum outside 0 to kOrderStateCount - 1 is skipped rather than written past the
            // array.
            if (state >= 0 && state < kOrderStateCount)
                counts[state] = q.value(1).toInt();
        }
    });
    return counts;
}

QList<ReportOrder> SqlCustomerStore::ordersBetween(const AccountScope &scope, const QDate &from, const QDate &to)
{
    QList<ReportOrder> out;
    m_session.reading([&] {
        // The LEFT JOINs with COALESCE keep an order whose seller, user, delivery, cargo or state
        // row is missing, giving it empty names. ORDER BY 1 groups the report by seller name, then
        // by date and order number.
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "SELECT COALESCE(r.name, ''), o.tarih, o.idno, o.vergi, o.nettutar, o.tutar, o.carino, o.kur, o.kurtl,"
            " COALESCE(o.veren_sirano, 0), COALESCE(ct.name, ''), COALESCE(d.name, ''), COALESCE(u.adi, ''),"
            " a.carikod, a.name, COALESCE(st.name, ''), COALESCE(cf.adi, '')"
            " FROM orders o JOIN accounts a ON a.carino = o.carino"
            " LEFT JOIN representatives r ON r.satici_no = a.satici_no"
            " LEFT JOIN users u ON u.sirano = o.veren_sirano"
            " LEFT JOIN delivery_types d ON d.id = o.teslim_id"
            " LEFT JOIN cargo_types ct ON ct.id = o.kargo_type_id"
            " LEFT JOIN cargo_firms cf ON cf.sirano = o.cargo_firm_id"
            " LEFT JOIN order_states st ON st.durum = o.durum WHERE ") + kInScope
            + QStringLiteral(" AND substr(o.tarih, 1, 10) BETWEEN ? AND ? ORDER BY 1, o.tarih, o.idno"),
            scopeBinds(scope) + QVariantList{isoDay(from), isoDay(to)});
        while (q.next()) {
            ReportOrder r;
            r.sellerName = q.value(0).toString();
            // Only the day part is parsed, matching the day-level filter.
            r.date = QDate::fromString(q.value(1).toString().left(10), Qt::ISODate);
            r.order = q.value(2).toInt();
            r.vat = q.value(3).toDouble();
            r.net = q.value(4).toDouble();
            r.amount = q.value(5).toDouble();
            r.account = q.value(6).toInt();
            r.currency = q.value(7).toString();
            r.rate = q.value(8).toDouble();
            r.giver = q.value(9).toInt();
            r.cargoType = q.value(10).toString();
            r.delivery = q.value(11).toString();
            r.giverName = q.value(12).toString();
            r.accountCode = q.value(13).toString();
            r.accountName = q.value(14).toString();
            r.stateName = q.value(15).toString();
            r.cargoFirm = q.value(16).toString();
            out.append(r);
        }
    });
    return out;
}

QList<ReportStock> SqlCustomerStore::stocksBetween(const AccountScope &scope, const QDate &from, const QDate &to)
{
    QList<ReportStock> out;
    m_session.reading([&] {
        // Per-stock totals of quantity, net, tax and gross over the scope's order lines in the
        // range, largest quantity first, with barkod breaking ties. The inner join to stocks drops
        // any line whose stock row is gone.
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "SELECT s.barkod, s.finishkod, s.adi, COALESCE(b.name, ''), SUM(l.miktar), SUM(l.nettutar),"
            " SUM(l.vergitutari), SUM(l.tutar)"
            " FROM order_lines l JOIN orders o ON o.idno = l.idno JOIN accounts a ON a.carino = o.carino"
            " JOIN stocks s ON s.stokno = l.stokno LEFT JOIN brands b ON b.brand_no = s.brand_no WHERE ")
            + kInScope + QStringLiteral(" AND substr(o.tarih, 1, 10) BETWEEN ? AND ?"
            " GROUP BY s.stokno, b.name ORDER BY SUM(l.miktar) DESC, s.barkod"),
            scopeBinds(scope) + QVariantList{isoDay(from), isoDay(to)});
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble()});
    });
    return out;
}

QList<int> SqlCustomerStore::accountNumbers()
{
    QList<int> out;
    m_session.reading([&] {
        // Every account, not limited to a scope.
        SqlStatement q = sqlExec(m_session, QStringLiteral("SELECT carino FROM accounts ORDER BY carino"));
        while (q.next())
            out.append(q.value(0).toInt());
    });
    return out;
}

void SqlCustomerStore::setProfile(int account, const QString &specialCode, const QString &mainGroup,
                                     const QString &subGroup, const QString &fax2)
{
    // All four fields are overwritten together, so a caller changing one field must pass the
    // current values of the others.
    m_session.inTransaction([&] {
        sqlExec(m_session, QStringLiteral(
            "UPDATE accounts SET ozel_kod = ?, ana_grup = ?, alt_grup = ?, fax2 = ? WHERE carino = ?"),
            {specialCode, mainGroup, subGroup, fax2, account});
    });
}

} // namespace ravel::server
