#include "xlsstyles.h"

#include "xlsrecordwriter.h"

namespace ravel {

namespace {

constexpr quint16 kFont = 0x0031;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kStyle = 0x0293;

constexpr quint16 kFirstCustomFormat = 164;
// Excel requires the 15 style XFs and the default cell XF; ours follow.
constexpr quint16 kStyleXfCount = 15;
constexpr quint16 kGeneralXf = 15;
constexpr quint16 kCaptionXf = 16;
constexpr quint16 kFirstFormatXf = 17;

// Font records are numbered 0, 1, 2, 3, 5, ...: index 4 does not exist, so
// the fifth record (the bold one) is font 5.
constexpr int kPlainFontRecords = 4;
constexpr quint16 kBoldFont = 5;

// XF "attribute used" bits (byte 9 of the record).
constexpr quint8 kAtrNum = 0x04;
constexpr quint8 kAtrFnt = 0x08;
constexpr quint8 kStyleXfUnused = 0xF4;   // style XFs 1-14: all but the number format inherited

void writeFont(XlsRecordWriter &out, bool bold)
{
    out.begin(kFont);
    out.putU16(200);                // height in twips: 10 pt
    out.putU16(bold ? 1 : 0);       // the old bold bit, still read by some readers; not italic
    out.putU16(0x7FFF);             // automatic colour
    out.putU16(bold ? 700 : 400);   // weight
    out.putU16(0);                  // no super/subscript
    out.putU8(0);                   // no underline
    out.putU8(2);                   // family: Swiss
    out.putU8(0);                   // ANSI character set
    out.putU8(0);
    out.putShortString(u"Arial");
    out.end();
}

void writeXf(XlsRecordWriter &out, quint16 font, quint16 format, bool styleXf, quint8 usedAttributes)
{
    out.begin(kXf);
    out.putU16(font);
    out.putU16(format);
    // Locked; a style XF has no parent (0xFFF) and the style bit, a cell XF
    // has the Normal style (XF 0) as parent.
    out.putU16(styleXf ? 0xFFF5 : 0x0001);
    out.putU8(0x20);                // general horizontal, bottom vertical alignment
    out.putU8(0);                   // no rotation
    out.putU8(0);                   // no indent, left-to-right context
    out.putU8(usedAttributes);
    out.putU32(0);                  // no borders
    out.putU32(0);                  // no diagonal, no fill pattern
    out.putU16(0x20C0);             // pattern colours: system foreground/background
    out.end();
}

} // namespace

QString XlsStyles::effectiveFormat(const XlsColumn &column)
{
    switch (column.kind) {
    case XlsColumn::Kind::Number:
        return column.numberFormat;
    case XlsColumn::Kind::Date:
        return column.numberFormat.isEmpty() ? QStringLiteral("dd.mm.yyyy") : column.numberFormat;
    case XlsColumn::Kind::DateTime:
        return column.numberFormat.isEmpty() ? QStringLiteral("dd.mm.yyyy hh:mm") : column.numberFormat;
    case XlsColumn::Kind::Text:
    case XlsColumn::Kind::Boolean:
        break;
    }
    return QString();
}

XlsStyles::XlsStyles(const QList<XlsColumn> &columns)
{
    m_columnXf.reserve(columns.size());
    for (const XlsColumn &column : columns) {
        const QString format = effectiveFormat(column);
        if (format.isEmpty()) {
            m_columnXf.append(kGeneralXf);
            continue;
        }
        qsizetype i = m_formats.indexOf(format);
        if (i < 0) {
            i = m_formats.size();
            m_formats.append(format);
        }
        m_columnXf.append(quint16(kFirstFormatXf + i));
    }
}

quint16 XlsStyles::captionXf() const
{
    return kCaptionXf;
}

void XlsStyles::write(XlsRecordWriter &out) const
{
    for (int i = 0; i < kPlainFontRecords; ++i)
        writeFont(out, false);
    writeFont(out, true);

    for (int i = 0; i < m_formats.size(); ++i) {
        out.begin(kFormat);
        out.putU16(quint16(kFirstCustomFormat + i));
        out.putString(m_formats.at(i));
        out.end();
    }

    // Style XFs as Excel itself writes them: Normal, then 14 built-in
    // outline styles on fonts 1 and 2.
    writeXf(out, 0, 0, true, 0);
    for (quint16 i = 1; i < kStyleXfCount; ++i)
        writeXf(out, i <= 2 ? 1 : (i <= 4 ? 2 : 0), 0, true, kStyleXfUnused);
    writeXf(out, 0, 0, false, 0);                    // kGeneralXf
    writeXf(out, kBoldFont, 0, false, kAtrFnt);      // kCaptionXf
    for (int i = 0; i < m_formats.size(); ++i)
        writeXf(out, 0, quint16(kFirstCustomFormat + i), false, kAtrNum);

    out.begin(kStyle);
    out.putU16(0x8000);   // built-in style on XF 0
    out.putU8(0);         // Normal
    out.putU8(0xFF);      // no outline level
    out.end();
}

} // namespace ravel
