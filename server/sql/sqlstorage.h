#pragma once
// A Storage on one SQL connection: the stores of every business area, the
// settings and the schema migrations, written once for every database. A
// database's own class supplies the session: how statements run, how
// reads and transactions are scoped.

#include "sqlsession.h"
#include "server/storage/storage.h"

#include <memory>

namespace ravel::server {

class SqlCatalogStore;
class SqlBasketStore;
class SqlOrderStore;
class SqlLogisticsStore;
class SqlPromotionStore;
class SqlAccountingStore;
class SqlHistoryStore;
class SqlCustomerStore;
class SqlUserStore;

class SqlStorage : public Storage, public SqlSession {
public:
    SqlStorage();
    ~SqlStorage() override;

    void inTransaction(const std::function<void()> &work) override = 0;
    int schemaVersion() override;
    QString setting(const QString &key, const QString &fallback = {}) override;
    void setSetting(const QString &key, const QString &value) override;

    // Applies the migrations this database lacks, each in its own
    // transaction. Throws StorageError when the database is newer than
    // this server. Servers sharing a database call it one at a time.
    void migrate();

    CatalogStore &catalog() override;
    BasketStore &basket() override;
    OrderStore &orders() override;
    LogisticsStore &logistics() override;
    PromotionStore &promotions() override;
    AccountingStore &accounting() override;
    HistoryStore &history() override;
    CustomerStore &customers() override;
    UserStore &users() override;

protected:
    // The statements a migration statement stands for on this database.
    virtual QStringList translated(const QString &statement) const { return {statement}; }
    // What the translated statements need, made before the first migration.
    virtual QStringList supportStatements() const { return {}; }

private:
    template <typename T> T &area(std::unique_ptr<T> &store);

    std::unique_ptr<SqlCatalogStore> m_catalog;
    std::unique_ptr<SqlBasketStore> m_basket;
    std::unique_ptr<SqlOrderStore> m_orders;
    std::unique_ptr<SqlLogisticsStore> m_logistics;
    std::unique_ptr<SqlPromotionStore> m_promotions;
    std::unique_ptr<SqlAccountingStore> m_accounting;
    std::unique_ptr<SqlHistoryStore> m_history;
    std::unique_ptr<SqlCustomerStore> m_customers;
    std::unique_ptr<SqlUserStore> m_users;
};

} // namespace ravel::server
