// "Excel Kaydet" on a real grid, the files read back by xlrd.

#include "gridfixture.h"

#include "controls/grid/gridexport.h"
#include "controls/grid/gridheader.h"
#include "scripteddialoghost.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ravel;
using gridtest::Fixture;

namespace {

// Sheets as rows of [type, value, format, bold] (xlrd cell types: 1 text,
// 2 number, 3 date).
QJsonArray readBack(const QString &path)
{
    // The written file is read back by a separate python3 run of the xlrd-based script, so the
    // check covers what a reader of the file sees.
    QProcess p;
    p.start("/usr/bin/python3", {XLS_READBACK_SCRIPT, path});
    // On a timeout or non-zero exit the script's stderr is logged and an empty array is returned,
    // so the caller's size checks fail visibly.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("sheets").toArray();
}

QJsonArray rowOf(const QJsonArray &sheets, int sheet, int row)
{
    // Returns one row of one sheet as an array of [type, value, format, bold] cells; row 0 holds
    // the captions.
    return sheets.at(sheet).toObject().value("rows").toArray().at(row).toArray();
}

QStringList captions(const QJsonArray &sheets, int sheet)
{
    QStringList out;
    // Each caption is the value field, index 1, of a row 0 cell.
    for (const QJsonValue &c : rowOf(sheets, sheet, 0))
        out << c.toArray().at(1).toString();
    return out;
}

} // namespace

class TestGridExport : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves all tests; each test writes under its own file or subfolder
    // name.
    QTemporaryDir m_dir;

    void fill(Fixture &f)
    {
        f.addRow(1, "B1", "Fren Balatası", "BOSCH", 9, 1234.5);
        f.addRow(0, "B2", "Şanzıman Yağı", "VALEO", 100, 10.25);
        f.addRow(3, "B3", "Filtre", "BOSCH", 10, 0.255);
        f.grid->setTable(&f.table);
    }

