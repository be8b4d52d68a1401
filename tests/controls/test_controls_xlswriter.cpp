// The .xls writer, checked by reading its files back with xlrd (Debian's
// python3-xlrd), a reader that shares no code with ours.

#include "controls/xls/xlsnames.h"
#include "controls/xls/xlsworkbook.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace ravel;
using Kind = XlsColumn::Kind;

namespace {

// Fixed interpreter path; initTestCase checks that it can import xlrd, and tests that read files
// back skip when it cannot.
const QString kPython = QStringLiteral("/usr/bin/python3");

// xlrd cell types.
enum { CellEmpty = 0, CellText = 1, CellNumber = 2, CellDate = 3, CellBoolean = 4, CellError = 5, CellBlank = 6 };

// Rows held in memory; cell uses value(), so a column past the end of a row reads as an invalid
// QVariant, the same as a null cell.
class TableSource : public XlsSource {
public:
    QList<QVariantList> rows;
    int rowCount() const override { return int(rows.size()); }
    QVariant cell(int row, int column) const override { return rows.at(row).value(column); }
};

// Row r holds r in its first column and a text in the second.
class CountingSource : public XlsSource {
public:
    // Makes each cell when asked, so 70,000 rows need no stored table; the text column repeats
    // every 100 rows, keeping the shared strings few.
    explicit CountingSource(int n) : m_n(n) {}
    int rowCount() const override { return m_n; }
    QVariant cell(int row, int column) const override
    {
        // Row 123 gives 123 and "satır 23".
        return column == 0 ? QVariant(row) : QVariant(QStringLiteral("satır %1").arg(row % 100));
    }

private:
    int m_n;
};

// One cell as the reader reports it: a four-element array of xlrd type, value, number format and
// bold flag.
struct Cell {
    // -1 marks a cell the reader did not report.
    int type = -1;
    QJsonValue value;
    QString format;
    bool bold = false;
};

// Wraps the JSON object the reader prints: "sheets" is an array of objects with "name" and "rows",
// each row an array of cell arrays, beside workbook-wide counters.
struct ReadBack {
    QJsonObject all;
    QJsonArray sheets() const { return all.value("sheets").toArray(); }
    QJsonArray rows(int sheet) const { return sheets().at(sheet).toObject().value("rows").toArray(); }
    Cell cell(int sheet, int row, int col) const
    {
        // Out-of-range indices in QJsonArray give undefined values, so a missing row or cell comes
        // back as type -1 rather than failing.
        const QJsonArray c = rows(sheet).at(row).toArray().at(col).toArray();
        return {c.at(0).toInt(-1), c.at(1), c.at(2).toString(), c.at(3).toBool()};
    }
};

// The reader gives a date as an array of year, month, day, hour, minute and second; [2024, 2, 29,
// 0, 0, 0] becomes "2024-02-29 00:00:00".
QString dateText(const QJsonValue &v)
{
    const QJsonArray t = v.toArray();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.at(0).toInt(), t.at(1).toInt(), t.at(2).toInt(),
                             t.at(3).toInt(), t.at(4).toInt(), t.at(5).toInt());
}

} // namespace

// Most tests write a workbook and compare what the reader script reports; sheetNames and
// forceXlsExtension check the name helpers alone and need no file.
class TestXlsWriter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void cellsKeepTypesAndFormats();
    void captionsOnlyWhenNoRows();
    void sharedStringsSplitIntoContinueRecords();
    void longListsContinueOnFurtherSheets_data();
    void longListsContinueOnFurtherSheets();
    void sheetNames_data();
    void sheetNames();
    void forceXlsExtension_data();
    void forceXlsExtension();
    void unwritablePathFails_data();
    void unwritablePathFails();
    void replacesExistingFileLeavingNoTemporaries();
    void tooManyColumnsFails();

