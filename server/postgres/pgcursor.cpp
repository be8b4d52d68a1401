#include "pgcursor.h"

#include "server/storage/storage.h"

#include <QByteArray>
#include <pqxx/pqxx>

namespace ravel::server {

namespace {
// Type OIDs of pg_type that are fixed in every PostgreSQL.
constexpr pqxx::oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700,
                    kFloat8 = 701, kNumeric = 1700;
} // namespace

PgCursor::PgCursor(pqxx::result result, std::function<pqxx::result(const QVariantList &)> rerun)
    : m_result(std::move(result)), m_rerun(std::move(rerun))
{
    readTypes();
}

void PgCursor::readTypes()
{
    m_kinds.clear();
    const int columns = int(m_result.columns());
    for (int c = 0; c < columns; ++c) {
        switch (m_result.column_type(pqxx::row::size_type(c))) {
        case kInt2: case kInt4: case kInt8: m_kinds.push_back(Kind::Integer); break;
        case kFloat4: case kFloat8: m_kinds.push_back(Kind::Real); break;
        case kNumeric: m_kinds.push_back(Kind::Numeric); break;
        case kBytea: m_kinds.push_back(Kind::Bytes); break;
        case kBool: m_kinds.push_back(Kind::Flag); break;
        default: m_kinds.push_back(Kind::Text); break;
        }
    }
    m_row = -1;
}

bool PgCursor::next()
{
    if (m_row + 1 >= int(m_result.size()))
        return false;
    ++m_row;
    return true;
}

QVariant PgCursor::value(int index) const
{
    if (m_row < 0 || m_row >= int(m_result.size()) || index < 0 || index >= int(m_kinds.size()))
        return {};
    const pqxx::field f = m_result[pqxx::result::size_type(m_row)][pqxx::row::size_type(index)];
    if (f.is_null())
        return {};
    const char *text = f.c_str();
    const int size = int(f.size());
    switch (m_kinds[size_t(index)]) {
    case Kind::Integer: return QByteArray::fromRawData(text, size).toLongLong();
    case Kind::Real: return QByteArray::fromRawData(text, size).toDouble();
    case Kind::Numeric: {
        // Sums of integers come as numeric: whole ones stay integers.
        const QByteArray digits = QByteArray::fromRawData(text, size);
        bool whole = false;
        const qlonglong n = digits.toLongLong(&whole);
        return whole ? QVariant(n) : QVariant(digits.toDouble());
    }
    case Kind::Flag: return QVariant(qlonglong(text[0] == 't' ? 1 : 0));
    case Kind::Bytes:
        // The hex output form: "\x" and two digits per byte.
        return size >= 2 ? QByteArray::fromHex(QByteArray::fromRawData(text + 2, size - 2)) : QByteArray();
    case Kind::Text: break;
    }
    return QString::fromUtf8(text, size);
}

void PgCursor::rerun(const QVariantList &binds)
{
    if (!m_rerun)
        throw StorageError("statement cannot run again");
    m_result = m_rerun(binds);
    readTypes();
}

} // namespace ravel::server
