// Dealers' list files read for quick order: the basket's own "Excel Kaydet"
// workbook, .xlsx packages written here with QuaZip, CSV variants, and files
// that cannot be read.

#include "forms/quickorder/quickorderlines.h"
#include "forms/quickorder/spreadsheetrows.h"

#include "app/maingrids.h"
#include "controls/grid/datagrid.h"
#include "controls/grid/gridexport.h"
#include "service/memtable.h"

#include <QTemporaryDir>
#include <QtTest>
#include <quazip.h>
#include <quazipfile.h>

using namespace ravel;

namespace {

using Parts = QList<QPair<QString, QByteArray>>;

// Opens path for writing, which replaces any file already there, and reports true only when every
// byte was written, so a short write fails the caller's QVERIFY.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Builds a zip with one entry per part, in list order, and returns false on the first archive or
// entry that cannot be opened or fully written.
bool writeZip(const QString &path, const Parts &parts)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto &[name, data] : parts) {
        QuaZipFile part(&zip);
        if (!part.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || part.write(data) != data.size())
            return false;
        // Each entry is closed before the next is opened, since QuaZip keeps only one entry open
        // on an archive at a time.
        part.close();
    }
    zip.close();
    // QuaZip::close returns nothing, so a failure while closing the archive shows only in
    // getZipError.
    return zip.getZipError() == 0;
}

// The first sheet in sheet order is "Sipariş", yet it has sheetId 1 and r:id rId7, while the
// second sheet has rId1; only sheet order marks which one is first.
const QByteArray kWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
          xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
  <sheets><sheet name="Sipariş" sheetId="1" r:id="rId7"/><sheet name="Eski" sheetId="2" r:id="rId1"/></sheets>
</workbook>)";

// The first sheet is not sheet1.xml: only the relationship says where it is.
const QByteArray kRelationships =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
  <Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
  <Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/siparis.xml"/>
  <Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>
</Relationships>)";

// A rich-text string with a phonetic guide that is not part of its text.
const QByteArray kSharedStrings =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4">
  <si><t>Stok Kodu</t></si>
  <si><t>Miktar</t></si>
  <si><r><rPr><b/></rPr><t>ARM.00.</t></r><r><t xml:space="preserve">09070</t></r><rPh sb="0" eb="1"><t>x</t></rPh></si>
  <si><t>Şanzıman Yağı</t></si>
</sst>)";

// Covers several cell forms. Row 1 uses shared strings and leaves B1 absent, so B comes back
// empty. Row 2 holds the rich-text string, whose runs join to "ARM.00.09070". Row 3 has an inline
// string and a styled number. Row 4 is missing and reads as an empty row. The last row has no r
// attributes, so its cells are placed by order: a formula's cached value, an empty cell, and 1E-3,
// which reads as "0.001".
const QByteArray kSheet =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
  <sheetData>
    <row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="s"><v>1</v></c></row>
    <row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>3</v></c><c r="C2"><v>2.5</v></c></row>
    <row r="3"><c r="A3" t="inlineStr"><is><t>778 510 029</t></is></c><c r="C3" s="1"><v>1000</v></c></row>
    <row r="5"><c r="A5"><v>778510029</v></c><c r="C5"><v>3.0000000000000004</v></c></row>
    <row><c t="str"><f>A3</f><v>5W-30</v></c><c/><c><v>1E-3</v></c></row>
  </sheetData>
</worksheet>)";

// Lies at sheet1.xml, the name a reader guessing the first sheet would try; its text appears in no
// expected row.
const QByteArray kDecoySheet =
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
    <row r="1"><c r="A1" t="inlineStr"><is><t>YANLIŞ SAYFA</t></is></c></row></sheetData></worksheet>)";

// Shared strings sit at a non-default name, found only through rId9's relative target. The sheet's
// target is absolute ("/xl/..."), so both target forms have to resolve.
Parts xlsxParts(const QByteArray &sheet)
{
    // The content-types part declares no types, so parts can only be found by their paths and
    // relationships.
    return {{"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
            {"xl/workbook.xml", kWorkbook},
            {"xl/_rels/workbook.xml.rels", kRelationships},
            {"xl/strings.xml", kSharedStrings},
            {"xl/worksheets/sheet1.xml", kDecoySheet},
            {"xl/worksheets/siparis.xml", sheet}};
}

} // namespace