private:
    // Writes a workbook into the temporary folder and reads it back.
    bool writeAndRead(const QString &sheetName, const QList<XlsColumn> &columns, const XlsSource &rows,
                      ReadBack *out, const QString &fileName = QStringLiteral("liste.xls"));

    // One folder for the whole class, removed with it; writeAndRead writes there, so a file name
    // reused by two tests is overwritten.
    QTemporaryDir m_dir;
    // Set once by initTestCase and only read afterwards.
    bool m_haveReader = false;
};

// The do/while(false) wrapper lets the macro stand as one statement after an if; QSKIP ends the
// test function, so nothing below it runs without a reader.
#define REQUIRE_READER() \
    do { \
        if (!m_haveReader) \
            QSKIP("/usr/bin/python3 with xlrd is missing; the files cannot be read back"); \
    } while (false)

// Runs once before the first test: checks the folder and probes for xlrd a single time, so each
// test only reads the flag.
void TestXlsWriter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (QFile::exists(kPython)) {
        QProcess probe;
        probe.start(kPython, {"-c", "import xlrd"});
        // A probe that runs past 30 seconds or fails the import leaves the reader marked missing.
        m_haveReader = probe.waitForFinished(30000) && probe.exitCode() == 0;
    }
}

// Each failing step logs a warning and returns false, so the caller's QVERIFY fails with the cause
// in the log; on success out holds the whole parsed report.
bool TestXlsWriter::writeAndRead(const QString &sheetName, const QList<XlsColumn> &columns,
                                 const XlsSource &rows, ReadBack *out, const QString &fileName)
{
    const QString path = m_dir.filePath(fileName);
    QString error;
    if (!WriteXlsWorkbook(path, sheetName, columns, rows, &error)) {
        qWarning("write failed: %s", qPrintable(error));
        return false;
    }
    QProcess reader;
    // The script gets the workbook path as its one argument and prints its report as JSON on
    // standard output.
    reader.start(kPython, {QStringLiteral(XLS_READBACK_SCRIPT), path});
    // The long limit leaves room for the 70,000-row and 20,000-string workbooks.
    if (!reader.waitForFinished(240000)) {
        qWarning("xlrd did not finish");
        return false;
    }
    const QByteArray warnings = reader.readAllStandardError();
    if (reader.exitCode() != 0 || !warnings.isEmpty()) {
        // xlrd reports every record it finds wrong on its log.
        qWarning("xlrd: %s", warnings.constData());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        qWarning("bad JSON from the reader: %s", qPrintable(parseError.errorString()));
        return false;
    }
    out->all = doc.object();
    return true;
}

