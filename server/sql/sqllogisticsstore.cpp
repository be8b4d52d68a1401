/*
 * Keeps the choice lists for delivery types, cargo types and cargo firms. Delivery and cargo types
 * share one pair of helpers that take the table name, and firms have their own. Every list is
 * returned in sira order, and each insert sets sira to one past the current largest, so new
 * entries come last.
 */
#include "sqllogisticsstore.h"

#include "sqlstatement.h"
#include <QVariant>

namespace ravel::server {

// table is one of our own constant names, never user input.
int SqlLogisticsStore::addChoice(const QString &table, const QString &name)
{
    // The new row's sira is the table's largest plus one, or 1 when the table is empty, and
    // RETURNING id hands the new key back to the caller.
    int id = 0;
    m_session.inTransaction([&] {
        id = sqlExec(m_session,
                     QStringLiteral("INSERT INTO %1(name, sira) VALUES (?, (SELECT COALESCE(MAX(sira), 0) + 1 FROM %1)) RETURNING id")
                         .arg(table), {name})
                 .returnedId();
    });
    return id;
}

QList<Choice> SqlLogisticsStore::choices(const QString &table)
{
    QList<Choice> out;
    m_session.reading([&] {
        // Ties in sira fall back to id, so the listed order stays fixed.
        SqlStatement q = sqlExec(m_session, QStringLiteral("SELECT id, name FROM %1 ORDER BY sira, id").arg(table));
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString()});
    });
    return out;
}

int SqlLogisticsStore::addDeliveryType(const QString &name) { return addChoice(QStringLiteral("delivery_types"), name); }
int SqlLogisticsStore::addCargoType(const QString &name) { return addChoice(QStringLiteral("cargo_types"), name); }
QList<Choice> SqlLogisticsStore::deliveryTypes() { return choices(QStringLiteral("delivery_types")); }
QList<Choice> SqlLogisticsStore::cargoTypes() { return choices(QStringLiteral("cargo_types")); }

int SqlLogisticsStore::addCargoFirm(const CargoFirm &f)
{
    int id = 0;
    m_session.inTransaction([&] {
        // Uses the same placement rule as addChoice: sira is counted over the whole table, so the
        // firm goes after every existing firm, whatever its cargo type.
        id = sqlExec(m_session, QStringLiteral(
                 "INSERT INTO cargo_firms(cargo_type_id, adi, uyari, sira)"
                 " VALUES (?, ?, ?, (SELECT COALESCE(MAX(sira), 0) + 1 FROM cargo_firms)) RETURNING sirano"),
                 {f.cargoType, f.adi, f.uyari}).returnedId();
    });
    return id;
}

QList<CargoFirm> SqlLogisticsStore::firms(const QString &where, const QVariantList &binds)
{
    QList<CargoFirm> out;
    m_session.reading([&] {
        SqlStatement q = sqlExec(m_session,
                              QStringLiteral("SELECT sirano, cargo_type_id, adi, uyari FROM cargo_firms ") + where
                                  + QStringLiteral(" ORDER BY sira, sirano"), binds);
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()});
    });
    return out;
}

QList<CargoFirm> SqlLogisticsStore::cargoFirms(int cargoType)
{
    return firms(QStringLiteral("WHERE cargo_type_id = ?"), {cargoType});
}

std::optional<CargoFirm> SqlLogisticsStore::cargoFirm(int number)
{
    const QList<CargoFirm> found = firms(QStringLiteral("WHERE sirano = ?"), {number});
    // sirano is the firm's key, so at most one row comes back.
    return found.isEmpty() ? std::nullopt : std::optional<CargoFirm>(found.first());
}

bool SqlLogisticsStore::hasDeliveryType(int id)
{
    bool found = false;
    // True as soon as one row exists; the selected value itself is never read.
    m_session.reading([&] { found = sqlExec(m_session, QStringLiteral("SELECT 1 FROM delivery_types WHERE id = ?"), {id}).next(); });
    return found;
}

bool SqlLogisticsStore::hasCargoType(int id)
{
    bool found = false;
    m_session.reading([&] { found = sqlExec(m_session, QStringLiteral("SELECT 1 FROM cargo_types WHERE id = ?"), {id}).next(); });
    return found;
}

} // namespace ravel::server
