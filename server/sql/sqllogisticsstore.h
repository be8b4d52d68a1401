/*
 * Declares the LogisticsStore that answers through a SqlSession held by reference. The private
 * helpers take a table name or a WHERE clause, so the delivery, cargo and firm methods share their
 * SQL.
 */
#pragma once
#include "server/storage/logisticsstore.h"
#include "sqlsession.h"

namespace ravel::server {

class SqlLogisticsStore : public LogisticsStore {
public:
    explicit SqlLogisticsStore(SqlSession &session) : m_session(session) {}

    int addDeliveryType(const QString &name) override;
    int addCargoType(const QString &name) override;
    int addCargoFirm(const CargoFirm &firm) override;
    QList<Choice> deliveryTypes() override;
    QList<Choice> cargoTypes() override;
    QList<CargoFirm> cargoFirms(int cargoType) override;
    std::optional<CargoFirm> cargoFirm(int number) override;
    bool hasDeliveryType(int id) override;
    bool hasCargoType(int id) override;

private:
    int addChoice(const QString &table, const QString &name);
    QList<Choice> choices(const QString &table);
    // where must be a WHERE clause without ORDER BY, which firms adds itself.
    QList<CargoFirm> firms(const QString &where, const QVariantList &binds);
    SqlSession &m_session;
};

} // namespace ravel::server