// Eight columns, one per kind and format, against four rows: typed values, all null, values given
// as text, and values that do not fit their column.
void TestXlsWriter::cellsKeepTypesAndFormats()
{
    REQUIRE_READER();
    const QList<XlsColumn> columns = {
        {"Stok Adı", Kind::Text, {}},
        {"Tutar", Kind::Number, "#,###,##0.00"},
        {"Miktar", Kind::Number, {}},
        {"Tarih", Kind::Date, {}},
        {"Kayıt Zamanı", Kind::DateTime, {}},
        {"Seç", Kind::Boolean, {}},
        {"Vade", Kind::Date, "yyyy-mm-dd"},
        {"KDV", Kind::Number, "#,###,##0.00"},
    };
    const QString turkish = QStringLiteral("ğüşıöçİĞÜŞÖÇ");
    TableSource source;
    source.rows = {
        {turkish, 1234567.891, 3, QDate(2024, 2, 29), QDateTime(QDate(2023, 12, 31), QTime(23, 59)), true,
         QDate(2025, 1, 2), -0.5},
        {QString(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {"FREN BALATASI", "12.5", qlonglong(9007199254740), "2024-05-17", "2024-05-17T08:30:00", false,
         QDate(1900, 1, 15), std::numeric_limits<double>::quiet_NaN()},
        {"x", "on iki", 0, "dün", QDateTime(), 0, QVariant(), 1e-9},
    };

    ReadBack book;
    QVERIFY(writeAndRead("Sepet", columns, source, &book));
    QCOMPARE(book.sheets().size(), 1);
    QCOMPARE(book.sheets().at(0).toObject().value("name").toString(), QStringLiteral("Sepet"));
    // The caption row plus the four data rows.
    QCOMPARE(book.rows(0).size(), 5);

    for (int c = 0; c < columns.size(); ++c) {
        const Cell caption = book.cell(0, 0, c);
        QCOMPARE(caption.type, int(CellText));
        QCOMPARE(caption.value.toString(), columns.at(c).caption);
        // Captions are bold text cells whatever the kind of their column.
        QVERIFY(caption.bold);
    }

    // Typed values with the formats of their columns.
    Cell cell = book.cell(0, 1, 0);
    QCOMPARE(cell.type, int(CellText));
    QCOMPARE(cell.value.toString(), turkish);
    QVERIFY(!cell.bold);
    cell = book.cell(0, 1, 1);
    QCOMPARE(cell.type, int(CellNumber));
    QCOMPARE(cell.value.toDouble(), 1234567.891);
    QCOMPARE(cell.format, QStringLiteral("#,###,##0.00"));
    cell = book.cell(0, 1, 2);
    QCOMPARE(cell.type, int(CellNumber));
    QCOMPARE(cell.value.toDouble(), 3.0);
    // A number column with no format of its own is written as General.
    QCOMPARE(cell.format, QStringLiteral("General"));
    cell = book.cell(0, 1, 3);
    QCOMPARE(cell.type, int(CellDate));
    QCOMPARE(dateText(cell.value), QStringLiteral("2024-02-29 00:00:00"));
    // Date columns default to dd.mm.yyyy, and date-time columns (next) to dd.mm.yyyy hh:mm.
    QCOMPARE(cell.format, QStringLiteral("dd.mm.yyyy"));
    cell = book.cell(0, 1, 4);
    QCOMPARE(cell.type, int(CellDate));
    QCOMPARE(dateText(cell.value), QStringLiteral("2023-12-31 23:59:00"));
    QCOMPARE(cell.format, QStringLiteral("dd.mm.yyyy hh:mm"));
    cell = book.cell(0, 1, 5);
    QCOMPARE(cell.type, int(CellBoolean));
    QCOMPARE(cell.value.toInt(), 1);
    cell = book.cell(0, 1, 6);
    QCOMPARE(cell.type, int(CellDate));
    QCOMPARE(dateText(cell.value), QStringLiteral("2025-01-02 00:00:00"));
    QCOMPARE(cell.format, QStringLiteral("yyyy-mm-dd"));
    cell = book.cell(0, 1, 7);
    QCOMPARE(cell.type, int(CellNumber));
    QCOMPARE(cell.value.toDouble(), -0.5);
    QCOMPARE(cell.format, QStringLiteral("#,###,##0.00"));

    // Null and empty values are blank cells that still carry the column's format.
    for (int c = 0; c < columns.size(); ++c) {
        cell = book.cell(0, 2, c);
        // The reader may report a formatted blank or an empty cell; both count as blank here.
        QVERIFY2(cell.type == CellBlank || cell.type == CellEmpty, qPrintable(QString::number(c)));
    }
    // The blank in the formatted Tutar column still carries its format.
    QCOMPARE(book.cell(0, 2, 1).format, QStringLiteral("#,###,##0.00"));

    // Numbers and dates given as text, large integers, false.
    QCOMPARE(book.cell(0, 3, 1).type, int(CellNumber));
    QCOMPARE(book.cell(0, 3, 1).value.toDouble(), 12.5);
    // 9007199254740 is below 2^53, so a double holds it exactly.
    QCOMPARE(book.cell(0, 3, 2).value.toDouble(), 9007199254740.0);
    QCOMPARE(book.cell(0, 3, 3).type, int(CellDate));
    QCOMPARE(dateText(book.cell(0, 3, 3).value), QStringLiteral("2024-05-17 00:00:00"));
    QCOMPARE(dateText(book.cell(0, 3, 4).value), QStringLiteral("2024-05-17 08:30:00"));
    // false becomes a boolean cell with value 0, not a blank.
    QCOMPARE(book.cell(0, 3, 5).type, int(CellBoolean));
    QCOMPARE(book.cell(0, 3, 5).value.toInt(), 0);
    // Excel's calendar is wrong before March 1900: such a date stays text.
    QCOMPARE(book.cell(0, 3, 6).type, int(CellText));
    QCOMPARE(book.cell(0, 3, 6).value.toString(), QStringLiteral("15.01.1900"));
    // Not a number: Excel's #NUM! error (0x24) instead of a made-up value.
    QCOMPARE(book.cell(0, 3, 7).type, int(CellError));
    QCOMPARE(book.cell(0, 3, 7).value.toInt(), 0x24);

    // Values that do not fit their column are kept as text.
    QCOMPARE(book.cell(0, 4, 1).type, int(CellText));
    QCOMPARE(book.cell(0, 4, 1).value.toString(), QStringLiteral("on iki"));
    // The integer 0 in a number column stays a number.
    QCOMPARE(book.cell(0, 4, 2).type, int(CellNumber));
    QCOMPARE(book.cell(0, 4, 3).type, int(CellText));
    QCOMPARE(book.cell(0, 4, 3).value.toString(), QStringLiteral("dün"));
    // An invalid QDateTime may come back blank or as text.
    QVERIFY(book.cell(0, 4, 4).type == CellBlank || book.cell(0, 4, 4).type == CellText);
    // The integer 0 in the Boolean column becomes a boolean cell.
    QCOMPARE(book.cell(0, 4, 5).type, int(CellBoolean));
    // The stored value stays 1e-9 although its column's format shows only two decimals.
    QCOMPARE(book.cell(0, 4, 7).value.toDouble(), 1e-9);

    // Every text went through the shared-string table.
    const QJsonObject records = book.all.value("globalsRecords").toObject();
    // The reader counts the workbook-global records under their hexadecimal ids; each of these
    // three ids must occur exactly once.
    QCOMPARE(records.value("00FC").toInt(), 1);
    QCOMPARE(records.value("00FF").toInt(), 1);
    QCOMPARE(records.value("0085").toInt(), 1);
    QVERIFY(book.all.value("extsstErrors").toArray().isEmpty());
}

void TestXlsWriter::captionsOnlyWhenNoRows()
{
    REQUIRE_READER();
    // With no rows the workbook still holds one sheet with only the caption row.
    TableSource empty;
    ReadBack book;
    QVERIFY(writeAndRead("Boş", {{"Kod", Kind::Text, {}}, {"Tutar", Kind::Number, "0.00"}}, empty, &book));
    QCOMPARE(book.sheets().size(), 1);
    QCOMPARE(book.rows(0).size(), 1);
    QCOMPARE(book.cell(0, 0, 1).value.toString(), QStringLiteral("Tutar"));
}

void TestXlsWriter::sharedStringsSplitIntoContinueRecords()
{
    REQUIRE_READER();
    // 20,000 distinct strings of varying length, alternately stored 8-bit and
    // 16-bit, so record ends fall inside strings of both kinds and between
    // header and characters; a few strings far longer than one record; one
    // beyond Excel's cell limit.
    TableSource source;
    QStringList expected;
    for (int i = 0; i < 20000; ++i) {
        // Padding lengths cycle through 37 values and letters through 26, so record ends land at
        // many offsets within the strings.
        QString s = QStringLiteral("Parça %1 ").arg(i) + QString(i % 37, QLatin1Char('a' + i % 26));
        // Odd rows get characters outside Latin-1, which forces the 16-bit form.
        if (i % 2)
            s += QStringLiteral(" ğüşıİ");
        // Rows 4999, 9999, 14999 and 19999 get 20,000 more characters, longer than one record.
        if (i % 5000 == 4999)
            s += QString(20000, i % 2 ? QChar(0x015F) : QLatin1Char('z'));
        expected.append(s);
        source.rows.append({s, s});   // the second column repeats it: one entry, two references
    }
    // Characters outside the BMP: a surrogate pair must never be split
    // between two records (a reader would see two broken halves).
    for (int lead = 0; lead < 4; ++lead) {
        // Each string is 6,000 surrogate pairs after zero to three leading 'x', so the pairs start
        // at both even and odd offsets and record ends meet them in both positions.
        QString s = QString(lead, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x9A\x97").repeated(6000);
        source.rows.append({s, QString()});
        expected.append(s);
    }
    // 40,000 characters is above the 32,767 a cell may hold; the expected text is cut to that
    // limit.
    QString tooLong;
    for (int i = 0; i < 40000; ++i)
        tooLong += QChar(u"ğabc"[i % 4]);
    source.rows.append({tooLong, QString()});
    expected.append(tooLong.left(32767));

    ReadBack book;
    QVERIFY(writeAndRead("Stoklar", {{"Ad", Kind::Text, {}}, {"Tekrar", Kind::Text, {}}}, source, &book));

    // Two captions plus one entry per distinct text: 2 + 20,000 + 4 + 1 = 20,007; the repeated
    // texts and the empty cells add none.
    QCOMPARE(book.all.value("sharedStrings").toInt(), 2 + expected.size());
    const QJsonArray rows = book.rows(0);
    // One caption row plus one row per expected text.
    QCOMPARE(rows.size(), 1 + expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QString got = rows.at(i + 1).toArray().at(0).toArray().at(1).toString();
        if (got != expected.at(i))
            QFAIL(qPrintable(QStringLiteral("row %1: %2 characters read back, %3 written")
                                 .arg(i).arg(got.size()).arg(expected.at(i).size())));
        // Only the first 20,000 rows carry the repeat in column 1.
        if (i < 20000)
            QCOMPARE(rows.at(i + 1).toArray().at(1).toArray().at(1).toString(), expected.at(i));
    }

    // More than 20 records of id 003C must appear, the pieces the shared-string table is split
    // into.
    QVERIFY(book.all.value("globalsRecords").toObject().value("003C").toInt() > 20);
    // No record may exceed 8224 bytes.
    QVERIFY(book.all.value("maxRecordSize").toInt() <= 8224);
    const QJsonArray extsstErrors = book.all.value("extsstErrors").toArray();
    // The first reported error becomes the failure message.
    QVERIFY2(extsstErrors.isEmpty(), qPrintable(extsstErrors.at(0).toString()));
}

void TestXlsWriter::longListsContinueOnFurtherSheets_data()
{
    QTest::addColumn<int>("dataRows");
    QTest::addColumn<QList<int>>("sheetRows");   // caption row included

    // A sheet holds 65,536 rows, caption included, so 65,535 data rows fill exactly one.
    QTest::newRow("exactly one full sheet") << 65535 << QList<int>{65536};
    // One row more opens a second sheet: its caption plus 1 row.
    QTest::newRow("one row more") << 65536 << QList<int>{65536, 2};
    // 70,000 - 65,535 = 4,465 data rows go on to the second sheet, plus its caption.
    QTest::newRow("70,000 rows") << 70000 << QList<int>{65536, 4466};
}

void TestXlsWriter::longListsContinueOnFurtherSheets()
{
    REQUIRE_READER();
    QFETCH(int, dataRows);
    QFETCH(QList<int>, sheetRows);

    const CountingSource source(dataRows);
    ReadBack book;
    QVERIFY(writeAndRead("Liste", {{"Sıra", Kind::Number, "0"}, {"Açıklama", Kind::Text, {}}}, source, &book));
    QCOMPARE(book.sheets().size(), sheetRows.size());

    int next = 0;   // every row once, in order, across the sheets
    for (int s = 0; s < sheetRows.size(); ++s) {
        const QString name = book.sheets().at(s).toObject().value("name").toString();
        // The first sheet keeps the base name; later ones add their 1-based number, as in "Liste
        // (2)".
        QCOMPARE(name, s == 0 ? QStringLiteral("Liste") : QStringLiteral("Liste (%1)").arg(s + 1));
        const QJsonArray rows = book.rows(s);
        QCOMPARE(rows.size(), sheetRows.at(s));
        // Each continuation sheet repeats the bold caption row.
        QCOMPARE(book.cell(s, 0, 0).value.toString(), QStringLiteral("Sıra"));
        QVERIFY(book.cell(s, 0, 0).bold);
        QCOMPARE(book.cell(s, 0, 1).value.toString(), QStringLiteral("Açıklama"));
        for (int r = 1; r < rows.size(); ++r, ++next) {
            const QJsonArray first = rows.at(r).toArray().at(0).toArray();
            // Numbers come back as doubles; a mismatch reports sheet, row and both values, and
            // QFAIL ends the test there.
            if (first.at(1).toDouble() != next)
                QFAIL(qPrintable(QStringLiteral("sheet %1 row %2 holds %3, expected %4")
                                     .arg(s).arg(r).arg(first.at(1).toDouble()).arg(next)));
        }
    }
    QCOMPARE(next, dataRows);
    // The last sheet's data keeps the column's "0" format.
    QCOMPARE(book.cell(int(sheetRows.size()) - 1, 1, 0).format, QStringLiteral("0"));
}

void TestXlsWriter::sheetNames_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");

    // 40 characters, beyond the 31 a sheet name may hold.
    const QString long40 = QStringLiteral("Sipariş Ayrıntısı Satırları ve Toplamlar");
    QTest::newRow("first sheet") << "Sepet" << 0 << "Sepet";
    QTest::newRow("second sheet") << "Sepet" << 1 << "Sepet (2)";
    QTest::newRow("twelfth sheet") << "Sepet" << 11 << "Sepet (12)";
    QTest::newRow("long base cut") << long40 << 0 << long40.left(31);
    // The suffix " (2)" takes 4 characters, so the base is cut to 27 to keep the whole name at 31.
    QTest::newRow("long base cut before suffix") << long40 << 1 << long40.left(27) + " (2)";
    QTest::newRow("refused characters") << "a/b\\c:d?e*f[g]" << 0 << "a_b_c_d_e_f_g_";
    // An empty base falls back to "Sayfa" before the suffix.
    QTest::newRow("empty base") << "" << 1 << "Sayfa (2)";
}

void TestXlsWriter::sheetNames()
{
    QFETCH(QString, base);
    QFETCH(int, index);
    QFETCH(QString, expected);
    QCOMPARE(XlsSheetName(base, index), expected);
    // Every name stays within 31 characters.
    QVERIFY(XlsSheetName(base, index).size() <= 31);
}

void TestXlsWriter::forceXlsExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");

    // Only the extension of the file name itself is added or replaced; anything after the last dot
    // of the name counts as one.
    QTest::newRow("no extension") << "/home/bayi/liste" << "/home/bayi/liste.xls";
    QTest::newRow("xlsx replaced") << "/home/bayi/liste.xlsx" << "/home/bayi/liste.xls";
    QTest::newRow("xls kept") << "liste.xls" << "liste.xls";
    QTest::newRow("other extension") << "a.b.txt" << "a.b.xls";
    // An upper-case .XLS is rewritten in lower case.
    QTest::newRow("upper case") << "LISTE.XLS" << "LISTE.xls";
    // The dot belongs to the folder, so .xls is added rather than replacing ".2/liste".
    QTest::newRow("dot in folder only") << "/tmp/v1.2/liste" << "/tmp/v1.2/liste.xls";
    // Backslashes separate folders too, so this dot is also ignored.
    QTest::newRow("windows folder") << "C:\\v1.2\\liste" << "C:\\v1.2\\liste.xls";
    QTest::newRow("trailing dot") << "liste." << "liste.xls";
    QTest::newRow("turkish name") << "sipariş ayrıntısı.xlsx" << "sipariş ayrıntısı.xls";
}

void TestXlsWriter::forceXlsExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QCOMPARE(ForceXlsExtension(typed), saved);
}

