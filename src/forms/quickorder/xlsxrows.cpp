// Excel workbooks (.xlsx): QuaZip opens the zip container, QXmlStreamReader
// reads the parts as a stream, so only the cells kept take memory. The first
// sheet is the first one workbook.xml lists, found through its relationship.

#include "sheetreaders.h"

#include <QHash>
#include <QXmlStreamReader>
#include <quazip.h>
#include <quazipfile.h>

namespace ravel::sheet {

namespace {

// More shared strings than this refuse the file, the same as too many characters.
constexpr int kSharedStringLimit = 1000000;

// Opens one part of the package; reads it with read(QXmlStreamReader &).
// False when the part is missing or is no well-formed XML.
template <typename Read>
bool readPart(QuaZip &zip, const QString &name, Read read)
{
    if (!zip.setCurrentFile(name, QuaZip::csInsensitive))
        return false;
    QuaZipFile part(&zip);
    if (!part.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&part);
    // The lambda's own result is ignored: a reader that returns early without an XML error still
    // counts as success.
    read(xml);
    return !xml.hasError();
}

QString attribute(const QXmlStreamReader &xml, QStringView localName)
{
    // Matches the local name only, so "id" finds r:id whatever its prefix; the first match wins,
    // and a missing attribute gives an empty string.
    for (const QXmlStreamAttribute &a : xml.attributes())
        if (a.name() == localName)
            return a.value().toString();
    return QString();
}

// The text of the <t> runs inside the current element (<si> or <is>),
// leaving out the phonetic guides (<rPh>).
QString runText(QXmlStreamReader &xml)
{
    QString text;
    const QString end = xml.name().toString();
    int phonetic = 0;
    // Stops at the end tag named like the starting element. Each <t> outside an <rPh> is appended
    // whole, so <si><r><t>Ab</t></r><r><t>c</t></r></si> gives "Abc".
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isStartElement() && xml.name() == u"rPh")
            ++phonetic;
        else if (xml.isEndElement() && xml.name() == u"rPh")
            --phonetic;
        else if (xml.isStartElement() && xml.name() == u"t" && phonetic == 0)
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.isEndElement() && xml.name() == end)
            break;
    }
    return text;
}

// "worksheets/sheet1.xml" relative to xl/, or "/xl/worksheets/sheet1.xml".
QString partPath(const QString &target)
{
    return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
}

// Default part names, kept when workbook.xml or its relationships are missing or name nothing.
struct Package {
    QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    QString sharedStrings = QStringLiteral("xl/sharedStrings.xml");
};

Package locateParts(QuaZip &zip)
{
    QString firstSheetId;
    // Only the first <sheet> matters; its r:id is matched against the relationship Ids below.
    // Errors in either part are ignored and leave the defaults.
    readPart(zip, QStringLiteral("xl/workbook.xml"), [&](QXmlStreamReader &xml) {
        while (!xml.atEnd() && !xml.hasError()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet") {
                firstSheetId = attribute(xml, u"id");  // r:id
                return;
            }
        }
    });
    Package parts;
    readPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), [&](QXmlStreamReader &xml) {
        while (!xml.atEnd() && !xml.hasError()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                continue;
            const QString target = partPath(attribute(xml, u"Target"));
            // A relationship that matches the sheet id is never taken as the shared strings part.
            if (!firstSheetId.isEmpty() && attribute(xml, u"Id") == firstSheetId)
                parts.sheet = target;
            else if (attribute(xml, u"Type").endsWith(QStringLiteral("/sharedStrings")))
                parts.sharedStrings = target;
        }
    });
    return parts;
}

enum class Strings { Read, Missing, TooLarge };

