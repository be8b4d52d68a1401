/*
 * Stores whole orders, header and lines, and reads them back. addOrder writes both in one
 * transaction, headers decodes order rows for a caller's WHERE tail, and order() adds that order's
 * lines with a second read. Optional ids are written as NULL when zero and read back through
 * COALESCE as zero, so 0 means none on both sides. The remaining methods change an order's state,
 * look up state names, and count or sum across orders.
 */
#include "sqlorderstore.h"

#include "server/storage/storage.h"

#include "sqlstatement.h"
#include <QVariant>

namespace ravel::server {

namespace {

// Turns 0 into NULL so optional references stay empty; COALESCE on reading turns NULL back into 0.
QVariant nullIfZero(int v) { return v == 0 ? QVariant() : QVariant(v); }

} // namespace

int SqlOrderStore::addOrder(const Order &o)
{
    int id = 0;
    m_session.inTransaction([&] {
        // A zero o.number binds NULL, and RETURNING idno reports the number the row actually got.
        // line_count is taken from the lines passed in.
        id = sqlExec(m_session, QStringLiteral(
                 "INSERT INTO orders(idno, carino, tarih, veren_sirano, teslim_id, kargo_type_id, cargo_firm_id,"
                 " durum, verenin_notu, alan_notu, satici_notu, kur, kurtl, line_count, tutar, indirim, vergi, nettutar)"
                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING idno"),
                 {nullIfZero(o.number), o.account, o.tarih, nullIfZero(o.giver), nullIfZero(o.deliveryType),
                  nullIfZero(o.cargoType), nullIfZero(o.cargoFirm), o.durum, o.vereninNotu, o.alanNotu,
                  o.saticiNotu, o.kur, o.kurtl, int(o.lines.size()), o.tutar, o.indirim, o.vergi, o.nettutar})
                 .returnedId();
        // Prepared once and run once per line, inside the same transaction as the header, with the
        // id from the insert above as each line's idno.
        SqlStatement q = m_session.prepare(QStringLiteral(
            "INSERT INTO order_lines(idno, basket_sirano, stokno, barkod, stokadi, miktar, kdv, birimfiyat, ilkfiyat,"
            " ind1, ind2, ind3, ind4, campaign, tutar, indirimtutar, netbirimfiyat, vergitutari, nettutar,"
            " teslim_edilen, closed, veren_sirano, verilis_tarihi)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // A line without its own verilisTarihi is stamped with the order's tarih.
        for (const OrderLine &l : o.lines)
            q.run({id, l.basketLine, l.stock, l.barkod, l.stokadi, l.miktar, l.kdv, l.birimfiyat, l.ilkfiyat,
                       l.rates[0], l.rates[1], l.rates[2], l.rates[3], l.campaign, l.tutar, l.indirimtutar,
                       l.netbirimfiyat, l.vergitutari, l.nettutar, l.teslimEdilen, l.closed, nullIfZero(l.giver),
                       l.verilisTarihi.isEmpty() ? o.tarih : l.verilisTarihi});
    });
    return id;
}

QList<Order> SqlOrderStore::headers(const QString &where, const QVariantList &binds)
{
    QList<Order> out;
    m_session.reading([&] {
        // where follows "FROM orders" directly, so it carries the WHERE and ORDER BY. The column
        // indexes below follow this SELECT.
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "SELECT idno, carino, tarih, COALESCE(veren_sirano, 0), COALESCE(teslim_id, 0), COALESCE(kargo_type_id, 0),"
            " COALESCE(cargo_firm_id, 0), durum, verenin_notu, alan_notu, satici_notu, kur, kurtl, tutar, indirim,"
            " vergi, nettutar FROM orders ") + where, binds);
        while (q.next()) {
            Order o;
            o.number = q.value(0).toInt();
            o.account = q.value(1).toInt();
            o.tarih = q.value(2).toString();
            o.giver = q.value(3).toInt();
            o.deliveryType = q.value(4).toInt();
            o.cargoType = q.value(5).toInt();
            o.cargoFirm = q.value(6).toInt();
            o.durum = q.value(7).toInt();
            o.vereninNotu = q.value(8).toString();
            o.alanNotu = q.value(9).toString();
            o.saticiNotu = q.value(10).toString();
            o.kur = q.value(11).toString();
            o.kurtl = q.value(12).toDouble();
            o.tutar = q.value(13).toDouble();
            o.indirim = q.value(14).toDouble();
            o.vergi = q.value(15).toDouble();
            o.nettutar = q.value(16).toDouble();
            out.append(o);
        }
    });
    return out;
}

std::optional<Order> SqlOrderStore::order(int number)
{
    // The header is read first; when it is absent, the lines are not read at all.
    QList<Order> found = headers(QStringLiteral("WHERE idno = ?"), {number});
    if (found.isEmpty())
        return std::nullopt;
    Order o = found.first();
    // Lines are read in a second, separate reading call and appended in sirano order to the header
    // copy.
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "SELECT sirano, idno, basket_sirano, stokno, barkod, stokadi, miktar, kdv, birimfiyat, ilkfiyat,"
            " ind1, ind2, ind3, ind4, campaign, tutar, indirimtutar, netbirimfiyat, vergitutari, nettutar,"
            " teslim_edilen, closed, COALESCE(veren_sirano, 0), verilis_tarihi"
            " FROM order_lines WHERE idno = ? ORDER BY sirano"), {number});
        while (q.next()) {
            OrderLine l;
            l.number = q.value(0).toInt();
            l.order = q.value(1).toInt();
            l.basketLine = q.value(2).toInt();
            l.stock = q.value(3).toInt();
            l.barkod = q.value(4).toString();
            l.stokadi = q.value(5).toString();
            l.miktar = q.value(6).toDouble();
            l.kdv = q.value(7).toDouble();
            l.birimfiyat = q.value(8).toDouble();
            l.ilkfiyat = q.value(9).toDouble();
            for (int i = 0; i < 4; ++i)
                l.rates[i] = q.value(10 + i).toDouble();
            l.campaign = q.value(14).toInt();
            l.tutar = q.value(15).toDouble();
            l.indirimtutar = q.value(16).toDouble();
            l.netbirimfiyat = q.value(17).toDouble();
            l.vergitutari = q.value(18).toDouble();
            l.nettutar = q.value(19).toDouble();
            l.teslimEdilen = q.value(20).toDouble();
            l.closed = q.value(21).toInt();
            l.giver = q.value(22).toInt();
            l.verilisTarihi = q.value(23).toString();
            o.lines.append(l);
        }
    });
    return o;
}