void TestXlsWriter::unwritablePathFails_data()
{
    QTest::addColumn<QString>("relativePath");   // below the temporary folder; absolute when it starts with '/'
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing folder") << "yok/liste.xls" << "Klasör bulunamadı";
    QTest::newRow("folder is a file") << "dosya.txt/liste.xls" << "Klasör değil";
    QTest::newRow("name of a folder") << "klasor.xls" << "Bu adda bir klasör var";
    // Not even root may create files there.
    QTest::newRow("read-only file system") << "/proc/ravel-liste.xls" << "";
}

void TestXlsWriter::unwritablePathFails()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, reason);

    // A fresh folder per row, so the listing compared afterwards holds only this row's entries.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // dosya.txt is a file that a row treats as a folder, and klasor.xls a folder that a row treats
    // as the file name.
    QFile file(dir.filePath("dosya.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(dir.path()).mkdir("klasor.xls"));
    // Snapshot of the folder before writing, compared after the failure.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const QString path = relativePath.startsWith('/') ? relativePath : dir.filePath(relativePath);
    TableSource source;
    source.rows = {{"FREN BALATASI", 12.5}};
    QString error;
    QVERIFY(!WriteXlsWorkbook(path, "Sepet", {{"Stok", Kind::Text, {}}, {"Tutar", Kind::Number, "0.00"}},
                              source, &error));
    // The message starts with "Dosya yazılamadı: ", the path and a newline, then a reason.
    QVERIFY2(error.startsWith(QStringLiteral("Dosya yazılamadı: ") + path + '\n'), qPrintable(error));
    // There must be some reason text after the newline.
    QVERIFY2(error.size() > QStringLiteral("Dosya yazılamadı: \n").size() + path.size(), qPrintable(error));
    // An empty reason, as in the /proc row, always matches, so for that row only the length check
    // above applies.
    QVERIFY2(error.contains(reason), qPrintable(error));

    // After the failure no file, leftover temporary or entry inside the klasor.xls folder may
    // remain.
    QVERIFY(!QFileInfo(path).isFile());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    QCOMPARE(QDir(dir.filePath("klasor.xls")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestXlsWriter::replacesExistingFileLeavingNoTemporaries()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An existing file with other content must be replaced.
    const QString path = dir.filePath("liste.xls");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("eski içerik");
    old.close();

    TableSource source;
    source.rows = {{"yeni"}};
    QString error;
    QVERIFY2(WriteXlsWorkbook(path, "Sepet", {{"Stok", Kind::Text, {}}}, source, &error), qPrintable(error));
    // Only the target remains: nothing the writer used on the way is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"liste.xls"});

    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The OLE2 compound-file signature.
    QCOMPARE(written.read(8), QByteArray::fromHex("d0cf11e0a1b11ae1"));
}

// 257 columns must be refused, with 256 named in the message and no file left; with one removed,
// 256 columns write and the last, index 255, reads back.
void TestXlsWriter::tooManyColumnsFails()
{
    // Without a reader the refusal half is skipped too.
    REQUIRE_READER();
    QList<XlsColumn> columns;
    for (int i = 0; i < 257; ++i)
        columns.append({QStringLiteral("S%1").arg(i), Kind::Text, {}});
    TableSource source;
    const QString path = m_dir.filePath("genis.xls");
    QString error;
    QVERIFY(!WriteXlsWorkbook(path, "Geniş", columns, source, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Dosya yazılamadı: ")) && error.contains("256"), qPrintable(error));
    QVERIFY(!QFile::exists(path));

    columns.removeLast();
    ReadBack book;
    QVERIFY(writeAndRead("Geniş", columns, source, &book, "genis.xls"));
    QCOMPARE(book.cell(0, 0, 255).value.toString(), QStringLiteral("S255"));
}

// QTEST_MAIN supplies main; the .moc include is needed because Q_OBJECT classes are declared in
// this .cpp file.
QTEST_MAIN(TestXlsWriter)
#include "test_controls_xlswriter.moc"
