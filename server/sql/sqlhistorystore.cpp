/*
 * Reads order history for display by joining orders with the names of their account, giver,
 * delivery type, cargo type, cargo firm and state, and edits single order lines and order totals.
 * Two private helpers each build one SELECT from shared column lists plus a caller's WHERE/ORDER
 * tail, and the public queries differ only in that tail and its binds. Rows are decoded by
 * position, so the column lists, their counts and the read functions must change together. Each
 * edit runs in its own transaction and rewrites only the columns it names.
 */
#include "sqlhistorystore.h"

#include "server/storage/storage.h"
#include "sqlcatalogstore.h"

#include "sqlstatement.h"
#include <QVariant>

namespace ravel::server {

namespace {

// The order header with its names; the alias of orders is "o".
const QString kSummaryColumns = QStringLiteral(
    "o.idno, o.carino, o.tarih, COALESCE(o.veren_sirano, 0), COALESCE(o.teslim_id, 0),"
    " COALESCE(o.kargo_type_id, 0), COALESCE(o.cargo_firm_id, 0), o.durum, o.verenin_notu, o.alan_notu,"
    " o.satici_notu, o.kur, o.kurtl, o.tutar, o.indirim, o.vergi, o.nettutar,"
    " COALESCE(a.carikod, ''), COALESCE(a.name, ''), COALESCE(u.adi, ''), COALESCE(d.name, ''),"
    " COALESCE(ct.name, ''), COALESCE(cf.adi, ''), COALESCE(st.name, '')");
// Must equal the number of columns in kSummaryColumns; lines() uses it to find where the stock
// columns start after a summary.
constexpr int kSummaryColumnCount = 24;
// Only the account join is inner, so an order whose carino has no accounts row is left out of
// every result. The other joins may miss and then yield the '' from the COALESCE in
// kSummaryColumns.
const QString kSummaryJoins = QStringLiteral(
    " JOIN accounts a ON a.carino = o.carino"
    " LEFT JOIN users u ON u.sirano = o.veren_sirano"
    " LEFT JOIN delivery_types d ON d.id = o.teslim_id"
    " LEFT JOIN cargo_types ct ON ct.id = o.kargo_type_id"
    " LEFT JOIN cargo_firms cf ON cf.sirano = o.cargo_firm_id"
    " LEFT JOIN order_states st ON st.durum = o.durum");

const QString kLineColumns = QStringLiteral(
    "l.sirano, l.idno, l.basket_sirano, l.stokno, l.barkod, l.stokadi, l.miktar, l.kdv, l.birimfiyat, l.ilkfiyat,"
    " l.ind1, l.ind2, l.ind3, l.ind4, l.campaign, l.tutar, l.indirimtutar, l.netbirimfiyat, l.vergitutari,"
    " l.nettutar, l.teslim_edilen, l.closed, COALESCE(l.veren_sirano, 0), l.verilis_tarihi");
// Must equal the number of columns in kLineColumns. In lines() the summary starts at this index
// and the stock at this plus kSummaryColumnCount, e.g. 24 + 24 = 48.
constexpr int kLineColumnCount = 24;

// Decodes one summary starting at column f, in kSummaryColumns order; f is 0 in summaries() and
// kLineColumnCount in lines(). Optional ids were COALESCEd to 0, so a missing giver or cargo firm
// reads as 0 and its name as empty.
OrderSummary readSummary(const SqlStatement &q, int f)
{
    OrderSummary s;
    Order &o = s.order;
    o.number = q.value(f + 0).toInt();
    o.account = q.value(f + 1).toInt();
    o.tarih = q.value(f + 2).toString();
    o.giver = q.value(f + 3).toInt();
    o.deliveryType = q.value(f + 4).toInt();
    o.cargoType = q.value(f + 5).toInt();
    o.cargoFirm = q.value(f + 6).toInt();
    o.durum = q.value(f + 7).toInt();
    o.vereninNotu = q.value(f + 8).toString();
    o.alanNotu = q.value(f + 9).toString();
    o.saticiNotu = q.value(f + 10).toString();
    o.kur = q.value(f + 11).toString();
    o.kurtl = q.value(f + 12).toDouble();
    o.tutar = q.value(f + 13).toDouble();
    o.indirim = q.value(f + 14).toDouble();
    o.vergi = q.value(f + 15).toDouble();
    o.nettutar = q.value(f + 16).toDouble();
    s.accountCode = q.value(f + 17).toString();
    s.accountName = q.value(f + 18).toString();
    s.giverName = q.value(f + 19).toString();
    s.deliveryName = q.value(f + 20).toString();
    s.cargoTypeName = q.value(f + 21).toString();
    s.cargoFirmName = q.value(f + 22).toString();
    s.stateName = q.value(f + 23).toString();
    return s;
}

// Decodes one order line from column f in kLineColumns order; columns f+10 to f+13 fill the four
// discount rates in turn.
OrderLine readLine(const SqlStatement &q, int f)
{
    OrderLine l;
    l.number = q.value(f + 0).toInt();
    l.order = q.value(f + 1).toInt();
    l.basketLine = q.value(f + 2).toInt();
    l.stock = q.value(f + 3).toInt();
    l.barkod = q.value(f + 4).toString();
    l.stokadi = q.value(f + 5).toString();
    l.miktar = q.value(f + 6).toDouble();
    l.kdv = q.value(f + 7).toDouble();
    l.birimfiyat = q.value(f + 8).toDouble();
    l.ilkfiyat = q.value(f + 9).toDouble();
    for (int i = 0; i < 4; ++i)
        l.rates[i] = q.value(f + 10 + i).toDouble();
    l.campaign = q.value(f + 14).toInt();
    l.tutar = q.value(f + 15).toDouble();
    l.indirimtutar = q.value(f + 16).toDouble();
    l.netbirimfiyat = q.value(f + 17).toDouble();
    l.vergitutari = q.value(f + 18).toDouble();
    l.nettutar = q.value(f + 19).toDouble();
    l.teslimEdilen = q.value(f + 20).toDouble();
    l.closed = q.value(f + 21).toInt();
    l.giver = q.value(f + 22).toInt();
    l.verilisTarihi = q.value(f + 23).toString();
    return l;
}

} // namespace

// where is appended after the joins, so it holds the whole WHERE and ORDER BY tail; binds fill its
// "?" in order.
QList<OrderSummary> SqlHistoryStore::summaries(const QString &where, const QVariantList &binds)
{
    QList<OrderSummary> out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session,
                              QStringLiteral("SELECT ") + kSummaryColumns + QStringLiteral(" FROM orders o")
                                  + kSummaryJoins + QLatin1Char(' ') + where, binds);
        while (q.next())
            out.append(readSummary(q, 0));
    });
    return out;
}

