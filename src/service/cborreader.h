#pragma once
// A strict reader of the CBOR subset the wire protocol uses: definite
// lengths only, no tags. It reads a body in place, checks every length
// against the bytes that are really there, and raises ProtocolError on
// anything else, so that what a stranger sends can never make it loop,
// over-allocate or read past the end.

#include <QByteArray>
#include <QCborValue>
#include <QString>
#include <QtEndian>
#include <cstring>

namespace ravel {

class CborReader {
public:
    // A generic value (a transfer object) is built only within these
    // bounds: few members per map, each key once, shallow nesting.
    static constexpr int kMaxMapMembers = 64;
    static constexpr int kMaxValueDepth = 8;

    CborReader(const char *data, qsizetype size) : m_begin(data), m_p(data), m_end(data + size) {}
    // A reader over the same body, starting at `offset`.
    CborReader at(qsizetype offset) const;
    // A second reader over the same body, starting where this one stands.
    CborReader fork() const { return CborReader(m_begin, m_p, m_end); }
    // Moves on to where another reader over the same body stands.
    void catchUp(const CborReader &other) { m_p = other.m_p; }

    qsizetype offset() const { return m_p - m_begin; }
    qsizetype remaining() const { return m_end - m_p; }
    const char *bytesData(qsizetype start) const { return m_begin + start; }
    bool atEnd() const { return m_p == m_end; }

    // What comes next, without consuming it.
    bool isNull() const { return m_p < m_end && (uchar(*m_p) == 0xF6 || uchar(*m_p) == 0xF7); }
    bool isText() const { return major() == 3; }
    bool isBytes() const { return major() == 2; }
    bool isArray() const { return major() == 4; }
    bool isMap() const { return major() == 5; }

    // The readers of scalars and array heads take the forms a table's
    // millions of cells mostly have (small integers, doubles, texts under
    // 256 bytes, short arrays) here, inline; any other form, and every
    // fault, goes through the general reading.
    QString text();
    // A text's UTF-8 bytes in place (valid while the body lives).
    QByteArrayView textBytes()
    {
        if (m_end - m_p >= 2) {
            const uchar initial = uchar(*m_p);
            if (initial >= 0x60 && initial <= 0x77 && m_end - m_p > initial - 0x60) {
                const char *at = m_p + 1;
                m_p = at + (initial - 0x60);
                return QByteArrayView(at, initial - 0x60);
            }
            const uchar length = uchar(m_p[1]);
            if (initial == 0x78 && m_end - m_p - 2 >= length) {
                const char *at = m_p + 2;
                m_p = at + length;
                return QByteArrayView(at, length);
            }
        }
        return anyTextBytes();
    }
    QByteArray bytes();
    // Consumes a byte string and gives where its bytes lie in the body.
    void bytesSpan(qsizetype *start, qsizetype *length);
    qint64 integer()
    {
        if (m_end - m_p >= 5) {
            const uchar initial = uchar(*m_p);
            if (initial <= 0x17) {
                ++m_p;
                return initial;
            }
            if (initial == 0x1A) {
                const quint32 v = qFromBigEndian<quint32>(m_p + 1);
                m_p += 5;
                return v;
            }
        }
        return anyInteger();
    }
    double number()           // integers accepted
    {
        if (m_end - m_p >= 9 && uchar(*m_p) == 0xFB) {
            const quint64 bits = qFromBigEndian<quint64>(m_p + 1);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            m_p += 9;
            return d;
        }
        return anyNumber();
    }
    bool boolean();
    void null();              // null or undefined
    quint64 array()           // consumes the head, gives the element count
    {
        // A count beyond the rest of the body is refused in count().
        if (m_end - m_p >= 2) {
            const uchar initial = uchar(*m_p);
            if (initial >= 0x80 && initial <= 0x97 && m_end - m_p > initial - 0x80) {
                ++m_p;
                return initial - 0x80;
            }
            const uchar n = uchar(m_p[1]);
            if (initial == 0x98 && m_end - m_p - 2 >= n) {
                m_p += 2;
                return n;
            }
        }
        return count(4, "array expected");
    }
    quint64 map();            // consumes the head, gives the pair count
    void skip(int depth = 0);   // any element, without building it
    // The same for a table row: an array of scalars is stepped over in one
    // loop; anything else goes through skip(), with its faults.
    void skipRow();
    // Builds any element within the bounds above; every array element and
    // map member (key and value) is taken from *budget, and a value that
    // needs more than is left is refused.
    QCborValue any(quint64 *budget, int depth = 0);

private:
    CborReader(const char *begin, const char *p, const char *end) : m_begin(begin), m_p(p), m_end(end) {}
    struct Head {
        int major;
        int minor;
        quint64 value;
    };
    int major() const { return m_p < m_end ? (uchar(*m_p) >> 5) : -1; }
    Head head();
    quint64 count(int expectedMajor, const char *what);
    QByteArrayView anyTextBytes();
    qint64 anyInteger();
    double anyNumber();
    const char *take(quint64 n);

    const char *m_begin;
    const char *m_p;
    const char *m_end;
};

} // namespace ravel