QList<Order> SqlOrderStore::orders(int account)
{
    // Returns all orders of the account, newest number first, without their lines.
    return headers(QStringLiteral("WHERE carino = ? ORDER BY idno DESC"), {account});
}

int SqlOrderStore::orderCount()
{
    int out = 0;
    m_session.reading([&] {
        // Counts every order across all accounts.
        SqlStatement q = sqlExec(m_session, QStringLiteral("SELECT COUNT(*) FROM orders"));
        if (q.next())
            out = q.value(0).toInt();
    });
    return out;
}

void SqlOrderStore::setState(int order, int durum)
{
    m_session.inTransaction([&] {
        // Exactly one row must change. Any other count, such as 0 for an unknown order, throws
        // StorageError naming the order from inside the transaction.
        if (sqlExec(m_session, QStringLiteral("UPDATE orders SET durum = ? WHERE idno = ?"), {durum, order})
                .numRowsAffected() != 1)
            throw StorageError(QStringLiteral("Sipariş yok: %1").arg(order).toStdString());
    });
}

QString SqlOrderStore::stateName(int durum)
{
    QString out;
    m_session.reading([&] {
        // Returns an empty string when the state has no row.
        SqlStatement q = sqlExec(m_session, QStringLiteral("SELECT name FROM order_states WHERE durum = ?"), {durum});
        if (q.next())
            out = q.value(0).toString();
    });
    return out;
}

double SqlOrderStore::openBalance(int account)
{
    double out = 0;
    m_session.reading([&] {
        // Sums what is still to deliver on the account's open lines. Lines delivered in full or
        // beyond are left out, so they cannot lower the total: lines of 10 with 4 delivered and 5
        // with 7 delivered give 6, not 4. With no open lines, COALESCE gives 0.
        SqlStatement q = sqlExec(m_session, QStringLiteral(
            "SELECT COALESCE(SUM(l.miktar - l.teslim_edilen), 0) FROM order_lines l JOIN orders o ON o.idno = l.idno"
            " WHERE o.carino = ? AND l.closed = 0 AND l.miktar > l.teslim_edilen"), {account});
        if (q.next())
            out = q.value(0).toDouble();
    });
    return out;
}

} // namespace ravel::server
