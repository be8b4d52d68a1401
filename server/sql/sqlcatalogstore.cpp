#include "sqlcatalogstore.h"

#include "sqlstatement.h"
#include <QVariant>

namespace ravel::server {

QString SqlCatalogStore::stockColumns(const QString &a, const QString &brand)
{
    static const char *columns[] = {
        "stokno", "barkod", "adi", "digeradi", "brand_no", "model", "finishkod", "oem1", "oem2", "oem3",
        "oem4", "dpkod", "ureticikodu", "anagrup", "ozelkod", "pkod", "barkodno", "birim", "kdv",
        "list_price", "campaign_price", "is_new", "campaign", "durum", "COALESCE(%1.picture_no, 0)",
        "kalan", "alinan_siparis", "verilen_siparis"};
    QStringList out;
    for (const char *c : columns) {
        const QString column = QString::fromLatin1(c);
        out.append(column.contains(QLatin1String("%1")) ? column.arg(a) : a + QLatin1Char('.') + column);
    }
    out.append(brand + QStringLiteral(".name"));
    return out.join(QStringLiteral(", "));
}

QString SqlCatalogStore::brandJoin(const QString &a, const QString &brand)
{
    return QStringLiteral(" JOIN brands %2 ON %2.brand_no = %1.brand_no").arg(a, brand);
}

Stock SqlCatalogStore::readStock(const SqlStatement &q, int f)
{
    Stock s;
    s.number = int(q.integer(f + 0));
    s.barkod = q.text(f + 1);
    s.adi = q.text(f + 2);
    s.digeradi = q.text(f + 3);
    s.brand = int(q.integer(f + 4));
    s.model = q.text(f + 5);
    s.finishkod = q.text(f + 6);
    s.oem1 = q.text(f + 7);
    s.oem2 = q.text(f + 8);
    s.oem3 = q.text(f + 9);
    s.oem4 = q.text(f + 10);
    s.dpkod = q.text(f + 11);
    s.ureticikodu = q.text(f + 12);
    s.anagrup = q.text(f + 13);
    s.ozelkod = q.text(f + 14);
    s.pkod = q.text(f + 15);
    s.barkodno = q.text(f + 16);
    s.birim = q.text(f + 17);
    s.kdv = q.real(f + 18);
    s.listPrice = q.real(f + 19);
    s.campaignPrice = q.real(f + 20);
    s.isNew = int(q.integer(f + 21));
    s.campaign = int(q.integer(f + 22));
    s.durum = int(q.integer(f + 23));
    s.picture = int(q.integer(f + 24));
    s.kalan = q.real(f + 25);
    s.alinanSiparis = q.real(f + 26);
    s.verilenSiparis = q.real(f + 27);
    s.marka = q.text(f + 28);
    return s;
}

int SqlCatalogStore::addBrand(const QString &name)
{
    int id = 0;
    m_session.inTransaction([&] {
        id = sqlExec(m_session, QStringLiteral("INSERT INTO brands(name) VALUES (?) RETURNING brand_no"), {name})
                 .returnedId();
    });
    return id;
}

namespace {
// The brands of `where` (with its values) by name.
QList<Brand> brandsWhere(SqlSession &session, const QString &where, const QVariantList &binds)
{
    QList<Brand> out;
    session.reading([&] {
        SqlStatement q = sqlExec(session, QStringLiteral("SELECT brand_no, name FROM brands") + where
                                              + QStringLiteral(" ORDER BY name"), binds);
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString()});
    });
    return out;
}
} // namespace

QList<Brand> SqlCatalogStore::brands()
{
    return brandsWhere(m_session, QString(), {});
}

QList<Brand> SqlCatalogStore::brandsNamedWithin(qsizetype characters)
{
    return brandsWhere(m_session, QStringLiteral(" WHERE length(name) <= ?"), {qlonglong(characters)});
}

void SqlCatalogStore::putPicture(int pictureNo, const QString &caption, const QByteArray &bytes)
{
    m_session.inTransaction([&] {
        sqlExec(m_session,
                QStringLiteral("INSERT INTO stock_pictures(picture_no, caption, jpeg) VALUES (?, ?, ?)"
                               " ON CONFLICT(picture_no) DO UPDATE SET caption = excluded.caption, jpeg = excluded.jpeg"),
                {pictureNo, caption, bytes.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes)});
    });
}

