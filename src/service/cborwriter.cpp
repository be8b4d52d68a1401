/*
 * Appends CBOR items to the caller's byte array. Each item starts with head(), which puts the
 * major type in the top three bits and the count or length in the shortest form. Arrays and maps
 * write only their heads, so the caller must then write that many items or key/value pairs, as
 * any() does recursively for a generic value.
 */
#include "cborwriter.h"

#include "largebuffers.h"

#include <QCborArray>
#include <QCborMap>
#include <QStringEncoder>
#include <QtEndian>
#include <cstring>

namespace ravel {

// Values under 24 sit in the first byte itself. A text of 500 bytes gives major 3 (0x60), and 500
// needs two bytes, so the head is 0x79 0x01 0xF4.
void CborWriter::head(int major, quint64 value)
{
    const char m = char(major << 5);
    char buffer[9];
    if (value < 24) {
        m_out.append(char(m | char(value)));
    } else if (value <= 0xFF) {
        buffer[0] = char(m | 24);
        buffer[1] = char(value);
        m_out.append(buffer, 2);
    } else if (value <= 0xFFFF) {
        buffer[0] = char(m | 25);
        qToBigEndian<quint16>(quint16(value), buffer + 1);
        m_out.append(buffer, 3);
    } else if (value <= 0xFFFFFFFFULL) {
        buffer[0] = char(m | 26);
        qToBigEndian<quint32>(quint32(value), buffer + 1);
        m_out.append(buffer, 5);
    } else {
        buffer[0] = char(m | 27);
        qToBigEndian<quint64>(value, buffer + 1);
        m_out.append(buffer, 9);
    }
}

void CborWriter::reserve(qsizetype more)
{
    // Reserves only when the spare capacity falls short, and then exactly size plus more;
    // AdviseHugePages acts only on buffers above 32 MB.
    if (m_out.capacity() - m_out.size() >= more)
        return;
    m_out.reserve(m_out.size() + more);
    AdviseHugePages(m_out.constData(), m_out.capacity());
}

void CborWriter::text(QStringView s)
{
    // Large tables are mostly short texts: encode into a reused buffer
    // instead of allocating a UTF-8 copy of each.
    QStringEncoder encoder(QStringEncoder::Utf8);
    // The head can be written only once the UTF-8 length is known ("é" is one UTF-16 unit but two
    // bytes), so the text is first encoded into the worst-case space.
    m_scratch.resize(encoder.requiredSpace(s.size()));
    const char *end = encoder.appendToBuffer(m_scratch.data(), s);
    const qsizetype length = end - m_scratch.constData();
    head(3, quint64(length));
    m_out.append(m_scratch.constData(), length);
}

void CborWriter::text(QLatin1StringView s)
{
    // The Latin-1 size is written as the UTF-8 length, which holds only while every character is
    // ASCII.
    head(3, quint64(s.size()));   // the protocol's own keys and tags are ASCII
    m_out.append(s.data(), s.size());
}

void CborWriter::utf8(QByteArrayView s)
{
    head(3, quint64(s.size()));
    m_out.append(s.data(), s.size());
}

void CborWriter::bytes(QByteArrayView b)
{
    head(2, quint64(b.size()));
    m_out.append(b.data(), b.size());
}

void CborWriter::integer(qint64 v)
{
    // Negatives use major 1 with -1 - v: -10 is stored as 9, head 0x29.
    if (v >= 0)
        head(0, quint64(v));
    else
        head(1, quint64(-1 - v));
}

void CborWriter::real(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char buffer[9];
    // Always the 9-byte double form, never a shorter float; this is the form the reader's number()
    // takes inline.
    buffer[0] = char(0xFB);
    qToBigEndian<quint64>(bits, buffer + 1);
    m_out.append(buffer, 9);
}

void CborWriter::any(const QCborValue &v)
{
    if (v.isMap()) {
        const QCborMap m = v.toMap();
        map(quint64(m.size()));
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            text(it.key().toString());
            any(it.value());
        }
    } else if (v.isArray()) {
        const QCborArray a = v.toArray();
        array(quint64(a.size()));
        for (const QCborValue &item : a)
            any(item);
    } else if (v.isString()) {
        text(v.toString());
    } else if (v.isByteArray()) {
        bytes(v.toByteArray());
    } else if (v.isInteger()) {
        integer(v.toInteger());
    } else if (v.isDouble()) {
        real(v.toDouble());
    } else if (v.isBool()) {
        boolean(v.toBool());
    } else {
        null();
    }
}

} // namespace ravel
