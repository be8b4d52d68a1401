#pragma once
// The customer accounts as a sales representative sees them: search and
// status lists with balance, basket and order-state figures, the order-state
// counters, and the figures of the report grids. Reached through
// Storage::customers().

#include "userstore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace ravel::server {

// Whose accounts: those a representative serves, or one account alone.
struct AccountScope {
    int representative = 0;   // > 0: every account of this representative
    int account = 0;          // otherwise this account only
};

// A representative sees the accounts it serves, anyone else its own account.
inline AccountScope scopeOf(const TSonucBilgisi &user)
{
    if (IsRepresentative(user.MusteriTipi))
        return {user.SaticiNo, 0};
    return {0, user.CARINO};
}

// Order states by number (order_states.durum): 0 ALINDI .. 5 SEVK EDİLDİ.
constexpr int kOrderStateCount = 6;
using StateCounts = std::array<int, kOrderStateCount>;

struct CustomerRow {
    Account account;
    QString representativeName;  // SATICISI
    QString specialCode;         // OZELKOD
    QString mainGroup;           // ANAGRUP
    QString subGroup;            // ALTGRUP
    QString fax2;
    int paymentDays = 0;         // VADE
    double discount = 0;         // INDIRIM: the general first rate
    double balance = 0;          // TLBAKIYE: debits - credits as summed here, not rounded
    int basketLines = 0;         // SEPET
    StateCounts orders{};        // per order state
};

// One order of the report grid "Alınan Siparişler".
struct ReportOrder {
    QString sellerName;
    QDate date;
    int order = 0;
    double vat = 0, net = 0, amount = 0;
    int account = 0;
    QString currency;
    double rate = 1;
    int giver = 0;
    QString cargoType, delivery, giverName, accountCode, accountName, stateName, cargoFirm;
};

// One stock of the report grid "Satılan Stoklar": the sums of its order
// lines, not rounded.
struct ReportStock {
    QString barcode, code, name, brand;
    double quantity = 0, net = 0, vat = 0, amount = 0;
};

class CustomerStore {
public:
    virtual ~CustomerStore() = default;

    // The accounts of the scope in code order.
    virtual QList<CustomerRow> customers(const AccountScope &scope) = 0;
    // Accounts of the scope with basket lines.
    virtual int accountsWithBasket(const AccountScope &scope) = 0;
    // Orders of the scope per state.
    virtual StateCounts orderCounts(const AccountScope &scope) = 0;
    // Orders of the scope placed between the days (both included), by seller then date.
    virtual QList<ReportOrder> ordersBetween(const AccountScope &scope, const QDate &from, const QDate &to) = 0;
    // Stocks ordered by the scope between the days, most ordered first.
    virtual QList<ReportStock> stocksBetween(const AccountScope &scope, const QDate &from, const QDate &to) = 0;
    // Every account number in order.
    virtual QList<int> accountNumbers() = 0;
    // Profile codes of an account (demo data and administration).
    virtual void setProfile(int account, const QString &specialCode, const QString &mainGroup,
                            const QString &subGroup, const QString &fax2) = 0;
};

} // namespace ravel::server