// Each row carries the line, its order header and its stock side by side. Columns 0-23 are the
// line and 24-47 the summary, and the stock columns start at 48 and are read by SqlCatalogStore
// with the aliases s and br. The inner join to stocks drops lines whose stokno has no stocks row.
QList<OrderLineView> SqlHistoryStore::lines(const QString &where, const QVariantList &binds)
{
    QList<OrderLineView> out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session,
                              QStringLiteral("SELECT ") + kLineColumns + QStringLiteral(", ") + kSummaryColumns
                                  + QStringLiteral(", ")
                                  + SqlCatalogStore::stockColumns(QStringLiteral("s"), QStringLiteral("br"))
                                  + QStringLiteral(" FROM order_lines l JOIN orders o ON o.idno = l.idno")
                                  + kSummaryJoins + QStringLiteral(" JOIN stocks s ON s.stokno = l.stokno")
                                  + SqlCatalogStore::brandJoin(QStringLiteral("s"), QStringLiteral("br"))
                                  + QLatin1Char(' ') + where,
                              binds);
        while (q.next()) {
            OrderLineView v;
            v.line = readLine(q, 0);
            v.order = readSummary(q, kLineColumnCount);
            v.stock = SqlCatalogStore::readStock(q, kLineColumnCount + kSummaryColumnCount);
            out.append(v);
        }
    });
    return out;
}

QList<OrderSummary> SqlHistoryStore::orderSummaries(int account)
{
    // Newest first; idno breaks ties between orders with the same tarih.
    return summaries(QStringLiteral("WHERE o.carino = ? ORDER BY o.tarih DESC, o.idno DESC"), {account});
}

