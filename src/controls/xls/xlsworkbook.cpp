#include "xlsworkbook.h"

#include "xlscontainer.h"
#include "xlsnames.h"
#include "xlsrecordwriter.h"
#include "xlssharedstrings.h"
#include "xlsstyles.h"

#include <QDate>
#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <cmath>

namespace ravel {

namespace {

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kCodePage = 0x0042;
constexpr quint16 kWindow1 = 0x003D;
constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kColInfo = 0x007D;
constexpr quint16 kDimensions = 0x0200;
constexpr quint16 kWindow2 = 0x023E;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kBoolErr = 0x0205;
constexpr quint16 kBlank = 0x0201;

constexpr quint16 kBofGlobals = 0x0005;
constexpr quint16 kBofWorksheet = 0x0010;

constexpr int kRowsPerSheet = 65536;          // including the caption row
constexpr int kMaxColumns = 256;
constexpr qsizetype kMaxCellText = 32767;
constexpr quint8 kErrorNum = 0x24;            // #NUM!

using Kind = XlsColumn::Kind;

void writeBof(XlsRecordWriter &out, quint16 substreamType)
{
    out.begin(kBof);
    out.putU16(0x0600);   // BIFF8
    out.putU16(substreamType);
    out.putU16(0x0DBB);   // build and year of the Excel 97 format
    out.putU16(0x07CC);
    out.putU32(0);        // file history
    out.putU32(0x0006);   // lowest version that can read all records
    out.end();
}

QString dateText(const QDateTime &value, bool withTime)
{
    return value.toString(withTime ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("dd.MM.yyyy"));
}

// Excel serial number of a date: days since 1899-12-30, the time as the
// fraction of the day. Excel counts a 29 February 1900 that never was, so
// serials are right from 1 March 1900 on only.
bool excelSerial(const QDateTime &value, double *serial)
{
    static const QDate base(1899, 12, 30);
    static const QDate firstExact(1900, 3, 1);
    if (!value.isValid() || value.date() < firstExact)
        return false;
    *serial = double(base.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
    return true;
}

// A date value as a local date-time; strings in ISO form are accepted.
QDateTime toDateTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(s, Qt::ISODate);
            if (d.isValid())
                dt = d.startOfDay();
        }
        return dt;
    }
    default:
        return QDateTime();
    }
}

bool isNumeric(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString cutToCellLimit(const QString &text)
{
    if (text.size() <= kMaxCellText)
        return text;
    qsizetype keep = kMaxCellText;
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep);
}

// Writes the cells of one sheet; the shared-string table collects the texts
// of every sheet, since it lives in the workbook globals.
class SheetWriter {
public:
    SheetWriter(XlsRecordWriter &out, XlsSharedStrings &strings) : m_out(out), m_strings(strings) {}

    void text(quint16 row, quint16 col, quint16 xf, const QString &value)
    {
        if (value.isEmpty())
            return blank(row, col, xf);
        m_out.begin(kLabelSst);
        cellHeader(row, col, xf);
        m_out.putU32(m_strings.add(cutToCellLimit(value)));
        m_out.end();
    }

    void number(quint16 row, quint16 col, quint16 xf, double value)
    {
        if (!std::isfinite(value))
            return boolErr(row, col, xf, kErrorNum, true);
        m_out.begin(kNumber);
        cellHeader(row, col, xf);
        m_out.putF64(value);
        m_out.end();
    }

    void boolean(quint16 row, quint16 col, quint16 xf, bool value)
    {
        boolErr(row, col, xf, value ? 1 : 0, false);
    }

    void blank(quint16 row, quint16 col, quint16 xf)
    {
        m_out.begin(kBlank);
        cellHeader(row, col, xf);
        m_out.end();
    }

    // One value in its column's kind; values that do not fit the kind are
    // kept as text rather than lost.
    void value(quint16 row, quint16 col, quint16 xf, Kind kind, const QVariant &v)
    {
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            return blank(row, col, xf);
        switch (kind) {
        case Kind::Text:
            return text(row, col, xf, v.toString());
        case Kind::Number: {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (ok && (isNumeric(v) || v.typeId() == QMetaType::QString))
                return number(row, col, xf, d);
            return text(row, col, xf, v.toString());
        }
        case Kind::Date:
        case Kind::DateTime: {
            const QDateTime dt = toDateTime(v);
            double serial = 0;
            if (excelSerial(dt, &serial))
                return number(row, col, xf, serial);
            return text(row, col, xf, dt.isValid() ? dateText(dt, kind == Kind::DateTime) : v.toString());
        }
        case Kind::Boolean:
            if (v.typeId() == QMetaType::Bool || isNumeric(v))
                return boolean(row, col, xf, v.toBool());
            return text(row, col, xf, v.toString());
        }
    }

private:
    void cellHeader(quint16 row, quint16 col, quint16 xf)
    {
        m_out.putU16(row);
        m_out.putU16(col);
        m_out.putU16(xf);
    }

    void boolErr(quint16 row, quint16 col, quint16 xf, quint8 value, bool isError)
    {
        m_out.begin(kBoolErr);
        cellHeader(row, col, xf);
        m_out.putU8(value);
        m_out.putU8(isError ? 1 : 0);
        m_out.end();
    }

    XlsRecordWriter &m_out;
    XlsSharedStrings &m_strings;
};

