/*
 * Reads CBOR items from the byte range between m_begin and m_end, moving m_p forward and throwing
 * ProtocolError on malformed input. head() decodes an item's initial byte and its argument, take()
 * checks each read against the end, and the typed readers are built on these two. skip() and
 * skipRow() pass over items without building values; skipRow looks up common short items in a size
 * table worked out at compile time. any() builds a QCborValue tree under a depth limit, an element
 * budget and a cap on map members. Indefinite lengths and tags are refused.
 */
#include "cborreader.h"

#include "wiremessages.h"

#include <QCborArray>
#include <QCborMap>
#include <QtEndian>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace ravel {

namespace {
// Depth limit for skip(); any() checks kMaxValueDepth instead.
constexpr int kMaxDepth = 64;

[[noreturn]] void fail(const char *what)
{
    throw ProtocolError(std::string("malformed message: ") + what);
}

double halfToDouble(quint16 h)
{
    // The sign is bit 15, the exponent bits 10-14 and the mantissa bits 0-9. Example: 0x3C00 has
    // exponent 15 and mantissa 0, giving (0+1024)·2^(15-25) = 1.0; 0x7C00 gives infinity.
    const int exponent = (h >> 10) & 0x1F;
    const int mantissa = h & 0x3FF;
    double v;
    if (exponent == 0)
        v = std::ldexp(mantissa, -24);
    else if (exponent == 31)
        v = mantissa ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
    else
        v = std::ldexp(mantissa + 1024, exponent - 25);
    return (h & 0x8000) ? -v : v;
}
} // namespace

CborReader CborReader::at(qsizetype offset) const
{
    // An offset equal to the body size is allowed and yields a reader with nothing left to read.
    if (offset < 0 || offset > m_end - m_begin)
        fail("offset outside the body");
    return CborReader(m_begin, m_begin + offset, m_end);
}

const char *CborReader::take(quint64 n)
{
    // The unsigned compare also refuses huge lengths from 8-byte heads, so m_p never moves past
    // m_end.
    if (n > quint64(m_end - m_p))
        fail("data ends too early");
    const char *at = m_p;
    m_p += n;
    return at;
}

CborReader::Head CborReader::head()
{
    const uchar initial = uchar(*take(1));
    Head h{initial >> 5, initial & 0x1F, 0};
    // Example: bytes 0x19 0x01 0xF4 give major 0 and minor 25, so two big-endian bytes follow and
    // the value is 500.
    if (h.minor < 24) {
        h.value = quint64(h.minor);
    } else if (h.minor <= 27) {
        const int size = 1 << (h.minor - 24);
        const uchar *b = reinterpret_cast<const uchar *>(take(quint64(size)));
        switch (size) {
        case 1: h.value = b[0]; break;
        case 2: h.value = qFromBigEndian<quint16>(b); break;
        case 4: h.value = qFromBigEndian<quint32>(b); break;
        default: h.value = qFromBigEndian<quint64>(b); break;
        }
    } else {
        // Minors 28 to 30 are reserved and 31 marks an indefinite length; both are refused.
        fail(h.minor == 31 ? "indefinite length" : "reserved head");
    }
    return h;
}

quint64 CborReader::count(int expectedMajor, const char *what)
{
    if (major() != expectedMajor)
        fail(what);
    const Head h = head();
    // Every element takes at least one byte: a count beyond the rest of the
    // body is a lie, refused before anyone loops or reserves for it.
    if (h.value > quint64(m_end - m_p))
        fail("count beyond the body");
    return h.value;
}

QString CborReader::text()
{
    return QString::fromUtf8(textBytes());
}

QByteArrayView CborReader::anyTextBytes()
{
    if (!isText())
        fail("text expected");
    const Head h = head();
    const char *at = take(h.value);
    // The view points into the body, so it stays valid only as long as the body's storage does.
    return QByteArrayView(at, qsizetype(h.value));
}

QByteArray CborReader::bytes()
{
    qsizetype start, length;
    // start is relative to m_begin, which lets the caller refer to the bytes later without copying
    // them.
    bytesSpan(&start, &length);
    return QByteArray(m_begin + start, length);
}

void CborReader::bytesSpan(qsizetype *start, qsizetype *length)
{
    if (!isBytes())
        fail("bytes expected");
    const Head h = head();
    const char *at = take(h.value);
    *start = at - m_begin;
    *length = qsizetype(h.value);
}

qint64 CborReader::anyInteger()
{
    const int m = major();
    if (m != 0 && m != 1)
        fail("integer expected");
    const Head h = head();
    // Since major 1 stores -1-v, this limit keeps every result between -2^63 and 2^63-1.
    if (h.value > quint64(std::numeric_limits<qint64>::max()))
        fail("integer out of range");
    return m == 0 ? qint64(h.value) : -1 - qint64(h.value);
}

double CborReader::anyNumber()
{
    const int m = major();
    if (m == 0 || m == 1)
        return double(anyInteger());
    if (m != 7)
        fail("number expected");
    const Head h = head();
    // Minors 25, 26 and 27 mean half, single and double precision, and their bits are
    // reinterpreted through memcpy; any other simple value is refused.
    switch (h.minor) {
    case 25: return halfToDouble(quint16(h.value));
    case 26: { const quint32 bits = quint32(h.value); float f; std::memcpy(&f, &bits, 4); return f; }
    case 27: { const quint64 bits = h.value; double d; std::memcpy(&d, &bits, 8); return d; }
    default: fail("number expected");
    }
}

