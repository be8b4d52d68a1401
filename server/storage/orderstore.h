#pragma once
// Orders and their lines. An order is written whole, with its lines, by
// addOrder inside the caller's transaction.

#include "catalogstore.h"

#include <QList>
#include <QString>
#include <optional>

namespace ravel::server {

struct OrderLine {
    int number = 0;            // STOKHAR_NO
    int order = 0;             // IDNO
    int basketLine = 0;        // the basket SIRANO it came from
    int stock = 0;
    QString barkod;
    QString stokadi;
    double miktar = 0;
    double kdv = 0;
    double birimfiyat = 0;
    double ilkfiyat = 0;       // the price when ordered
    DiscountRates rates{};
    int campaign = 0;
    double tutar = 0;
    double indirimtutar = 0;
    double netbirimfiyat = 0;
    double vergitutari = 0;
    double nettutar = 0;
    double teslimEdilen = 0;
    int closed = 0;
    int giver = 0;
    QString verilisTarihi;     // ISO date-time
};

struct Order {
    int number = 0;            // IDNO
    int account = 0;
    QString tarih;             // ISO date-time
    int giver = 0;             // users.sirano
    int deliveryType = 0;
    int cargoType = 0;
    int cargoFirm = 0;
    int durum = 0;             // order_states 0..5
    QString vereninNotu;
    QString alanNotu;
    QString saticiNotu;
    QString kur = QStringLiteral("TL");
    double kurtl = 1;
    double tutar = 0;
    double indirim = 0;
    double vergi = 0;
    double nettutar = 0;
    QList<OrderLine> lines;    // filled by order() and addOrder()
};

class OrderStore {
public:
    virtual ~OrderStore() = default;

    // Writes the order and its lines; returns IDNO. Call inside a transaction.
    virtual int addOrder(const Order &order) = 0;
    virtual std::optional<Order> order(int number) = 0;          // with its lines
    virtual QList<Order> orders(int account) = 0;                // headers, newest first
    virtual int orderCount() = 0;
    virtual void setState(int order, int durum) = 0;
    virtual QString stateName(int durum) = 0;
    // Sum of the open quantities (ordered - delivered) of the account.
    virtual double openBalance(int account) = 0;
};

} // namespace ravel::server