// Column width in 1/256 of a character: the caption's width, at least what a
// date or a typical number needs.
quint16 columnWidth(const XlsColumn &column)
{
    int chars = int(column.caption.size()) + 2;
    switch (column.kind) {
    case Kind::Date: chars = std::max(chars, 12); break;
    case Kind::DateTime: chars = std::max(chars, 17); break;
    case Kind::Number: chars = std::max(chars, 12); break;
    case Kind::Text: chars = std::max(chars, 10); break;
    case Kind::Boolean: chars = std::max(chars, 8); break;
    }
    return quint16(std::min(chars, 80) * 256);
}

// One worksheet substream: the captions, then data rows [firstRow, endRow).
QByteArray worksheet(const QList<XlsColumn> &columns, const XlsSource &rows, int firstRow, int endRow,
                     bool selected, const XlsStyles &styles, XlsSharedStrings &strings)
{
    QByteArray bytes;
    XlsRecordWriter out(&bytes);
    writeBof(out, kBofWorksheet);

    const int columnCount = int(columns.size());
    for (int c = 0; c < columnCount; ++c) {
        out.begin(kColInfo);
        out.putU16(quint16(c));
        out.putU16(quint16(c));
        out.putU16(columnWidth(columns.at(c)));
        out.putU16(styles.columnXf(c));
        out.putU16(0);   // visible, no outline
        out.putU16(0);
        out.end();
    }

    const int sheetRows = columnCount > 0 ? 1 + (endRow - firstRow) : 0;
    out.begin(kDimensions);
    out.putU32(0);
    out.putU32(quint32(sheetRows));   // last row + 1
    out.putU16(0);
    out.putU16(quint16(columnCount)); // last column + 1
    out.putU16(0);
    out.end();

    SheetWriter cells(out, strings);
    for (int c = 0; c < columnCount; ++c)
        cells.text(0, quint16(c), styles.captionXf(), columns.at(c).caption);
    for (int r = firstRow; r < endRow; ++r) {
        const quint16 sheetRow = quint16(1 + r - firstRow);
        for (int c = 0; c < columnCount; ++c)
            cells.value(sheetRow, quint16(c), styles.columnXf(c), columns.at(c).kind, rows.cell(r, c));
    }

    out.begin(kWindow2);
    // Grid lines, headers, zeros, default header colour, outline symbols;
    // the first sheet is the selected and shown one.
    out.putU16(selected ? 0x06B6 : 0x00B6);
    out.putU16(0);        // top row
    out.putU16(0);        // left column
    out.putU16(0x40);     // header colour: automatic
    out.putU16(0);
    out.putU16(0);        // zoom: default
    out.putU16(0);
    out.putU32(0);
    out.end();

    out.emptyRecord(kEof);
    return bytes;
}

QByteArray workbookStream(const QString &sheetName, const QList<XlsColumn> &columns, const XlsSource &rows)
{
    const XlsStyles styles(columns);
    XlsSharedStrings strings;

    // Sheets first: their cells fill the shared-string table that the
    // globals carry in front of them.
    const int dataRows = std::max(0, rows.rowCount());
    constexpr int kDataRowsPerSheet = kRowsPerSheet - 1;
    const int sheetCount = std::max(1, (dataRows + kDataRowsPerSheet - 1) / kDataRowsPerSheet);
    QList<QByteArray> sheets;
    sheets.reserve(sheetCount);
    for (int s = 0; s < sheetCount; ++s) {
        const int first = s * kDataRowsPerSheet;
        const int end = std::min(dataRows, first + kDataRowsPerSheet);
        sheets.append(worksheet(columns, rows, first, end, s == 0, styles, strings));
    }

    QByteArray stream;
    XlsRecordWriter out(&stream);
    writeBof(out, kBofGlobals);

    out.begin(kCodePage);
    out.putU16(1200);     // UTF-16
    out.end();

    out.begin(kWindow1);
    out.putU16(0);        // window position and size in twips
    out.putU16(0);
    out.putU16(0x3A5C);
    out.putU16(0x2328);
    out.putU16(0x0038);   // horizontal and vertical scroll bars, sheet tabs
    out.putU16(0);        // active sheet
    out.putU16(0);        // first visible tab
    out.putU16(1);        // selected sheets
    out.putU16(0x0258);   // tab bar width ratio
    out.end();

    out.begin(kDateMode);
    out.putU16(0);        // 1900 date system
    out.end();

    styles.write(out);

    QList<qsizetype> sheetOffsetFields;
    for (int s = 0; s < sheetCount; ++s) {
        out.begin(kBoundSheet);
        sheetOffsetFields.append(out.pos());
        out.putU32(0);    // stream offset of the sheet's BOF, patched below
        out.putU8(0);     // visible
        out.putU8(0);     // worksheet
        out.putShortString(XlsSheetName(sheetName, s));
        out.end();
    }

    strings.write(out);
    out.emptyRecord(kEof);

    for (int s = 0; s < sheetCount; ++s) {
        out.patchU32(sheetOffsetFields.at(s), quint32(stream.size()));
        stream.append(sheets.at(s));
    }
    return stream;
}

} // namespace

bool WriteXlsWorkbook(const QString &path, const QString &sheetName,
                      const QList<XlsColumn> &columns, const XlsSource &rows, QString *error)
{
    if (columns.size() > kMaxColumns) {
        if (error) {
            *error = QStringLiteral("Dosya yazılamadı: %1\nExcel 97-2003 sayfası en çok %2 sütun alır, "
                                    "listede %3 sütun var.")
                         .arg(QDir::toNativeSeparators(path)).arg(kMaxColumns).arg(columns.size());
        }
        return false;
    }
    return SaveXlsContainer(path, workbookStream(sheetName, columns, rows), error);
}

} // namespace ravel
