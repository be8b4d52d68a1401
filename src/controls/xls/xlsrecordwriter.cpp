/*
 * Appends little-endian values to the caller's buffer. begin writes a 4-byte header with a zero
 * length and remembers where it starts; end writes the body size into it and marks that no record
 * is open. m_recordStart is -1 outside a record, so records cannot nest.
 */
#include "xlsrecordwriter.h"

#include <QtEndian>
#include <cstring>

namespace ravel {

void XlsRecordWriter::begin(quint16 type)
{
    Q_ASSERT(m_recordStart < 0);
    m_recordStart = m_out->size();
    putU16(type);
    putU16(0);   // length, filled in by end()
}

void XlsRecordWriter::end()
{
    Q_ASSERT(m_recordStart >= 0);
    const int size = recordSize();
    Q_ASSERT(size <= kMaxRecordData);
    // The length field follows the 2-byte type in the header.
    qToLittleEndian<quint16>(quint16(size), m_out->data() + m_recordStart + 2);
    m_recordStart = -1;
}

void XlsRecordWriter::putU16(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    m_out->append(b, 2);
}

void XlsRecordWriter::putU32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    m_out->append(b, 4);
}

void XlsRecordWriter::putF64(double v)
{
    quint64 bits;
    static_assert(sizeof bits == sizeof v);
    // Copies the double's bits into an integer so they can be byte-swapped as one 64-bit value.
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    m_out->append(b, 8);
}

void XlsRecordWriter::putChars(QStringView text, bool wide)
{
    if (wide) {
        const qsizetype at = m_out->size();
        // Grows the buffer once, then writes in place, two bytes for each UTF-16 unit.
        m_out->resize(at + text.size() * 2);
        char *p = m_out->data() + at;
        for (QChar c : text) {
            qToLittleEndian<quint16>(c.unicode(), p);
            p += 2;
        }
    } else {
        const qsizetype at = m_out->size();
        m_out->resize(at + text.size());
        char *p = m_out->data() + at;
        for (QChar c : text)
            *p++ = char(c.unicode());
    }
}

void XlsRecordWriter::patchU32(qsizetype at, quint32 v)
{
    qToLittleEndian(v, m_out->data() + at);
}

void XlsRecordWriter::putShortString(QStringView text)
{
    // The length is one byte, so longer text is cut to 255 UTF-16 units.
    const QStringView t = text.left(255);
    const bool wide = !fitsCompressed(t);
    putU8(quint8(t.size()));
    putU8(wide ? 1 : 0);
    putChars(t, wide);
}

void XlsRecordWriter::putString(QStringView text)
{
    // The length is 16 bits, so longer text is cut to 65535 units.
    const QStringView t = text.left(65535);
    const bool wide = !fitsCompressed(t);
    putU16(quint16(t.size()));
    putU8(wide ? 1 : 0);
    putChars(t, wide);
}

bool XlsRecordWriter::fitsCompressed(QStringView text)
{
    // Empty text passes, so it is stored compressed.
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace ravel
