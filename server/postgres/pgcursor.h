#pragma once
// The rows of a statement run on PostgreSQL, read from the whole result
// (the connection goes back to its pool as soon as the statement has run).
// Values come as the SQLite driver gives them: integers as qlonglong,
// floating and numeric as double, bytea as bytes, the rest as text.

#include "server/sql/sqlstatement.h"

#include <functional>
#include <pqxx/result>
#include <vector>

namespace ravel::server {

class PgCursor : public SqlCursor {
public:
    // rerun: runs the statement again with other values.
    PgCursor(pqxx::result result, std::function<pqxx::result(const QVariantList &)> rerun);

    bool next() override;
    QVariant value(int index) const override;
    QString text(int index) const override;
    qint64 integer(int index) const override;
    double real(int index) const override;
    int rowsAffected() const override { return int(m_result.affected_rows()); }
    void rerun(const QVariantList &binds) override;

private:
    enum class Kind { Integer, Real, Numeric, Bytes, Flag, Text };
    // A value of the current row as libpq holds it.
    struct Cell {
        const char *text = nullptr;
        int size = 0;
        bool null = true;
    };
    void readTypes();

    pqxx::result m_result;
    std::function<pqxx::result(const QVariantList &)> m_rerun;
    std::vector<Kind> m_kinds;
    // The current row's cells, taken once per row: every field that
    // libpqxx hands out holds a counted reference to the whole result.
    std::vector<Cell> m_cells;
    int m_rows = 0;
    int m_row = -1;
};

} // namespace ravel::server
