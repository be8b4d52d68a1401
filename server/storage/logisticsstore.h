#pragma once
// Delivery types, cargo types and cargo firms offered with an order.

#include <QList>
#include <QString>
#include <optional>

namespace ravel::server {

struct Choice {
    int id = 0;
    QString name;
};

struct CargoFirm {
    int number = 0;            // SIRANO
    int cargoType = 0;
    QString adi;
    QString uyari;
};

class LogisticsStore {
public:
    virtual ~LogisticsStore() = default;

    virtual int addDeliveryType(const QString &name) = 0;
    virtual int addCargoType(const QString &name) = 0;
    virtual int addCargoFirm(const CargoFirm &firm) = 0;

    virtual QList<Choice> deliveryTypes() = 0;      // in display order
    virtual QList<Choice> cargoTypes() = 0;
    virtual QList<CargoFirm> cargoFirms(int cargoType) = 0;
    virtual std::optional<CargoFirm> cargoFirm(int number) = 0;
    virtual bool hasDeliveryType(int id) = 0;
    virtual bool hasCargoType(int id) = 0;
};

} // namespace ravel::server