class QuickOrderFilesTest : public QObject {
    Q_OBJECT

private:
    // One directory serves every test; a name used twice, such as liste.csv or uzun.csv, is
    // overwritten by the later write.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The basket's grid as the basket tab builds it, filled and exported.
    QString exportBasket(const QList<QPair<QString, double>> &lines)
    {
        MemTable table;
        table.setFields({{"SEC", FieldType::Integer, {}},
                         {"VERILISTARIHI", FieldType::String, {}},
                         {"BARKOD", FieldType::String, {}},
                         {"STOKADI", FieldType::String, {}},
                         {"MIKTAR", FieldType::Float, {}},
                         {"NETBIRIMFIYAT", FieldType::Float, {}},
                         {"DURUM", FieldType::Integer, {}}});
        table.open();
        for (int i = 0; i < lines.size(); ++i)
            table.appendRow({i % 2, "13.12.2026", lines[i].first, QString("Parça %1").arg(i), lines[i].second,
                             12.5 * (i + 1), i % 4});
        // The float columns get their display format before export, so the read-back check below
        // shows the reader returns the raw number, not the formatted text.
        ApplyFloatDisplayFormat(table);
        DataGrid grid;
        grid.setColumns(BasketColumns());
        grid.setTable(&table);
        // Every export goes to the same sepet.xls, so each call replaces the last one. A failed
        // export only warns, and the later read then fails on the file.
        const QString file = path("sepet.xls");
        QString error;
        if (!WriteGridToXls(grid, file, &error))
            qWarning() << error;
        return file;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The round trip a dealer makes: "Excel Kaydet" on the basket, then the
    // file opened in quick order gives back every code and quantity.
    void basketExportReadsBack()
    {
        // The 20 lines cycle through the five codes. From i = 5 on, "-i" is appended so codes stay
        // distinct: i = 7 gives "İŞÇ-ğü/1-7" with quantity quantities[2] = 2.5.
        QList<QPair<QString, double>> lines;
        const QStringList codes{"ARM.00.09070", "778 510 029", "İŞÇ-ğü/1", "0986494104", "5W-30"};
        const QList<double> quantities{1, 2, 2.5, 12, 100};
        for (int i = 0; i < 20; ++i)
            lines.append({codes[i % codes.size()] + (i < codes.size() ? QString() : QString("-%1").arg(i)),
                          quantities[i % quantities.size()]});
        const QString file = exportBasket(lines);

        QString error;
        const QList<QStringList> rows = readSpreadsheetRows(file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The header row plus one row for each of the 20 lines.
        QCOMPARE(rows.size(), 21);
        QVERIFY(rows[0].contains("Kod") && rows[0].contains("Miktar"));

        const QuickOrderInput input = quickOrderFromRows(rows);
        QVERIFY2(input.rejected.isEmpty(), qPrintable(input.rejected.join('\n')));
        QCOMPARE(input.lines.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(input.lines[i].code, lines[i].first);
            QCOMPARE(input.lines[i].quantity, lines[i].second);
            QCOMPARE(input.lines[i].sourceLine, i + 2);
        }
        // Numbers come without a trailing ".0" and without the display format.
        const int miktar = int(rows[0].indexOf("Miktar"));
        QCOMPARE(rows[1][miktar], QString("1"));
        QCOMPARE(rows[3][miktar], QString("2.5"));
    }

    // Reads the package from xlsxParts and checks each cell form of kSheet against the text it
    // yields, then the lines quick order takes from them.
    void xlsxFirstSheetWithSharedAndInlineStrings()
    {
        const QString file = path("liste.xlsx");
        QVERIFY(writeZip(file, xlsxParts(kSheet)));
        // The error is filled in beforehand, so the isEmpty check proves the reader clears it on
        // success.
        QString error = "önceki";
        const QList<QStringList> rows = readSpreadsheetRows(file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QList<QStringList> expected{
            {"Stok Kodu", "", "Miktar"},
            {"ARM.00.09070", "Şanzıman Yağı", "2.5"},
            {"778 510 029", "", "1000"},
            {},
            {"778510029", "", "3.0000000000000004"},
            {"5W-30", "", "0.001"},
        };
        QCOMPARE(rows, expected);
        const QuickOrderInput input = quickOrderFromRows(rows);
        QCOMPARE(input.lines.size(), 4);
        QCOMPARE(input.lines[1].quantity, 1000.0);
    }

    // Each row gives the raw bytes of a list file and the rows the reader must return, covering
    // separators, quoting, byte order mark, line ends and encodings.
    void csvVariants_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("rows");

        QTest::newRow("semicolon, BOM, CRLF")
            << QByteArray("\xEF\xBB\xBFStok Kodu;Miktar\r\nA-1;2,5\r\n\xC5\x9E-2;3\r\n")
            << QList<QStringList>{{"Stok Kodu", "Miktar"}, {"A-1", "2,5"}, {"Ş-2", "3"}};
        QTest::newRow("comma, quotes with separators, quotes and line breaks")
            << QByteArray("Kod,A\xC3\xA7\xC4\xB1klama,Miktar\nA,\"Fren, \xC3\xB6n \"\"sa\xC4\x9F\"\"\",2\nB,\"iki\nsat\xC4\xB1r\",3")
            << QList<QStringList>{{"Kod", "Açıklama", "Miktar"}, {"A", "Fren, ön \"sağ\"", "2"}, {"B", "iki\nsatır", "3"}};
        QTest::newRow("tab") << QByteArray("A\t1\nB\t2,5\n")
                             << QList<QStringList>{{"A", "1"}, {"B", "2,5"}};
        // Decimal commas in every line do not make ',' the separator.
        QTest::newRow("semicolon beside decimal commas") << QByteArray("A;2,5\nB;1,5\nC;3")
                                                         << QList<QStringList>{{"A", "2,5"}, {"B", "1,5"}, {"C", "3"}};
        // The "sep=," line sets the separator and comes back as an empty row. With ',' as the
        // separator, "1;2" stays one field.
        QTest::newRow("sep= line") << QByteArray("sep=,\nA,1;2\n") << QList<QStringList>{{}, {"A", "1;2"}};
        QTest::newRow("Turkish Windows code page")
            << QByteArray("Kod;Miktar\n\xDE\xDD\xF0-1;2\n") << QList<QStringList>{{"Kod", "Miktar"}, {"Şİğ-1", "2"}};
        // A blank line inside the file is one row with one empty field, while an empty file gives
        // no rows at all.
        QTest::newRow("codes alone") << QByteArray("A\n\nB") << QList<QStringList>{{"A"}, {""}, {"B"}};
        QTest::newRow("empty") << QByteArray() << QList<QStringList>{};
    }

    // Each data row rewrites liste.csv, then requires both the exact rows and an empty error.
    void csvVariants()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, rows);
        const QString file = path("liste.csv");
        QVERIFY(writeFile(file, bytes));
        QString error;
        QCOMPARE(readSpreadsheetRows(file, &error), rows);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Every unreadable file ends in a message naming it, never in a crash.
    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");  // null: no file
        QTest::addColumn<QString>("error");

        // Messages carry only the file name, though the reader is given the full path.
        const QString notExcel = "\"%1\" dosyası okunamadı: geçerli bir Excel dosyası değil.";
        QTest::newRow("missing") << "yok.xlsx" << QByteArray() << "\"yok.xlsx\" dosyası bulunamadı.";
        // Each of these files starts with a real format signature followed by filler, so it gets
        // past format detection but has no valid structure.
        QTest::newRow("xls signature, then garbage")
            << "bozuk.xls" << QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\x7f')
            << notExcel.arg("bozuk.xls");
        QTest::newRow("zip signature, then garbage")
            << "bozuk.xlsx" << QByteArray("PK\x03\x04") + QByteArray(600, '\x7f') << notExcel.arg("bozuk.xlsx");
        // The length is given explicitly because the literal holds NUL bytes that would otherwise
        // end it early.
        QTest::newRow("binary") << "resim.csv" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                << "\"resim.csv\" dosyası okunamadı: bir liste ya da Excel dosyası değil.";
        // Leading spaces come before <html>, so the page is still recognised after whitespace.
        QTest::newRow("web page saved as .xls")
            << "portal.xls" << QByteArray("  <html><table><tr><td>A</td></tr></table></html>")
            << "\"portal.xls\" dosyası okunamadı: bir web sayfası, liste değil; Excel'de açıp .xlsx olarak kaydedin.";
    }