std::optional<OrderSummary> SqlHistoryStore::orderSummary(int order)
{
    // idno identifies one order, so only the first row, if any, is used.
    const QList<OrderSummary> found = summaries(QStringLiteral("WHERE o.idno = ?"), {order});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QList<OrderLineView> SqlHistoryStore::orderLines(int account, int order)
{
    return lines(QStringLiteral("WHERE o.carino = ? AND l.idno = ? ORDER BY l.sirano"), {account, order});
}

QList<OrderLineView> SqlHistoryStore::openLines(int account)
{
    // Lists lines that are not closed and still have undelivered quantity. For example, miktar 10
    // with teslim_edilen 10 is excluded even while closed is 0. Oldest order first.
    return lines(QStringLiteral("WHERE o.carino = ? AND l.closed = 0 AND l.miktar - l.teslim_edilen > 0"
                                " ORDER BY o.tarih, l.sirano"), {account});
}

QList<OrderLineView> SqlHistoryStore::stockLines(int account, int stock)
{
    // A stock of 0 matches every stock; the value is bound twice because the clause has two "?".
    return lines(QStringLiteral("WHERE o.carino = ? AND (? = 0 OR l.stokno = ?) ORDER BY o.tarih DESC, l.sirano"),
                 {account, stock, stock});
}

std::optional<OrderLineView> SqlHistoryStore::line(int lineNumber)
{
    const QList<OrderLineView> found = lines(QStringLiteral("WHERE l.sirano = ?"), {lineNumber});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

// Marks the line closed so openLines no longer lists it, whatever quantity is still undelivered.
// An unknown lineNumber updates no row and raises nothing.
void SqlHistoryStore::closeBalance(int lineNumber)
{
    m_session.inTransaction([&] {
        sqlExec(m_session, QStringLiteral("UPDATE order_lines SET closed = 1 WHERE sirano = ?"), {lineNumber});
    });
}

void SqlHistoryStore::setDelivered(int lineNumber, double quantity)
{
    m_session.inTransaction([&] {
        // Overwrites the delivered quantity rather than adding to it.
        sqlExec(m_session, QStringLiteral("UPDATE order_lines SET teslim_edilen = ? WHERE sirano = ?"),
                {quantity, lineNumber});
    });
}

void SqlHistoryStore::setOrderedQuantity(int lineNumber, double quantity)
{
    // Changes only miktar; the stored amounts keep their old values until setLineAmounts writes
    // new ones.
    m_session.inTransaction([&] {
        sqlExec(m_session, QStringLiteral("UPDATE order_lines SET miktar = ? WHERE sirano = ?"),
                {quantity, lineNumber});
    });
}

void SqlHistoryStore::setPrice(int lineNumber, double unitPrice, double discount1)
{
    m_session.inTransaction([&] {
        // Only the first discount rate, ind1, is set; the other three rates and the amounts stay
        // as stored.
        sqlExec(m_session, QStringLiteral("UPDATE order_lines SET birimfiyat = ?, ind1 = ? WHERE sirano = ?"),
                {unitPrice, discount1, lineNumber});
    });
}

void SqlHistoryStore::setLineAmounts(const OrderLine &l)
{
    m_session.inTransaction([&] {
        // Writes the computed amounts as given, keyed by l.number; nothing is recalculated here.
        sqlExec(m_session, QStringLiteral("UPDATE order_lines SET tutar = ?, indirimtutar = ?, netbirimfiyat = ?,"
                                                     " vergitutari = ?, nettutar = ? WHERE sirano = ?"),
                {l.tutar, l.indirimtutar, l.netbirimfiyat, l.vergitutari, l.nettutar, l.number});
    });
}

void SqlHistoryStore::setOrderTotals(const Order &o)
{
    m_session.inTransaction([&] {
        // Stores the header totals from o, keyed by o.number; the lines are neither touched nor
        // summed.
        sqlExec(m_session,
                QStringLiteral("UPDATE orders SET tutar = ?, indirim = ?, vergi = ?, nettutar = ? WHERE idno = ?"),
                {o.tutar, o.indirim, o.vergi, o.nettutar, o.number});
    });
}

} // namespace ravel::server
