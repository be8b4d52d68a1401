/*
 * Adapts a fully read pqxx::result to SqlCursor. readTypes maps each column's type OID to a Kind
 * once per result. next caches pointers to the current row's raw text cells. value, text, integer
 * and real convert those cells, and return null or zero for null cells and indexes out of range.
 * rerun replaces the result through the supplied callback and resets the types and the position.
 */
#include "pgcursor.h"

#include "server/storage/storage.h"

#include <QByteArray>
#include <charconv>
#include <pqxx/pqxx>

namespace ravel::server {

namespace {
// Type OIDs of pg_type that are fixed in every PostgreSQL.
constexpr pqxx::oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700,
                    kFloat8 = 701, kNumeric = 1700;

// Numbers in PostgreSQL's text form, read without a locale (QByteArray's
// conversions go through QLocale, which costs more than the rest of a cell).
template<typename T>
bool parsed(const char *text, int size, T *out)
{
    // from_chars parses without a locale. A partial parse counts as failure because the whole text
    // must be consumed.
    const auto [end, error] = std::from_chars(text, text + size, *out);
    return error == std::errc() && end == text + size;
}

qlonglong integerText(const char *text, int size)
{
    qlonglong n = 0;
    // Text that fails to parse or overflows, such as "12x", gives 0.
    return parsed(text, size, &n) ? n : 0;
}

double realText(const char *text, int size)
{
    double d = 0;
    if (parsed(text, size, &d))
        return d;
    // What from_chars leaves to a full parser: a leading plus, spaces.
    return QByteArray::fromRawData(text, size).toDouble();
}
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
        // Every other type, such as dates or json, is handed out as UTF-8 text.
        default: m_kinds.push_back(Kind::Text); break;
        }
    }
    // All cells start as null until next reads a row.
    m_cells.assign(m_kinds.size(), Cell());
    m_rows = int(m_result.size());
    m_row = -1;
}

bool PgCursor::next()
{
    // Past the end, the row stays at m_rows and the cells are cleared, so values read as null and
    // later calls also return false.
    if (m_row + 1 >= m_rows) {
        m_row = m_rows;
        m_cells.assign(m_kinds.size(), Cell());
        return false;
    }
    ++m_row;
    // Through the iterator's arrow: its star hands out a copy of the field.
    const pqxx::row row = m_result[pqxx::result::size_type(m_row)];
    const pqxx::const_row_iterator end = row.end();
    size_t c = 0;
    // The bound on c guards against a row with more fields than the cached kinds.
    for (pqxx::const_row_iterator f = row.begin(); f != end && c < m_cells.size(); ++f, ++c)
        m_cells[c] = {f->c_str(), int(f->size()), f->is_null()};
    return true;
}

QVariant PgCursor::value(int index) const
{
    if (index < 0 || index >= int(m_cells.size()) || m_cells[size_t(index)].null)
        return {};
    const char *text = m_cells[size_t(index)].text;
    const int size = m_cells[size_t(index)].size;
    switch (m_kinds[size_t(index)]) {
    case Kind::Integer: return integerText(text, size);
    case Kind::Real: return realText(text, size);
    case Kind::Numeric: {
        // Sums of integers come as numeric: whole ones stay integers.
        qlonglong n = 0;
        // For example, a sum "42" gives qlonglong 42, while "2.5" fails the integer parse and
        // gives double 2.5.
        return parsed(text, size, &n) ? QVariant(n) : QVariant(realText(text, size));
    }
    // PostgreSQL's text form of a boolean is "t" or "f". It is returned as 1 or 0, the way an
    // integer column reads.
    case Kind::Flag: return QVariant(qlonglong(text[0] == 't' ? 1 : 0));
    case Kind::Bytes:
        // The hex output form: "\x" and two digits per byte.
        return size >= 2 ? QByteArray::fromHex(QByteArray::fromRawData(text + 2, size - 2)) : QByteArray();
    case Kind::Text: break;
    }
    return QString::fromUtf8(text, size);
}

QString PgCursor::text(int index) const
{
    if (index < 0 || index >= int(m_cells.size()) || m_cells[size_t(index)].null)
        return {};
    if (m_kinds[size_t(index)] != Kind::Text)
        return value(index).toString();
    return QString::fromUtf8(m_cells[size_t(index)].text, m_cells[size_t(index)].size);
}

qint64 PgCursor::integer(int index) const
{
    if (index < 0 || index >= int(m_cells.size()) || m_cells[size_t(index)].null)
        return 0;
    if (m_kinds[size_t(index)] != Kind::Integer)
        return value(index).toLongLong();
    return integerText(m_cells[size_t(index)].text, m_cells[size_t(index)].size);
}

double PgCursor::real(int index) const
{
    if (index < 0 || index >= int(m_cells.size()) || m_cells[size_t(index)].null)
        return 0;
    const Cell &cell = m_cells[size_t(index)];
    switch (m_kinds[size_t(index)]) {
    case Kind::Integer: return double(integerText(cell.text, cell.size));
    case Kind::Real:
    case Kind::Numeric: return realText(cell.text, cell.size);
    default: return value(index).toDouble();
    }
}

void PgCursor::rerun(const QVariantList &binds)
{
    if (!m_rerun)
        throw StorageError("statement cannot run again");
    // readTypes puts the cursor before the first row again and reads the column types of the new
    // result.
    m_result = m_rerun(binds);
    readTypes();
}

} // namespace ravel::server
