/*
 * Wraps one libpqxx connection with a single nontransaction through which every statement runs, so
 * BEGIN and COMMIT sent through command take effect exactly as written. run turns the bound
 * QVariants into text parameters, prepares each SQL text once under a generated name with "?"
 * rewritten to $n, and executes it. Every failure passes through fail, which marks the connection
 * broken when the link is lost and turns serialization failures and deadlocks into
 * StorageConflict.
 */
#include "pgconnection.h"

#include <QDateTime>
#include <atomic>
#include <optional>
#include <pqxx/pqxx>

namespace ravel::server {

namespace {

// Texts built from values would fill the server's memory with statements.
constexpr size_t kMaxPrepared = 256;

// A value as the text PostgreSQL reads for the parameter's type; nothing
// for SQL NULL. Flags become 1/0 (the columns are integers), bytes the
// bytea hex form, dates and times ISO text as the SQLite driver writes them.
std::optional<std::string> parameterText(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        // A null QString is sent as empty text rather than SQL NULL. Any other null becomes
        // nullopt, which run passes as a NULL parameter.
        if (v.typeId() == QMetaType::QString)
            return std::string();   // text columns are NOT NULL
        return std::nullopt;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: return std::string(v.toBool() ? "1" : "0");
    case QMetaType::Double:
    // 17 significant digits are enough for any double to read back to the same value.
    case QMetaType::Float: return QByteArray::number(v.toDouble(), 'g', 17).toStdString();
    // bytea hex input form. For example, the bytes 0x01 0xff become "\x01ff".
    case QMetaType::QByteArray: return (QByteArrayLiteral("\\x") + v.toByteArray().toHex()).toStdString();
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate).toStdString();
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODateWithMs).toStdString();
    default: return v.toString().toStdString();
    }
}

} // namespace

std::string numberedPlaceholders(const QString &sql)
{
    const QByteArray in = sql.toUtf8();
    std::string out;
    out.reserve(size_t(in.size()) + 16);
    int number = 0;
    char quote = 0;
    // The scan works on UTF-8 bytes. Every byte of a multibyte character is at least 0x80, so it
    // can never be taken for a quote, a dash or "?".
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // Inside quotes every byte is copied. A doubled quote ('') closes and reopens the quote,
        // which ends in the same state.
        if (quote) {
            if (c == quote)
                quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '-' && i + 1 < in.size() && in[i + 1] == '-') {
            while (i < in.size() && in[i] != '\n')
                out += in[i++];
            --i;
        } else if (c == '?') {
            out += '$';
            out += std::to_string(++number);
        } else {
            out += c;
        }
    }
    return out;
}

PgConnection::PgConnection(const std::string &conninfo)
{
    try {
        m_connection = std::make_unique<pqxx::connection>(conninfo);
        m_connection->set_client_encoding("UTF8");
        // With a nontransaction, each statement commits on its own unless the session has sent
        // BEGIN.
        m_work = std::make_unique<pqxx::nontransaction>(*m_connection);
    } catch (const std::exception &e) {
        throw StorageError(std::string("Veritabanına bağlanılamadı: ") + e.what());
    }
}

PgConnection::~PgConnection()
{
    m_work.reset();
    m_connection.reset();
}

const std::string &PgConnection::preparedName(const QString &sql)
{
    const auto found = m_prepared.find(sql);
    if (found != m_prepared.end())
        return found->second;
    // Once 256 texts are prepared, all of them are deallocated together and preparing starts again
    // from an empty map.
    if (m_prepared.size() >= kMaxPrepared) {
        for (const auto &[text, name] : m_prepared)
            m_connection->unprepare(name);
        m_prepared.clear();
    }
    // The counter is static, so names are unique across all connections of the process.
    static std::atomic<quint64> counter{0};
    std::string name = "s" + std::to_string(++counter);
    m_connection->prepare(name, numberedPlaceholders(sql));
    // The returned reference points into the map and stays valid until the map is next cleared.
    return m_prepared.emplace(sql, std::move(name)).first->second;
}

pqxx::result PgConnection::run(const QString &sql, const QVariantList &binds)
{
    // texts stays alive until exec_prepared returns, which keeps each c_str pointer valid. An
    // empty optional becomes nullptr, which libpq sends as NULL.
    std::vector<std::optional<std::string>> texts;
    texts.reserve(size_t(binds.size()));
    for (const QVariant &v : binds)
        texts.push_back(parameterText(v));
    std::vector<const char *> values;
    values.reserve(texts.size());
    for (const auto &t : texts)
        values.push_back(t ? t->c_str() : nullptr);
    try {
        const std::string &name = preparedName(sql);
        return m_work->exec_prepared(name, pqxx::prepare::make_dynamic_params(values));
    } catch (const std::exception &e) {
        fail(sql, e);
    }
}

void PgConnection::command(const std::string &sql)
{
    try {
        m_work->exec(sql);
    } catch (const std::exception &e) {
        fail(QString::fromStdString(sql), e);
    }
}

void PgConnection::fail(const QString &sql, const std::exception &error)
{
    const std::string text = sql.toStdString() + ": " + error.what();
    // The broken flag is set before throwing, so PgPool::give drops this connection instead of
    // reusing it.
    if (dynamic_cast<const pqxx::broken_connection *>(&error) || dynamic_cast<const pqxx::in_doubt_error *>(&error))
        m_broken = true;
    if (dynamic_cast<const pqxx::transaction_rollback *>(&error))
        throw StorageConflict(text);
    // SQLSTATE 40001 is serialization_failure and 40P01 is deadlock_detected. Both are rollbacks
    // the caller can retry.
    if (const auto *e = dynamic_cast<const pqxx::sql_error *>(&error))
        if (e->sqlstate() == "40001" || e->sqlstate() == "40P01")
            throw StorageConflict(text);
    throw StorageError(text);
}

} // namespace ravel::server
