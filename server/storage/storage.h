#pragma once
// The one storage interface of the application server. Every query of every
// remote method goes through it, so that another database can replace SQLite.
// A Storage is used by one thread; StorageProvider::open() hands out one per
// worker.

#include "service/transferrecords.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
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

// A query or transaction that failed; the message is meant for the log and
// for the caller's error reply.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A sales representative (`SaticiNo`).
struct Representative {
    int number = 0;          // 0: not stored yet
    QString name;
    QString phone;
    QString email;
};

// A customer account (`CARINO`).
struct Account {
    int number = 0;          // CARINO; 0: not stored yet
    QString code;            // carikod
    QString name;            // CariAdi
    QString city;
    QString district;
    QString address1;
    QString address2;
    QString phone1;
    QString phone2;
    QString fax1;
    QString gsm;
    QString email;
    QString taxOffice;
    QString taxNumber;
    QString contact;
    int representative = 0;  // Representative::number, 0 for none
};

// A user as stored: the account and representative parts of TSonucBilgisi
// are references, filled in by userByMachine().
struct User {
    int number = 0;          // Sirano; 0: not stored yet
    QString machineId;       // empty: not bound to a workstation
    QString name;            // ADI
    QString password;        // SIFRE
    int kind = 0;            // MusteriTipi
    int active = 1;          // AKTIF
    QString email;           // Kullanicimail
    int account = 0;         // CARINO, 0 for none
    int representative = 0;  // SaticiNo, 0 for none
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

    virtual int addRepresentative(const Representative &r) = 0;   // returns the number
    virtual QList<Representative> representatives() = 0;

    virtual int addAccount(const Account &a) = 0;                 // returns CARINO
    virtual std::optional<Account> account(int number) = 0;
    virtual int accountCount() = 0;

    virtual int addUser(const User &u) = 0;                       // returns Sirano
    virtual std::optional<User> userByName(const QString &name) = 0;
    virtual std::optional<User> userByMachine(const QString &machineId) = 0;
    // The first user of that kind not bound to any workstation.
    virtual std::optional<User> freeUserOfKind(int kind) = 0;
    virtual void bindMachine(int userNumber, const QString &machineId) = 0;
    virtual int userCount() = 0;

    // The full user record for a workstation, as BuyukGetir returns it;
    // nothing when no user is bound to that machine ID.
    virtual std::optional<TSonucBilgisi> userRecordByMachine(const QString &machineId) = 0;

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
};

// Opens storages on one database. Thread-safe; open() is called on the
// thread that will use the storage, which must be released on that thread.
class StorageProvider {
public:
    virtual ~StorageProvider() = default;
    virtual std::unique_ptr<Storage> open() = 0;
};

} // namespace ravel::server
