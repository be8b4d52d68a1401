#pragma once
#include "server/storage/catalogstore.h"
#include "sqlsession.h"



namespace ravel::server {

// How a search finds its rows: through the index of the search texts' word
// tails, or by reading every stock (what the index must agree with).
enum class StockSearchPath { Indexed, Scan };

class SqlCatalogStore : public CatalogStore {
public:
    explicit SqlCatalogStore(SqlSession &session) : m_session(session) {}

    int addBrand(const QString &name) override;
    QList<Brand> brands() override;
    QList<Brand> brandsNamedWithin(qsizetype characters) override;
    void putPicture(int pictureNo, const QString &caption, const QByteArray &bytes) override;
    QByteArray picture(int pictureNo) override;
    QString pictureCaption(int pictureNo) override;
    void addStocks(const QList<StockEntry> &stocks) override;
    std::optional<Stock> stock(int number) override;
    int stockCount() override;
    int countStocks(const StockQuery &query) override;
    void forEachStock(const StockQuery &query, const std::function<void(Stock &&)> &visit) override;
    // SQLite steps through its rows; PostgreSQL's results come whole.
    bool readsWhileVisiting() const override { return m_session.dialect() == SqlDialect::Sqlite; }
    void setDiscounts(int account, int brand, const DiscountRates &rates) override;
    QMap<int, DiscountRates> discounts(int account) override;

    // The select list that readStock() reads, for other stores: the stock
    // on `alias` and its brand on `brand`, joined by brandJoin().
    static QString stockColumns(const QString &alias, const QString &brand);
    static QString brandJoin(const QString &alias, const QString &brand);
    static Stock readStock(const SqlStatement &q, int first);
    // The statement forEachStock() runs (also timed on its own by bench_search).
    static QString findStocksSql(const StockQuery &query, QVariantList *binds,
                                 StockSearchPath path = StockSearchPath::Indexed,
                                 SqlDialect dialect = SqlDialect::Sqlite);
    // The statement forEachStock() runs for a query with a code key that
    // some stock's code begins with (its word search sorted).
    static QString findCodesSql(const StockQuery &query, QVariantList *binds,
                                SqlDialect dialect = SqlDialect::Sqlite);
    static constexpr int kStockColumnCount = 29;

private:
    SqlSession &m_session;
};

} // namespace ravel::server