bool CborReader::boolean()
{
    // The byte is checked before it is taken, so a wrong item consumes nothing. 0xF4 is false and
    // 0xF5 is true.
    if (m_p >= m_end || (uchar(*m_p) != 0xF4 && uchar(*m_p) != 0xF5))
        fail("boolean expected");
    return uchar(*take(1)) == 0xF5;
}

void CborReader::null()
{
    if (!isNull())
        fail("null expected");
    take(1);
}

quint64 CborReader::map()
{
    return count(5, "map expected");
}

void CborReader::skip(int depth)
{
    if (depth > kMaxDepth)
        fail("nested too deeply");
    if (m_p >= m_end)
        fail("data ends too early");
    const int m = major();
    if (m == 6)
        fail("tags are not used");
    const Head h = head();
    switch (m) {
    case 2:
    case 3: take(h.value); break;
    case 4:
    case 5: {
        // Each element takes at least one byte, so a count larger than what is left is refused
        // before the loop runs; a map counts 2 items per member.
        if (h.value > quint64(m_end - m_p))
            fail("count beyond the body");
        const quint64 items = m == 5 ? 2 * h.value : h.value;
        for (quint64 i = 0; i < items; ++i)
            skip(depth + 1);
        break;
    }
    default: break;   // integers and simple values are all in their head
    }
}

namespace {
// What an item of a row takes by its first byte, when that byte says it
// all: a scalar's head, or a short text or byte string with its bytes.
// kLengthNext: a string whose length is the next byte; 0: anything else
// (containers, tags, long strings, faults), read the general way.
constexpr quint8 kLengthNext = 0xFF;
constexpr std::array<quint8, 256> kItemSizes = [] {
    std::array<quint8, 256> sizes{};
    for (int initial = 0; initial < 256; ++initial) {
        const int major = initial >> 5, minor = initial & 0x1F;
        const bool string = major == 2 || major == 3;
        if (major >= 4 && major <= 6)
            continue;
        // Examples: 0x63 (text of 3) takes 4 bytes, 0x1A (a 4-byte integer) takes 5, and 0x78
        // (text with a 1-byte length) is kLengthNext. Minors 28 to 31, and strings with longer
        // lengths, stay 0.
        if (minor < 24)
            sizes[initial] = quint8(string ? 1 + minor : 1);
        else if (minor == 24)
            sizes[initial] = string ? kLengthNext : 2;
        else if (minor <= 27 && !string)
            sizes[initial] = quint8(1 + (1 << (minor - 24)));
    }
    return sizes;
}();
} // namespace

void CborReader::skipRow()
{
    // Anything that is not an array is skipped the general way.
    if (major() != 4) {
        skip();
        return;
    }
    const Head row = head();
    if (row.value > quint64(m_end - m_p))
        fail("count beyond the body");
    for (quint64 i = 0; i < row.value; ++i) {
        if (m_p >= m_end)
            fail("data ends too early");
        // Size 0 sends the item to the general path below, which either reads it or raises its
        // fault.
        qsizetype size = kItemSizes[uchar(*m_p)];
        if (size == 0) {
            const int m = uchar(*m_p) >> 5;
            if (m >= 4 && m <= 6)
                skip(1);
            else if (m == 2 || m == 3)
                take(head().value);
            else
                head();   // raises the head's fault
            continue;
        }
        if (size == kLengthNext)
            size = m_end - m_p >= 2 ? 2 + uchar(m_p[1]) : 2;
        if (size > m_end - m_p)
            fail("data ends too early");
        m_p += size;
    }
}

namespace {
void spend(quint64 *budget, quint64 n)
{
    // One budget is shared by the whole tree, so all arrays and maps together cannot declare more
    // elements than it allows.
    if (n > *budget)
        fail("too many elements");
    *budget -= n;
}
} // namespace

QCborValue CborReader::any(quint64 *budget, int depth)
{
    if (depth > kMaxValueDepth)
        fail("nested too deeply");
    switch (major()) {
    case 0:
    case 1: return integer();
    case 2: return bytes();
    case 3: return text();
    case 4: {
        const quint64 n = array();
        spend(budget, n);
        QCborArray a;
        for (quint64 i = 0; i < n; ++i)
            a.append(any(budget, depth + 1));
        return a;
    }
    case 5: {
        // QCborMap looks a key up on every insert: the member cap keeps
        // building a map linear in the body.
        const quint64 n = map();
        if (n > quint64(kMaxMapMembers))
            fail("map with too many members");
        spend(budget, 2 * n);
        QCborMap m;
        for (quint64 i = 0; i < n; ++i) {
            const QString key = text();
            // A key given twice is refused rather than letting the later value replace the earlier
            // one.
            if (m.contains(key))
                fail("map member given twice");
            m.insert(key, any(budget, depth + 1));
        }
        return m;
    }
    case 7: {
        const uchar b = uchar(*m_p);
        if (b == 0xF4 || b == 0xF5) return boolean();
        if (b == 0xF6 || b == 0xF7) { null(); return QCborValue(QCborValue::Null); }
        return number();
    }
    // Major 6, the tags, is refused here, and at the end of the body the message says so instead.
    default: fail(m_p >= m_end ? "data ends too early" : "tags are not used");
    }
}

} // namespace ravel
