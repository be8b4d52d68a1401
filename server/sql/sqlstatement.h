#pragma once
// One statement run on a storage connection, read row by row. The stores
// are written against this and SqlSession alone, so that the same queries
// serve every database the server runs on.

#include <QVariant>
#include <QVariantList>
#include <memory>

namespace ravel::server {

// What a database connection hands out for a statement it ran.
class SqlCursor {
public:
    virtual ~SqlCursor() = default;
    virtual bool next() = 0;
    // Column `index` of the current row: null, a number, a text or bytes.
    virtual QVariant value(int index) const = 0;
    // The same converted as QVariant converts it; a cursor that holds the
    // cells in another form reads them without a QVariant between.
    virtual QString text(int index) const { return value(index).toString(); }
    virtual qint64 integer(int index) const { return value(index).toLongLong(); }
    virtual double real(int index) const { return value(index).toDouble(); }
    virtual int rowsAffected() const = 0;
    // Runs the same statement again with other values (bulk inserts).
    virtual void rerun(const QVariantList &binds) = 0;
};

class SqlStatement {
public:
    explicit SqlStatement(std::unique_ptr<SqlCursor> cursor) : m_cursor(std::move(cursor)) {}

    bool next() { return m_cursor->next(); }
    QVariant value(int index) const { return m_cursor->value(index); }
    QString text(int index) const { return m_cursor->text(index); }
    qint64 integer(int index) const { return m_cursor->integer(index); }
    double real(int index) const { return m_cursor->real(index); }
    int numRowsAffected() const { return m_cursor->rowsAffected(); }
    void run(const QVariantList &binds) { m_cursor->rerun(binds); }
    // The first column of the first row: the key an "INSERT ... RETURNING"
    // gave the new row; 0 when it inserted none.
    qint64 returnedId();

private:
    std::unique_ptr<SqlCursor> m_cursor;
};

} // namespace ravel::server