private slots:
    void fileNameIsForcedToXls_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "liste" << "liste.xls";
        QTest::newRow("xlsx") << "liste.xlsx" << "liste.xls";
        QTest::newRow("xls") << "liste.xls" << "liste.xls";
    }

    void fileNameIsForcedToXls()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        Fixture f;
        fill(f);
        ScriptedDialogHost host;
        // Each data row gets its own subfolder, so the file listing below sees only the file this
        // row wrote.
        const QString dir = m_dir.filePath(QTest::currentDataTag());
        QDir().mkpath(dir);
        // The scripted host answers the save dialog with this name, as if the user typed it.
        host.pushFileName(dir + "/" + typed);
        QCOMPARE(ExportGridToXls(*f.grid), dir + "/" + written);
        QCOMPARE(host.last().kind, DialogCall::SaveFile);
        QCOMPARE(host.last().filter, QString("Excel (*.xls*)"));
        // Only the name with .xls is written, so the name is changed before the file is created.
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList({written}));
        QCOMPARE(readBack(dir + "/" + written).size(), 1);
    }

    void cancellingWritesNothing()
    {
        Fixture f;
        fill(f);
        ScriptedDialogHost host;   // answers the save dialog with an empty name
        QCOMPARE(ExportGridToXls(*f.grid), QString());
        // Cancelling leads to no further dialog, so no error message is shown either.
        QCOMPARE(host.count(), 1);
    }

    void writesShownColumnsInDisplayOrderWithTypes()
    {
        Fixture f;
        fill(f);
        f.grid->setColumnShown(f.col("ADI"), false);      // the user hid it
        f.grid->setColumnShown(f.col("OEM1"), true);      // and showed this one
        // FIYAT is moved to visual position 0, so the export must follow visual order, not column
        // index order.
        f.grid->header()->moveSection(f.grid->header()->visualIndex(f.col("FIYAT")), 0);
        // Descending by MIKTAR gives 100 (B2), 10 (B3) and 9 (B1).
        f.grid->sortBy(f.col("MIKTAR"), Qt::DescendingOrder);
        ScriptedDialogHost host;
        const QString path = m_dir.filePath("columns.xls");
        host.pushFileName(path);
        QCOMPARE(ExportGridToXls(*f.grid), path);

        const QJsonArray sheets = readBack(path);
        // ADI is missing because it was hidden, and OEM1 is present because it was shown.
        // STOK_STOKNO, which is hidden and never offered, is left out.
        QCOMPARE(captions(sheets, 0), QStringList({"Fiyat", "Durum", "Kod", "Marka", "Miktar", "Tarih", "Oem1"}));
        // Sheet row 1 is the first data row, since row 0 holds the captions.
        const QJsonArray first = rowOf(sheets, 0, 1);   // MIKTAR 100 first
        QCOMPARE(first.at(0).toArray().at(0).toInt(), 2);                    // number
        QCOMPARE(first.at(0).toArray().at(1).toDouble(), 10.25);
        QCOMPARE(first.at(0).toArray().at(2).toString(), QString("#,###,##0.00"));
        // The state column writes its description, not its numeric code.
        QCOMPARE(first.at(1).toArray().at(1).toString(), QString("Yok"));   // state description
        QCOMPARE(first.at(2).toArray().at(1).toString(), QString("B2"));
        QCOMPARE(first.at(4).toArray().at(0).toInt(), 2);
        QCOMPARE(first.at(4).toArray().at(1).toDouble(), 100.0);
        QCOMPARE(first.at(5).toArray().at(0).toInt(), 3);                    // date
        const QJsonArray date = first.at(5).toArray().at(1).toArray();
        QCOMPARE(QList<int>({date.at(0).toInt(), date.at(1).toInt(), date.at(2).toInt()}), QList<int>({2024, 1, 2}));
        // Row 3 is the last data row, B1 with MIKTAR 9.
        QCOMPARE(rowOf(sheets, 0, 3).at(2).toArray().at(1).toString(), QString("B1"));
        // One caption row plus three data rows.
        QCOMPARE(sheets.at(0).toObject().value("rows").toArray().size(), 4);
    }

    void filteredRowsAreLeftOut()
    {
        Fixture f;
        fill(f);
        f.grid->setFilter(f.col("MARKA"), {"BOSCH"});
        const QString path = m_dir.filePath("filtered.xls");
        QString error;
        QVERIFY2(WriteGridToXls(*f.grid, path, &error), qPrintable(error));
        const QJsonArray sheets = readBack(path);
        // One caption row plus the two BOSCH rows.
        QCOMPARE(sheets.at(0).toObject().value("rows").toArray().size(), 3);
    }

    void moreRowsThanASheetHoldsContinue()
    {
        Fixture f;
        for (int i = 0; i < 70000; ++i)
            f.table.appendRow({i % 7, QString("K%1").arg(i), "a", "m", i, i * 0.5});
        ApplyFloatDisplayFormat(f.table);
        f.grid->setTable(&f.table);
        const QString path = m_dir.filePath("long.xls");
        QVERIFY(WriteGridToXls(*f.grid, path));
        const QJsonArray sheets = readBack(path);
        QCOMPARE(sheets.size(), 2);
        const int first = int(sheets.at(0).toObject().value("rows").toArray().size());
        const int second = int(sheets.at(1).toObject().value("rows").toArray().size());
        // A sheet holds 65536 rows including its caption, so 65535 data rows fit.
        QCOMPARE(first, 65536);
        // Each sheet repeats the caption row: 65535 data rows on the first sheet plus 4465 on the
        // second make 70000.
        QCOMPARE(first - 1 + second - 1, 70000);
        QCOMPARE(captions(sheets, 1), captions(sheets, 0));
        // The second sheet starts at table row 65535, the row after the last one on the first
        // sheet.
        QCOMPARE(rowOf(sheets, 1, 1).at(1).toArray().at(1).toString(), QString("K65535"));
    }

    void writeFailureIsShownAsError()
    {
        Fixture f;
        fill(f);
        ScriptedDialogHost host;
        // The folder does not exist, so the write fails and the export must show an error instead
        // of returning a path.
        host.pushFileName(m_dir.filePath("no/such/folder/liste"));
        QCOMPARE(ExportGridToXls(*f.grid), QString());
        QCOMPARE(host.last().kind, DialogCall::Message);
        QCOMPARE(host.last().msgKind, MsgKind::Error);
        // The error names the file with .xls already added.
        QVERIFY(host.last().text.contains("liste.xls"));
    }
};

QTEST_MAIN(TestGridExport)
#include "test_controls_gridexport.moc"
