#pragma once
// Little-endian BIFF8 record output into a memory buffer. A record is opened
// with begin(), filled with the put* calls and closed with end(), which fills
// in its length. Positions are offsets into the buffer, which is the
// workbook stream when the writer starts at its first byte.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace ravel {

class XlsRecordWriter {
public:
    // Largest record body Excel accepts; longer data goes into CONTINUE records.
    static constexpr int kMaxRecordData = 8224;

    explicit XlsRecordWriter(QByteArray *out) : m_out(out) {}

    void begin(quint16 type);
    void end();
    // A record's body size so far (valid between begin() and end()).
    int recordSize() const { return int(m_out->size() - m_recordStart) - 4; }
    qsizetype recordStart() const { return m_recordStart; }
    qsizetype pos() const { return m_out->size(); }

    void putU8(quint8 v) { m_out->append(char(v)); }
    void putU16(quint16 v);
    void putU32(quint32 v);
    void putF64(double v);
    void putZeros(int count) { m_out->append(count, '\0'); }
    // The characters alone, 8-bit (compressed) or UTF-16LE as chosen by the caller.
    void putChars(QStringView text, bool wide);
    void patchU32(qsizetype at, quint32 v);

    // ShortXLUnicodeString: 8-bit length, option byte, characters.
    void putShortString(QStringView text);
    // XLUnicodeString: 16-bit length, option byte, characters.
    void putString(QStringView text);

    // True when every character fits in one byte (Latin-1), so Excel can
    // store the string compressed.
    static bool fitsCompressed(QStringView text);

    // Convenience for records without a body (EOF).
    void emptyRecord(quint16 type) { begin(type); end(); }

private:
    QByteArray *m_out;
    qsizetype m_recordStart = -1;
};

} // namespace ravel