    void unreadableFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        // QByteArray() is null while an empty literal is not, so only the "missing" row leaves the
        // file unwritten.
        if (!bytes.isNull())
            QVERIFY(writeFile(path(name), bytes));
        QString message;
        // Every case must give no rows at all, not a partial list, together with its exact
        // message.
        QCOMPARE(readSpreadsheetRows(path(name), &message), QList<QStringList>{});
        QCOMPARE(message, error);
    }

    // Cuts each file at half its size and 40 bytes short of its end. Only the message prefix is
    // checked, since the reason given may depend on where the cut falls.
    void truncatedFiles()
    {
        const QString xlsx = path("tam.xlsx");
        QVERIFY(writeZip(xlsx, xlsxParts(kSheet)));
        const QString xls = exportBasket({{"A", 1}, {"B", 2}});
        for (const QString &whole : {xlsx, xls}) {
            QFile f(whole);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            // The copy keeps the original suffix, so it is read as the same kind of file as the
            // whole one.
            const QString name = "yarim." + QFileInfo(whole).suffix();
            for (qsizetype cut : {bytes.size() / 2, bytes.size() - 40}) {
                QVERIFY(writeFile(path(name), bytes.left(cut)));
                QString error;
                QCOMPARE(readSpreadsheetRows(path(name), &error), QList<QStringList>{});
                QVERIFY2(error.startsWith("\"" + name + "\" dosyası okunamadı: "), qPrintable(error));
            }
        }
        // A zip that holds no workbook.
        QVERIFY(writeZip(path("arsiv.xlsx"), {{"belge.txt", "A;1"}}));
        // The archive opens as a zip but has no workbook part, which gives the sheet-not-found
        // message.
        QString error;
        QCOMPARE(readSpreadsheetRows(path("arsiv.xlsx"), &error), QList<QStringList>{});
        QCOMPARE(error, QString("\"arsiv.xlsx\" dosyası okunamadı: Excel çalışma sayfası bulunamadı ya da bozuk."));
    }

    // Every record of the basket's workbook cut to no length, one at a time:
    // some of these make libfreexl read out of bounds and die (the first
    // BLANK cell after the header row does). Each file gives rows or the
    // message, and the reading process lives on.
    void damagedRecords()
    {
        // Three lines are enough to give the stream more than a hundred records to damage.
        const QString whole = exportBasket({{"ARM.00.09070", 2}, {"778 510 029", 1.5}, {"5W-30", 4}});
        QFile f(whole);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The exporter puts the workbook stream in the first sector, BOF first.
        constexpr qsizetype kStream = 512;
        QCOMPARE(bytes.mid(kStream, 2), QByteArray("\x09\x08", 2));
        const QString damaged = path("hasarli.xls");
        const QString message = "\"hasarli.xls\" dosyası okunamadı: geçerli bir Excel dosyası değil.";
        int records = 0, refused = 0;
        for (qsizetype at = kStream; at + 4 <= bytes.size(); ++records) {
            // Each record starts with a 2-byte type and a 2-byte length, both little-endian,
            // followed by length bytes of data.
            const quint16 type = quint8(bytes[at]) | quint8(bytes[at + 1]) << 8;
            const quint16 length = quint8(bytes[at + 2]) | quint8(bytes[at + 3]) << 8;
            // A zero type with zero length is taken as the padding after the last record, which
            // ends the walk.
            if (type == 0 && length == 0)
                break;
            QByteArray cut = bytes;
            // Only the length is set to zero; the record's data stays in place, so the reader then
            // parses those bytes as the next record header.
            cut[at + 2] = 0;
            cut[at + 3] = 0;
            QVERIFY(writeFile(damaged, cut));
            QString error;
            const QList<QStringList> rows = readSpreadsheetRows(damaged, &error);
            // A damaged file may either read cleanly or be refused with no rows and exactly this
            // message; rows together with an error fail the test.
            QVERIFY2(error.isEmpty() || (rows.isEmpty() && error == message),
                     qPrintable(QString("record %1 at %2: %3").arg(records).arg(at).arg(error)));
            refused += !error.isEmpty();
            // Advances by the original length, so the walk follows the undamaged file.
            at += 4 + length;
        }
        // The walk must have covered more than 100 records, and at least one damaged copy must
        // have been refused.
        QVERIFY(records > 100);
        QVERIFY(refused > 0);
    }

    // 100,000 rows are read; one more, or a single cell far below, is refused
    // before the rows fill the memory.
    void rowLimit()
    {
        const QString tooMany = "\"uzun.%1\" dosyası çok büyük: en çok 100.000 satır okunabilir.";
        QByteArray lines;
        // This writes exactly kSpreadsheetRowLimit rows, each with a code and quantity 1, which
        // the reader must accept whole.
        for (int i = 0; i < kSpreadsheetRowLimit; ++i)
            lines += "A" + QByteArray::number(i) + ";1\n";
        QVERIFY(writeFile(path("uzun.csv"), lines));
        QString error;
        QCOMPARE(readSpreadsheetRows(path("uzun.csv"), &error).size(), kSpreadsheetRowLimit);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        QVERIFY(writeFile(path("uzun.csv"), lines + "B;2\n"));
        QVERIFY(readSpreadsheetRows(path("uzun.csv"), &error).isEmpty());
        QCOMPARE(error, tooMany.arg("csv"));

        QByteArray farBelow = kSheet;
        // Moves row 5 and its cells to row 100001. The row after it, which has no r attribute,
        // then falls at 100002, though the sheet holds only six rows.
        farBelow.replace("\"5\"", "\"100001\"").replace("A5", "A100001").replace("C5", "C100001");
        QVERIFY(writeZip(path("uzun.xlsx"), xlsxParts(farBelow)));
        QVERIFY(readSpreadsheetRows(path("uzun.xlsx"), &error).isEmpty());
        QCOMPARE(error, tooMany.arg("xlsx"));
    }
};

QTEST_MAIN(QuickOrderFilesTest)
#include "test_app_quickorderfiles.moc"
