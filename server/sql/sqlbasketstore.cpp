/*
 * SqlBasketStore keeps each account's basket lines. Every reader goes through select, which joins
 * each line to its stock, its brand and the user who gave it, then appends the caller's WHERE
 * clause. Writers run one statement per transaction and report success through affected row
 * counts.
 */
#include "sqlbasketstore.h"

#include "sqlcatalogstore.h"

#include <QDateTime>
#include "sqlstatement.h"
#include <QVariant>

namespace ravel::server {

// where is pasted into the query text and must start with WHERE on alias l; its placeholders are
// filled from binds. Positions 0 to 17 are basket columns, and the stock columns read by readStock
// start at 18.
QList<BasketLine> SqlBasketStore::select(const QString &where, const QVariantList &binds)
{
    QList<BasketLine> out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "SELECT l.sirano, l.carino, l.stokno, l.barkod, l.stokadi, l.miktar, l.kdv, l.birimfiyat,"
            " l.ind1, l.ind2, l.ind3, l.ind4, l.campaign, l.sec, COALESCE(l.veren_sirano, 0), l.created_at,"
            " l.aciklama, COALESCE(u.adi, ''), ")
            + SqlCatalogStore::stockColumns(QStringLiteral("s"), QStringLiteral("br"))
            + QStringLiteral(" FROM basket_lines l JOIN stocks s ON s.stokno = l.stokno")
            + SqlCatalogStore::brandJoin(QStringLiteral("s"), QStringLiteral("br"))
            + QStringLiteral(" LEFT JOIN users u ON u.sirano = l.veren_sirano ") + where + QStringLiteral(" ORDER BY l.sirano"),
            binds);
        // The inner JOIN on stocks drops any line whose stock row is gone.
        while (q.next()) {
            BasketLine b;
            b.number = q.value(0).toInt();
            b.account = q.value(1).toInt();
            b.stock = q.value(2).toInt();
            b.barkod = q.value(3).toString();
            b.stokadi = q.value(4).toString();
            b.miktar = q.value(5).toDouble();
            b.kdv = q.value(6).toDouble();
            b.birimfiyat = q.value(7).toDouble();
            for (int i = 0; i < 4; ++i)
                b.rates[i] = q.value(8 + i).toDouble();
            b.campaign = q.value(12).toInt();
            b.sec = q.value(13).toInt();
            b.giver = q.value(14).toInt();
            b.createdAt = q.value(15).toString();
            b.aciklama = q.value(16).toString();
            b.giverName = q.value(17).toString();
            b.stockData = SqlCatalogStore::readStock(q, 18);
            out.append(b);
        }
    });
    return out;
}

QList<BasketLine> SqlBasketStore::lines(int account)
{
    return select(QStringLiteral("WHERE l.carino = ?"), {account});
}

QList<BasketLine> SqlBasketStore::selectedLines(int account)
{
    return select(QStringLiteral("WHERE l.carino = ? AND l.sec = 1"), {account});
}

std::optional<BasketLine> SqlBasketStore::line(int number)
{
    // The first matching line is returned; an empty result gives nullopt.
    const QList<BasketLine> found = select(QStringLiteral("WHERE l.sirano = ?"), {number});
    return found.isEmpty() ? std::nullopt : std::optional<BasketLine>(found.first());
}

std::optional<BasketLine> SqlBasketStore::lineForStock(int account, int stock)
{
    const QList<BasketLine> found = select(QStringLiteral("WHERE l.carino = ? AND l.stokno = ?"), {account, stock});
    return found.isEmpty() ? std::nullopt : std::optional<BasketLine>(found.first());
}

int SqlBasketStore::lineCount(int account)
{
    int out = 0;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session, QStringLiteral("SELECT COUNT(*) FROM basket_lines WHERE carino = ?"), {account});
        if (q.next())
            out = q.value(0).toInt();
    });
    return out;
}

int SqlBasketStore::addLine(const BasketLine &b)
{
    int id = 0;
    // A line with no creation time gets the current local time in ISO form.
    const QString created = b.createdAt.isEmpty()
        ? QDateTime::currentDateTime().toString(Qt::ISODate) : b.createdAt;
    m_session.inTransaction([&] {
        id = sqlExec(m_session, QStringLiteral(
                 "INSERT INTO basket_lines(sirano, carino, stokno, barkod, stokadi, miktar, kdv, birimfiyat,"
                 " ind1, ind2, ind3, ind4, campaign, sec, veren_sirano, created_at, aciklama)"
                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING sirano"),
                 {b.number == 0 ? QVariant() : QVariant(b.number), b.account, b.stock, b.barkod, b.stokadi,
                  b.miktar, b.kdv, b.birimfiyat, b.rates[0], b.rates[1], b.rates[2], b.rates[3], b.campaign,
                  b.sec, b.giver == 0 ? QVariant() : QVariant(b.giver), created, b.aciklama})
                 .returnedId();
    });
    return id;
}

// The carino test means a line of another account is left untouched. The method returns false
// unless exactly one row changed.
bool SqlBasketStore::updateLine(const BasketLine &b)
{
    bool changed = false;
    m_session.inTransaction([&] {
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "UPDATE basket_lines SET miktar = ?, birimfiyat = ?, ind1 = ?, ind2 = ?, ind3 = ?, ind4 = ?,"
            " veren_sirano = ? WHERE sirano = ? AND carino = ?"),
            {b.miktar, b.birimfiyat, b.rates[0], b.rates[1], b.rates[2], b.rates[3],
             b.giver == 0 ? QVariant() : QVariant(b.giver), b.number, b.account});
        changed = q.numRowsAffected() == 1;
    });
    return changed;
}

bool SqlBasketStore::setSelection(int number, int sec)
{
    bool changed = false;
    m_session.inTransaction([&] {
        // Unlike updateLine, this matches on sirano alone, without the account.
        changed = sqlExec(m_session, QStringLiteral("UPDATE basket_lines SET sec = ? WHERE sirano = ?"),
                          {sec, number}).numRowsAffected() == 1;
    });
    return changed;
}

bool SqlBasketStore::removeLine(int account, int number)
{
    return removeLines(account, {number}) == 1;
}

// The sum counts only rows actually deleted. A number not in this account's basket adds 0, and a
// number repeated in the list adds 0 the second time.
int SqlBasketStore::removeLines(int account, const QList<int> &numbers)
{
    int removed = 0;
    m_session.inTransaction([&] {
        SqlStatement q = m_session.prepare(
                                 QStringLiteral("DELETE FROM basket_lines WHERE carino = ? AND sirano = ?"));
        for (int n : numbers) {
            q.run({account, n});
            removed += q.numRowsAffected();
        }
    });
    return removed;
}

int SqlBasketStore::removeAll(int account)
{
    int removed = 0;
    m_session.inTransaction([&] {
        removed = sqlExec(m_session, QStringLiteral("DELETE FROM basket_lines WHERE carino = ?"), {account})
                      .numRowsAffected();
    });
    return removed;
}

} // namespace ravel::server