QByteArray SqlCatalogStore::picture(int pictureNo)
{
    QByteArray out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session, QStringLiteral("SELECT jpeg FROM stock_pictures WHERE picture_no = ?"), {pictureNo});
        if (q.next())
            out = q.value(0).toByteArray();
    });
    return out;
}

QString SqlCatalogStore::pictureCaption(int pictureNo)
{
    QString out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session, QStringLiteral("SELECT caption FROM stock_pictures WHERE picture_no = ?"), {pictureNo});
        if (q.next())
            out = q.value(0).toString();
    });
    return out;
}

namespace {
// Rows per INSERT of a bulk load: one statement and round trip for many
// rows, within every database's limit of bound values.
constexpr int kStocksPerInsert = 64;
constexpr int kStockInsertColumns = 29;
// A load this large changes what the planner should know of the table.
constexpr int kStatisticsAfterRows = 1000;

// What a large load leaves the planner: the statistics of the stocks and of
// the code keys their triggers wrote, and on PostgreSQL the trigram index's
// pending entries merged into it. Without either a search reads every stock
// instead of looking a code or a word up, until autovacuum comes by.
QStringList afterLoad(SqlDialect dialect)
{
    QStringList out;
    if (dialect == SqlDialect::Postgres)
        out.append(QStringLiteral("SELECT gin_clean_pending_list('stocks_search_trigrams')"));
    for (const QString &table : {QStringLiteral("stocks"), QStringLiteral("stock_codes")})
        out += refreshStatistics(dialect, table);
    return out;
}

QString stockInsert(int rows)
{
    QString row = QStringLiteral("(?");
    for (int c = 1; c < kStockInsertColumns; ++c)
        row += QStringLiteral(", ?");
    row += QLatin1Char(')');
    QStringList values(rows, row);
    return QStringLiteral(
               "INSERT INTO stocks(stokno, barkod, adi, digeradi, brand_no, model, finishkod, oem1, oem2, oem3, oem4,"
               " dpkod, ureticikodu, anagrup, ozelkod, pkod, barkodno, birim, kdv, list_price, campaign_price,"
               " is_new, campaign, durum, picture_no, kalan, alinan_siparis, verilen_siparis, search_text) VALUES ")
           + values.join(QStringLiteral(", "));
}
} // namespace

void SqlCatalogStore::addStocks(const QList<StockEntry> &stocks)
{
    m_session.inTransaction([&] {
        for (qsizetype first = 0; first < stocks.size(); first += kStocksPerInsert) {
            const qsizetype rows = qMin<qsizetype>(kStocksPerInsert, stocks.size() - first);
            QVariantList binds;
            binds.reserve(rows * kStockInsertColumns);
            for (qsizetype i = first; i < first + rows; ++i) {
                const auto &[s, searchText] = stocks[i];
                binds << (s.number == 0 ? QVariant() : QVariant(s.number)) << s.barkod << s.adi << s.digeradi
                      << s.brand << s.model << s.finishkod << s.oem1 << s.oem2 << s.oem3 << s.oem4 << s.dpkod
                      << s.ureticikodu << s.anagrup << s.ozelkod << s.pkod << s.barkodno << s.birim << s.kdv
                      << s.listPrice << s.campaignPrice << s.isNew << s.campaign << s.durum
                      << (s.picture == 0 ? QVariant() : QVariant(s.picture)) << s.kalan << s.alinanSiparis
                      << s.verilenSiparis << searchText;
            }
            sqlExec(m_session, stockInsert(int(rows)), binds);
        }
        if (stocks.size() >= kStatisticsAfterRows)
            for (const QString &statement : afterLoad(m_session.dialect()))
                sqlExec(m_session, statement);
    });
}

std::optional<Stock> SqlCatalogStore::stock(int number)
{
    std::optional<Stock> out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session,
                              QStringLiteral("SELECT ") + stockColumns(QStringLiteral("s"), QStringLiteral("br"))
                                  + QStringLiteral(" FROM stocks s") + brandJoin(QStringLiteral("s"), QStringLiteral("br"))
                                  + QStringLiteral(" WHERE s.stokno = ?"), {number});
        if (q.next())
            out = readStock(q, 0);
    });
    return out;
}

int SqlCatalogStore::stockCount()
{
    return countStocks({});
}

