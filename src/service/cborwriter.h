#pragma once
// Appends the CBOR subset of the wire protocol to a byte array: definite
// lengths, shortest heads, doubles as 64-bit floats.

#include <QByteArray>
#include <QCborValue>
#include <QString>

namespace ravel {

class CborWriter {
public:
    explicit CborWriter(QByteArray &out) : m_out(out) {}

    void text(QStringView s);
    void text(QLatin1StringView s);
    // Text already in UTF-8.
    void utf8(QByteArrayView s);
    void bytes(QByteArrayView b);
    void integer(qint64 v);
    void real(double v);
    void boolean(bool v) { m_out.append(char(v ? 0xF5 : 0xF4)); }
    void null() { m_out.append(char(0xF6)); }
    void array(quint64 count) { head(4, count); }
    // Room for `more` bytes; a reply of many megabytes gets huge pages.
    void reserve(qsizetype more);
    // Bytes that are already CBOR items (written by another writer).
    void raw(const QByteArray &items) { m_out.append(items); }
    void map(quint64 count) { head(5, count); }
    // Maps, arrays and scalars of a generic value (transfer objects).
    void any(const QCborValue &v);

private:
    void head(int major, quint64 value);
    QByteArray &m_out;
    QByteArray m_scratch;
};

} // namespace ravel
