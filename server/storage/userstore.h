#pragma once
// Users, the customer accounts they act for and the sales representatives
// who serve those accounts. Reached through Storage::users().

#include "service/transferrecords.h"

#include <QList>
#include <QString>
#include <optional>

namespace ravel::server {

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
// are references, filled in by userRecordByMachine().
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

class UserStore {
public:
    virtual ~UserStore() = default;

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
};

} // namespace ravel::server