namespace {

// Shorter words begin too many word tails to be worth a lookup.
constexpr qsizetype kShortestLookup = 3;

// Whether the index's tokenizer takes every character of the word as a word
// character, as it did in the stored tails. Kept to the Latin letters and
// signs, whose classes every Unicode version agrees on; other words are
// matched by the exact comparison alone.
bool indexable(const QList<uint> &letters)
{
    if (letters.size() < kShortestLookup)
        return false;
    for (const uint c : letters) {
        const bool printable = (c > 0x20 && c < 0x7f) || (c > 0xa0 && c < 0x250);
        const QChar::Category kind = QChar::category(char32_t(c));
        if (!printable || kind == QChar::Separator_Space || kind == QChar::Other_Format || kind == QChar::Other_Control)
            return false;
    }
    return true;
}

// The index lookup of the words it can take: an FTS5 query in which every
// such word, quoted, must begin one of a stock's word tails. Empty when no
// word can be looked up.
QString tailsMatch(const QStringList &tokens)
{
    QStringList prefixes;
    for (const QString &t : tokens)
        if (indexable(t.toUcs4()))
            prefixes.append(QLatin1Char('"') + QString(t).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                            + QStringLiteral("\"*"));
    prefixes.removeDuplicates();
    return prefixes.join(QStringLiteral(" AND "));
}

// How the rows come into the result's order: found first and then sorted,
// or found by walking the stocks in that order up to the limit.
enum class StockOrder { Sorted, Walked };

// The index lookups of a search's words: on SQLite the word tails' FTS5
// index, on PostgreSQL the trigram index of the search texts, which LIKE
// uses for words of three letters or more. A walk in order on SQLite only
// tests its stocks against the index's findings.
void indexLookups(SqlDialect dialect, const QStringList &tokens, StockOrder order, QStringList *terms,
                  QVariantList *binds)
{
    if (dialect == SqlDialect::Postgres) {
        for (const QString &t : tokens) {
            if (t.size() < kShortestLookup)
                continue;
            QString pattern = t;
            pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char('%'), QStringLiteral("\\%"))
                .replace(QLatin1Char('_'), QStringLiteral("\\_"));
            terms->append(QStringLiteral("s.search_text LIKE ?"));
            binds->append(QLatin1Char('%') + pattern + QLatin1Char('%'));
        }
        return;
    }
    if (const QString match = tailsMatch(tokens); !match.isEmpty()) {
        terms->append(order == StockOrder::Walked
                          ? QStringLiteral("+s.stokno IN (SELECT rowid FROM stock_words WHERE stock_words MATCH ?)")
                          : QStringLiteral("s.stokno IN (SELECT rowid FROM stock_words WHERE stock_words MATCH ?)"));
        binds->append(match);
    }
}

// The terms of a query's words. The index only narrows the rows down:
// every word is still matched exactly against the stock's own text.
QStringList wordTerms(const StockQuery &query, SqlDialect dialect, StockSearchPath path, StockOrder order,
                      QVariantList *binds)
{
    QStringList terms;
    if (path == StockSearchPath::Indexed)
        indexLookups(dialect, query.foldedTokens, order, &terms, binds);
    for (const QString &t : query.foldedTokens) {
        terms.append(containsText(dialect, QStringLiteral("s.search_text")));
        binds->append(t);
    }
    return terms;
}

// The terms of a query's brand and flags.
QStringList filterTerms(const StockQuery &query, QVariantList *binds)
{
    QStringList terms;
    if (query.brand > 0) {
        terms.append(QStringLiteral("s.brand_no = ?"));
        binds->append(query.brand);
    }
    if (query.onlyNew)
        terms.append(QStringLiteral("s.is_new <> 0"));
    if (query.onlyCampaign)
        terms.append(QStringLiteral("s.campaign > 0"));
    return terms;
}

