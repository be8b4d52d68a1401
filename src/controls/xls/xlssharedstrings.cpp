#include "xlssharedstrings.h"

#include "xlsrecordwriter.h"

#include <algorithm>

namespace ravel {

namespace {

constexpr quint16 kSst = 0x00FC;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kExtSst = 0x00FF;

// EXTSST holds at most 128 buckets; Excel uses at least 8 strings per bucket.
int stringsPerBucket(int count)
{
    return std::max(8, count / 128 + 1);
}

struct Bucket {
    quint32 streamPos;
    quint16 offsetInRecord;
};

} // namespace

quint32 XlsSharedStrings::add(const QString &text)
{
    ++m_references;
    auto it = m_index.constFind(text);
    if (it != m_index.constEnd())
        return it.value();
    const quint32 index = quint32(m_strings.size());
    m_strings.append(text);
    m_index.insert(text, index);
    return index;
}

void XlsSharedStrings::write(XlsRecordWriter &out) const
{
    const int perBucket = stringsPerBucket(uniqueCount());
    QList<Bucket> buckets;
    buckets.reserve(uniqueCount() / perBucket + 1);

    out.begin(kSst);
    out.putU32(m_references);
    out.putU32(quint32(m_strings.size()));

    auto room = [&out] { return XlsRecordWriter::kMaxRecordData - out.recordSize(); };

    for (int i = 0; i < m_strings.size(); ++i) {
        const QString &s = m_strings.at(i);
        const bool wide = !XlsRecordWriter::fitsCompressed(s);
        const int charBytes = wide ? 2 : 1;

        // The 3-byte header and the first character stay together; a string
        // that cannot start here starts the next CONTINUE record.
        if (room() < 3 + (s.isEmpty() ? 0 : charBytes)) {
            out.end();
            out.begin(kContinue);
        }
        if (i % perBucket == 0)
            buckets.append({quint32(out.pos()), quint16(out.pos() - out.recordStart())});

        out.putU16(quint16(s.size()));
        out.putU8(wide ? 1 : 0);

        qsizetype done = 0;
        while (true) {
            qsizetype take = std::min<qsizetype>(s.size() - done, room() / charBytes);
            // Never separate the halves of a surrogate pair.
            if (take > 0 && done + take < s.size() && s.at(done + take - 1).isHighSurrogate())
                --take;
            out.putChars(QStringView(s).mid(done, take), wide);
            done += take;
            if (done >= s.size())
                break;
            // The rest continues in the next record, which starts with the
            // string's option byte again.
            out.end();
            out.begin(kContinue);
            out.putU8(wide ? 1 : 0);
        }
    }
    out.end();

    out.begin(kExtSst);
    out.putU16(quint16(perBucket));
    for (const Bucket &b : buckets) {
        out.putU32(b.streamPos);
        out.putU16(b.offsetInRecord);
        out.putU16(0);
    }
    out.end();
}

} // namespace ravel