Strings readSharedStrings(QuaZip &zip, const QString &name, QStringList *strings)
{
    qsizetype characters = 0;
    bool tooLarge = false;
    const bool ok = readPart(zip, name, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd() && !xml.hasError()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"si")
                continue;
            strings->append(runText(xml));
            characters += strings->last().size();
            if (strings->size() > kSharedStringLimit || characters > kCharacterLimit) {
                tooLarge = true;
                return;
            }
        }
    });
    // Checked before ok: stopping early leaves no XML error, so ok would still be true. A missing
    // part gives Missing and an empty list, and the caller reads the sheet anyway, so its "s"
    // cells stay empty.
    if (tooLarge)
        return Strings::TooLarge;
    return ok ? Strings::Read : Strings::Missing;
}

// "BC12" as column 54 and row 11 (0-based); false for anything else.
bool cellReference(const QString &ref, int *row, int *column)
{
    int c = 0, i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        // Letters count in base 26 from A = 1: "AA3" gives 1*26+1 = 27, so column 26, row 2.
        c = c * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        if (c > 16384)
            return false;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // A reference without letters is rejected, and so is one without a valid row number after
    // them, such as "A" alone.
    if (i == 0 || !ok || r < 1)
        return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

QString cellValue(const QString &type, const QString &raw, const QStringList &shared)
{
    if (type == u"s") {
        bool ok = false;
        const int index = raw.toInt(&ok);
        // A non-numeric or out-of-range index gives an empty cell.
        return ok && index >= 0 && index < shared.size() ? shared[index] : QString();
    }
    if (type.isEmpty() || type == u"n") {
        bool ok = false;
        const double v = raw.toDouble(&ok);
        // Numbers are normalised, so "1.5E3" becomes "1500"; text that does not parse is kept as
        // written.
        return ok ? NumberText(v) : raw;
    }
    return raw;  // "str" (a formula's text), "b", "e", "d"
}

// Streams the sheet's <row> and <c> elements into rows.
void readSheet(QXmlStreamReader &xml, const QStringList &shared, RowCollector &rows)
{
    int row = -1, column = -1;
    while (!xml.atEnd() && !xml.hasError() && !rows.full()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const int r = attribute(xml, u"r").toInt(&ok);
            // Without a usable r, the row follows the previous one; every row restarts its
            // columns.
            row = ok && r >= 1 ? r - 1 : row + 1;
            column = -1;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        // A cell without a valid r takes the next column of the current row: <row r="5"><c
        // r="C5"/><c/> puts the cells at row 4, columns 2 and 3.
        int r = row, c = column + 1;
        if (cellReference(attribute(xml, u"r"), &r, &c) && r != row)
            row = r;
        column = c;
        const QString type = attribute(xml, u"t");
        QString text;
        // Only <v> and inline <is> give text; formulas and other children are skipped.
        while (xml.readNextStartElement()) {
            if (xml.name() == u"v")
                text = cellValue(type, xml.readElementText(), shared);
            else if (xml.name() == u"is")
                text = runText(xml);
            else
                xml.skipCurrentElement();
        }
        // A cell that comes before any <row> lands on row 0. set's result is ignored because the
        // loop checks full().
        rows.set(qMax(row, 0), column, text);
    }
}

} // namespace

bool ReadXlsxRows(const QString &path, RowCollector &rows, QString *reason)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) {
        *reason = QStringLiteral("geçerli bir Excel dosyası değil");
        return false;
    }
    const Package parts = locateParts(zip);
    QStringList shared;
    // Too many shared strings count as hitting the limits, not as a reader failure, so true is
    // returned with the collector full.
    if (readSharedStrings(zip, parts.sharedStrings, &shared) == Strings::TooLarge) {
        rows.refuse();
        return true;
    }
    // Stopping at the limits can leave the sheet half-read; that is still success, and the caller
    // reports the file as too large.
    if (!readPart(zip, parts.sheet, [&](QXmlStreamReader &xml) { readSheet(xml, shared, rows); })
        && !rows.full()) {
        *reason = QStringLiteral("Excel çalışma sayfası bulunamadı ya da bozuk");
        return false;
    }
    return true;
}

} // namespace ravel::sheet