QString whereClause(const QStringList &terms)
{
    return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

// WHERE clause and its values for a query's words, brand and flags.
QString whereOf(const StockQuery &query, SqlDialect dialect, StockSearchPath path, StockOrder order,
                QVariantList *binds)
{
    QStringList terms = wordTerms(query, dialect, path, order, binds);
    terms += filterTerms(query, binds);
    return whereClause(terms);
}

// The result's order after its first keys. Sorted on SQLite, the brand
// name is an expression, so that the stocks_in_order index is not walked
// for it: a walk that meets few matches reads the whole catalogue out of
// the table's order. PostgreSQL's planner weighs the two ways itself.
QString orderKeys(SqlDialect dialect, StockOrder order)
{
    return dialect == SqlDialect::Sqlite && order == StockOrder::Sorted ? QStringLiteral("+br.name, s.barkod, s.stokno")
                                                                        : QStringLiteral("br.name, s.barkod, s.stokno");
}

QString limitOf(const StockQuery &query, QVariantList *binds)
{
    if (query.limit <= 0)
        return {};
    binds->append(query.limit);
    return QStringLiteral(" LIMIT ?");
}

// The search statement: `selected` of the matching stocks in the result's
// order.
QString searchSql(const StockQuery &query, SqlDialect dialect, StockSearchPath path, StockOrder order,
                  QVariantList *binds, const QString &selected)
{
    const QString where = whereOf(query, dialect, path, order, binds);
    return QStringLiteral("SELECT ") + selected + QStringLiteral(" FROM stocks s")
           + SqlCatalogStore::brandJoin(QStringLiteral("s"), QStringLiteral("br")) + where
           + QStringLiteral(" ORDER BY ") + orderKeys(dialect, order) + limitOf(query, binds);
}

// Built once: every search statement's text starts with it.
const QString &allColumns()
{
    static const QString columns = SqlCatalogStore::stockColumns(QStringLiteral("s"), QStringLiteral("br"));
    return columns;
}

// The keys that begin with a code key lie from the key itself up to the key
// followed by a character above every character a key holds.
QVariantList codeRange(const QString &key)
{
    return {key, key + QLatin1Char('{')};
}

const QString kCodePrefix = QStringLiteral("code >= ? AND code < ?");

// The search of a code key and words: the stocks that have a code whose key
// begins with the code key, and the first rows of the word search's own
// statement (its limit and order keep its plan), in the result's order
// after the stocks whose code is the key itself.
QString codeSearchSql(const StockQuery &query, SqlDialect dialect, StockOrder wordOrder, QVariantList *binds)
{
    const QString sql = QStringLiteral("SELECT ") + allColumns()
                        + QStringLiteral(", CASE WHEN EXISTS (SELECT 1 FROM stock_codes e WHERE e.code = ?"
                                         " AND e.stokno = s.stokno) THEN 0 ELSE 1 END AS code_rank FROM stocks s")
                        + SqlCatalogStore::brandJoin(QStringLiteral("s"), QStringLiteral("br"));
    binds->append(query.codeKey);
    QString matches = QStringLiteral("SELECT stokno FROM stock_codes WHERE ") + kCodePrefix;
    *binds += codeRange(query.codeKey);
    if (!query.foldedTokens.isEmpty()) {
        StockQuery words = query;
        words.codeKey.clear();
        matches += QStringLiteral(" UNION SELECT stokno FROM (")
                   + searchSql(words, dialect, StockSearchPath::Indexed, wordOrder, binds, QStringLiteral("s.stokno"))
                   + QStringLiteral(") w");
    }
    QStringList terms{QStringLiteral("s.stokno IN (") + matches + QLatin1Char(')')};
    terms += filterTerms(query, binds);
    return sql + whereClause(terms) + QStringLiteral(" ORDER BY code_rank, ")
           + orderKeys(dialect, StockOrder::Sorted) + limitOf(query, binds);
}

// Whether any stock has a code whose key begins with the code key: only
// then does the search read the codes' matches beside the words'.
bool anyCodeBegins(SqlSession &session, const QString &key)
{
    if (key.isEmpty())
        return false;
    SqlStatement q = sqlExec(session, QStringLiteral("SELECT 1 FROM stock_codes WHERE ") + kCodePrefix
                                          + QStringLiteral(" LIMIT 1"), codeRange(key));
    return q.next();
}

// Matches per answered row from which walking in order beats sorting: the
// walk passes over the stocks that do not match.
constexpr qint64 kWalkFromMatchesPerRow = 2;
// Stocks whose texts are tested to judge a search without index words.
constexpr qint64 kSampleStocks = 1000;
// What reading a stock in the walk's order costs against reading it in the
// table's; the walk must find its rows among this many times fewer stocks
// than a reading of every stock passes.
constexpr qint64 kWalkReadCost = 12;

// Whether a limited search matches so many stocks that walking them in the
// result's order up to the limit costs less than finding and sorting every
// match. The stocks of one brand are walked in their order whatever their
// number: the walk reads no other brand's. Else the index tells how many
// stocks have the words it can look up (counted only up to what decides);
// without such words, the share of matches among the first stocks stands
// for the share in the catalogue.
bool walkInOrder(SqlSession &session, const StockQuery &query)
{
    if (query.limit <= 0 || session.dialect() != SqlDialect::Sqlite)
        return false;
    if (query.brand > 0)
        return true;
    if (const QString match = tailsMatch(query.foldedTokens); !match.isEmpty()) {
        const qint64 enough = kWalkFromMatchesPerRow * query.limit;
        SqlStatement q = sqlExec(session, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM stock_words"
                                                         " WHERE stock_words MATCH ? LIMIT ?)"), {match, enough});
        return q.next() && q.value(0).toLongLong() >= enough;
    }
    QVariantList binds;
    const QString where = whereOf(query, SqlDialect::Sqlite, StockSearchPath::Scan, StockOrder::Sorted, &binds);
    SqlStatement q = sqlExec(session,
                             QStringLiteral("SELECT (SELECT COUNT(*) FROM (SELECT * FROM stocks LIMIT %1) s%2),"
                                            " (SELECT MAX(stokno) FROM stocks)").arg(kSampleStocks).arg(where),
                             binds);
    return q.next()
           && q.value(0).toLongLong() * q.value(1).toLongLong() >= kSampleStocks * kWalkReadCost * query.limit;
}

} // namespace

