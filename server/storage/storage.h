#pragma once
// The one storage interface of the application server. Every query of every
// remote method goes through it, so that another database can replace SQLite.
// A Storage is used by one thread; StorageProvider::open() hands out one per
// worker.

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace ravel::server {

class CatalogStore;
class BasketStore;
class OrderStore;
class LogisticsStore;
class PromotionStore;
class AccountingStore;
class HistoryStore;
class CustomerStore;
class UserStore;

// A query or transaction that failed; the message is meant for the log and
// for the caller's error reply.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Storage {
public:
    virtual ~Storage() = default;

    // Runs work as one transaction: everything it changes is committed when
    // it returns, and nothing when it throws (the exception goes on).
    virtual void inTransaction(const std::function<void()> &work) = 0;

    virtual int schemaVersion() = 0;

    // Settings: small named values ("client_version", "demo_filled").
    virtual QString setting(const QString &key, const QString &fallback = {}) = 0;
    virtual void setSetting(const QString &key, const QString &value) = 0;

    // The stores of each business area (server/storage/), on this same
    // connection and inside its transactions.
    virtual CatalogStore &catalog() = 0;
    virtual BasketStore &basket() = 0;
    virtual OrderStore &orders() = 0;
    virtual LogisticsStore &logistics() = 0;
    virtual PromotionStore &promotions() = 0;
    virtual AccountingStore &accounting() = 0;
    virtual HistoryStore &history() = 0;
    virtual CustomerStore &customers() = 0;
    virtual UserStore &users() = 0;
};

// Opens storages on one database. Thread-safe; open() is called on the
// thread that will use the storage, which must be released on that thread.
class StorageProvider {
public:
    virtual ~StorageProvider() = default;
    virtual std::unique_ptr<Storage> open() = 0;
};

} // namespace ravel::server