int SqlCatalogStore::countStocks(const StockQuery &query)
{
    int out = 0;
    m_session.reading([&] {
        QVariantList binds;
        QString where = whereOf(query, m_session.dialect(), StockSearchPath::Indexed, StockOrder::Sorted, &binds);
        if (anyCodeBegins(m_session, query.codeKey)) {
            binds.clear();
            QStringList either{wordTerms(query, m_session.dialect(), StockSearchPath::Indexed, StockOrder::Sorted,
                                         &binds).join(QStringLiteral(" AND "))};
            either.removeAll(QString());
            either.append(QStringLiteral("s.stokno IN (SELECT stokno FROM stock_codes WHERE ") + kCodePrefix
                          + QLatin1Char(')'));
            binds += codeRange(query.codeKey);
            const QString term = QStringLiteral("((") + either.join(QStringLiteral(") OR (")) + QStringLiteral("))");
            where = whereClause(QStringList{term} + filterTerms(query, &binds));
        }
        SqlStatement q = sqlExec(m_session, QStringLiteral("SELECT COUNT(*) FROM stocks s") + where, binds);
        if (q.next())
            out = q.value(0).toInt();
    });
    return out;
}

QString SqlCatalogStore::findStocksSql(const StockQuery &query, QVariantList *binds, StockSearchPath path,
                                       SqlDialect dialect)
{
    return searchSql(query, dialect, path, StockOrder::Sorted, binds, allColumns());
}

QString SqlCatalogStore::findCodesSql(const StockQuery &query, QVariantList *binds, SqlDialect dialect)
{
    return codeSearchSql(query, dialect, StockOrder::Sorted, binds);
}

void SqlCatalogStore::forEachStock(const StockQuery &query, const std::function<void(Stock &&)> &visit)
{
    m_session.reading([&] {
        const StockOrder order = walkInOrder(m_session, query) ? StockOrder::Walked : StockOrder::Sorted;
        QVariantList binds;
        const QString sql = anyCodeBegins(m_session, query.codeKey)
                                ? codeSearchSql(query, m_session.dialect(), order, &binds)
                                : searchSql(query, m_session.dialect(), StockSearchPath::Indexed, order, &binds,
                                            allColumns());
        SqlStatement q = sqlExec(m_session, sql, binds);
        while (q.next())
            visit(readStock(q, 0));
    });
}

void SqlCatalogStore::setDiscounts(int account, int brand, const DiscountRates &r)
{
    m_session.inTransaction([&] {
        sqlExec(m_session,
                QStringLiteral("INSERT INTO account_discounts(carino, brand_no, ind1, ind2, ind3, ind4)"
                               " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(carino, brand_no) DO UPDATE SET"
                               " ind1 = excluded.ind1, ind2 = excluded.ind2, ind3 = excluded.ind3, ind4 = excluded.ind4"),
                {account, brand, r[0], r[1], r[2], r[3]});
    });
}

QMap<int, DiscountRates> SqlCatalogStore::discounts(int account)
{
    QMap<int, DiscountRates> out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session,
                              QStringLiteral("SELECT brand_no, ind1, ind2, ind3, ind4 FROM account_discounts WHERE carino = ?"),
                              {account});
        while (q.next())
            out.insert(q.value(0).toInt(), {q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                                            q.value(4).toDouble()});
    });
    return out;
}

} // namespace ravel::server
