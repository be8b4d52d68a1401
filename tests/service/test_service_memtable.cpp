/*
 * Tests the in-memory table that holds service results. The tests cover how copyFromReader keeps
 * leading columns and replaces rows, how assignPacket replaces both, and how the truncation flag
 * travels. They also cover the float display format, selected-row lookup, cursor moves with
 * locate, and whether cells come back exactly as stored. Most tables are built by tableOf, which
 * adds fields, then appends rows, then opens the table. Checks that read recNo or fieldValue
 * depend on the call that last moved the cursor, so they come right after the call under test.
 * Copies made with assignPacket are checked to keep their own cells once either side writes.
 */
#include "service/memtable.h"

#include <QDateTime>
#include <QTest>

using namespace ravel;

namespace {
// Columns come before rows so each row meets the full column list. open comes last so callers get
// a table ready to read.
MemTable tableOf(const QList<QPair<QString, FieldType>> &columns, const QList<MemTable::Row> &rows)
{
    MemTable t;
    for (const auto &c : columns)
        t.addField(c.first, c.second);
    for (const auto &r : rows)
        t.appendRow(r);
    t.open();
    return t;
}
} // namespace

class MemTableTest : public QObject {
    Q_OBJECT
private slots:
    // The first copy into an empty table takes the reader's two columns and three rows; later
    // copies must keep these as the leading columns.
    void readerCopyKeepsFirstColumnsAndReplacesRows()
    {
        MemTable target;
        target.copyFromReader(tableOf({{"IDNO", FieldType::Integer}, {"ADI", FieldType::String}},
                                      {{1, "A"}, {2, "B"}, {3, "C"}}));
        QCOMPARE(target.fieldCount(), 2);
        QCOMPARE(target.recordCount(), 3);

        // Same leading columns plus one more: appended, rows replaced.
        target.copyFromReader(tableOf({{"IDNO", FieldType::Integer}, {"ADI", FieldType::String},
                                       {"TUTAR", FieldType::Float}},
                                      {{9, "Z", 1.5}}));
        // TUTAR is appended as the third column, and only the reader's single row remains.
        QCOMPARE(target.fieldCount(), 3);
        QCOMPARE(target.fields()[2].name, QString("TUTAR"));
        QCOMPARE(target.recordCount(), 1);
        QCOMPARE(target.value(0, "ADI").toString(), QString("Z"));
        QCOMPARE(target.value(0, 2).toDouble(), 1.5);

        // A shorter reader keeps every prescribed column; missing cells are null.
        target.copyFromReader(tableOf({{"IDNO", FieldType::Integer}}, {{4}, {5}}));
        // The one-column reader removes no column. Its two rows fill IDNO and leave the other
        // cells null.
        QCOMPARE(target.fieldCount(), 3);
        QCOMPARE(target.recordCount(), 2);
        QVERIFY(target.value(1, "TUTAR").isNull());
    }

    // The same names in another order count as a clash. The checks after the catch show the
    // earlier columns and row stay intact, so nothing is changed before the error is raised.
    void readerCopyClashRaisesAndLeavesTableAlone()
    {
        MemTable target;
        target.copyFromReader(tableOf({{"IDNO", FieldType::Integer}, {"ADI", FieldType::String}},
                                      {{1, "A"}}));
        try {
            target.copyFromReader(tableOf({{"ADI", FieldType::String}, {"IDNO", FieldType::Integer}},
                                          {{"X", 7}}));
            QFAIL("a clash must raise");
        } catch (const TableError &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QString("Additional columns must be added after the prescribed columns."));
        }
        QCOMPARE(target.fieldCount(), 2);
        QCOMPARE(target.recordCount(), 1);
        QCOMPARE(target.value(0, "ADI").toString(), QString("A"));
    }

    // Unlike copyFromReader, assignPacket drops column A and takes the packet's columns as they
    // are, then puts the cursor on row 0.
    void packetReplacesColumnsAndRows()
    {
        MemTable target = tableOf({{"A", FieldType::Integer}}, {{1}, {2}});
        target.setDisplayFormat(0, "0");
        target.assignPacket(tableOf({{"B", FieldType::String}, {"C", FieldType::Float}}, {{"x", 2.0}}));
        QCOMPARE(target.fieldCount(), 2);
        QCOMPARE(target.fields()[0].name, QString("B"));
        QCOMPARE(target.recordCount(), 1);
        QCOMPARE(target.recNo(), 0);
    }

    // Both ways of taking a result in carry its truncation, and a fill
    // with a whole result clears it again.
    void resultsCarryTheirTruncation()
    {
        // Truncation is set after tableOf opens the table, so the flag belongs to the source
        // handed to both copy paths.
        const auto result = [](bool truncated) {
            MemTable t = tableOf({{"IDNO", FieldType::Integer}}, {{1}, {2}});
            t.setTruncated(truncated);
            return t;
        };
        MemTable reader, packet;
        // Alternating true, false, true shows each copy sets the flag from its source instead of
        // only raising it.
        for (bool truncated : {true, false, true}) {
            reader.copyFromReader(result(truncated));
            packet.assignPacket(result(truncated));
            QCOMPARE(reader.truncated(), truncated);
            QCOMPARE(packet.truncated(), truncated);
        }
        // Closing the table clears the flag as well.
        packet.close();
        QVERIFY(!packet.truncated());
    }

    void floatFormatOnlyOnPlainFloats_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        // Only Float gets "#,###,##0.00". Currency, Bcd, the integer types, String and Date keep
        // an empty format.
        QTest::newRow("float") << int(FieldType::Float) << "#,###,##0.00";
        QTest::newRow("integer") << int(FieldType::Integer) << "";
        QTest::newRow("int64") << int(FieldType::Int64) << "";
        QTest::newRow("string") << int(FieldType::String) << "";
        QTest::newRow("currency") << int(FieldType::Currency) << "";
        QTest::newRow("bcd") << int(FieldType::Bcd) << "";
        QTest::newRow("date") << int(FieldType::Date) << "";
    }
    void floatFormatOnlyOnPlainFloats()
    {
        QFETCH(int, type);
        QFETCH(QString, expected);
        MemTable t;
        t.addField("X", FieldType(type));
        // The table has one field and no rows, so the format can depend only on the field's type.
        ApplyFloatDisplayFormat(t);
        QCOMPARE(t.fields()[0].displayFormat, expected);
    }

    void selectedRowTest_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<int>("row");
        // SEC marks rows, and only the value 1 selects. The expected row is the first one marked
        // 1, so {0, 1, 1} gives row 1. 2 and -1 select nothing, and a closed or empty table gives
        // false.
        QTest::newRow("closed") << false << QList<int>{} << false << -1;
        QTest::newRow("empty") << true << QList<int>{} << false << -1;
        QTest::newRow("all zero") << true << QList<int>{0, 0, 0} << false << -1;
        QTest::newRow("third only") << true << QList<int>{0, 0, 1, 0} << true << 2;
        QTest::newRow("first of two") << true << QList<int>{0, 1, 1} << true << 1;
        QTest::newRow("other values") << true << QList<int>{2, -1, 0} << false << -1;
    }
    void selectedRowTest()
    {
        QFETCH(bool, open);
        QFETCH(QList<int>, marks);
        QFETCH(bool, expected);
        QFETCH(int, row);
        MemTable t;
        t.addField("SIRANO", FieldType::Integer);
        t.addField("SEC", FieldType::Integer);
        // SIRANO is the index plus 10, so a selected row r must show SIRANO r + 10. This proves
        // SelectedRowTest leaves the cursor on that row.
        for (int i = 0; i < marks.size(); ++i)
            t.appendRow({i + 10, marks[i]});
        // Rows are appended before open or close, so the closed case has rows but TableHasRows
        // must still be false.
        if (open)
            t.open();
        else
            t.close();
        QCOMPARE(TableHasRows(t), open && !marks.isEmpty());
        QCOMPARE(SelectedRowTest(t), expected);
        if (expected) {
            QCOMPARE(t.recNo(), row);
            QCOMPARE(t.fieldValue("SIRANO").toInt(), row + 10);
        }
    }

    void cursorAndLocate()
    {
        MemTable t = tableOf({{"STOK_STOKNO", FieldType::Integer}, {"ADI", FieldType::String}},
                             {{5, "a"}, {6, "b"}, {7, "c"}});
        // The lower-case "stok_stokno" finds the column, so the name match ignores case. The
        // cursor moves onto the found row.
        QVERIFY(t.locate("stok_stokno", 7));
        QCOMPARE(t.fieldValue("ADI").toString(), QString("c"));
        // A failed locate leaves the cursor on row 2, where the previous locate put it.
        QVERIFY(!t.locate("STOK_STOKNO", 8));
        QCOMPARE(t.recNo(), 2);
        int seen = 0;
        // first, eof and next visit each of the three rows exactly once.
        for (t.first(); !t.eof(); t.next())
            ++seen;
        QCOMPARE(seen, 3);
    }

    // Cells are stored by the column's type; whatever a caller stores comes
    // back as it was, of its own type, a value of another type included
    // (the column then keeps plain values), and nulls stay null.
    void cellsComeBackAsStored_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantList>("values");
        // The time has milliseconds, so sub-second precision must survive storage.
        const QDateTime at(QDate(2026, 1, 2), QTime(3, 4, 5, 6));
        QTest::newRow("integer") << int(FieldType::Integer) << QVariantList{1, QVariant(), -7, 1 << 30};
        QTest::newRow("int64") << int(FieldType::Int64) << QVariantList{qlonglong(1) << 40, QVariant(), qlonglong(-1)};
        QTest::newRow("float") << int(FieldType::Float) << QVariantList{12.5, QVariant(), -0.25};
        QTest::newRow("boolean") << int(FieldType::Boolean) << QVariantList{true, false, QVariant()};
        QTest::newRow("date") << int(FieldType::Date) << QVariantList{QDate(2026, 12, 13), QVariant(), QDate()};
        QTest::newRow("datetime") << int(FieldType::DateTime) << QVariantList{at, QVariant(), QDateTime()};
        QTest::newRow("string") << int(FieldType::String)
                                << QVariantList{"Yağ Filtresi", "", QVariant(), "Yağ Filtresi", "ŞĞÜİ"};
        // Characters of one to four UTF-8 bytes, and texts of 256 and more characters, one of them
        // ending in a surrogate pair, check that no text is cut or changed.
        QTest::newRow("string, one to four UTF-8 bytes a character, short and long")
            << int(FieldType::String)
            << QVariantList{QString::fromUtf16(u"a\u00e7\u20ac\U0001F600"), QString(256, QChar(u'\u015f')),
                            QString(256, QLatin1Char('x')) + QString::fromUtf16(u"\U0001F600"), QString(300, QChar(u'\u011f'))};
        QTest::newRow("blob") << int(FieldType::Blob) << QVariantList{QByteArray("\x00\x01", 2), QVariant(), QByteArray()};
        // Values of other types must come back with their own type. The comment above says the
        // column then keeps plain values.
        QTest::newRow("integer column, other types")
            << int(FieldType::Integer) << QVariantList{1, 2.5, "x", qlonglong(5), QVariant()};
        QTest::newRow("string column, a number first")
            << int(FieldType::String) << QVariantList{7, "ADET", QVariant(QMetaType::fromType<QString>())};
    }
    void cellsComeBackAsStored()
    {
        QFETCH(int, type);
        QFETCH(QVariantList, values);
        MemTable t;
        t.addField("A", FieldType(type));
        t.addField("B", FieldType::Integer);
        for (const QVariant &v : values)
            t.appendRow({v, 0});
        const auto check = [&](const MemTable &table) {
            QCOMPARE(table.recordCount(), int(values.size()));
            for (int r = 0; r < values.size(); ++r) {
                // Value, type id and null state are compared one by one, since QVariant equality
                // alone can convert between types.
                QCOMPARE(table.value(r, 0), values[r]);
                QCOMPARE(table.value(r, 0).typeId(), values[r].typeId());
                QCOMPARE(table.value(r, 0).isNull(), values[r].isNull());
                QCOMPARE(table.row(r), MemTable::Row({values[r], 0}));
            }
        };
        check(t);

        // A copy shares the cells until one side writes; each then keeps its own.
        MemTable copy;
        // The values are written into the copy in reverse, and t is checked again. This proves
        // writes to the copy do not reach the original.
        copy.assignPacket(t);
        for (int r = 0; r < values.size(); ++r)
            copy.setValue(r, 0, values[values.size() - 1 - r]);
        check(t);
        for (int r = 0; r < values.size(); ++r)
            QCOMPARE(copy.value(r, 0), values[values.size() - 1 - r]);

        // A column added to a filled table is null in every row.
        t.addField("C", FieldType::String);
        // C lands at index 2, after A and B, and must be null in every existing row.
        for (int r = 0; r < values.size(); ++r)
            QVERIFY(t.value(r, 2).isNull());
    }

    // A text with a lone surrogate is stored as its UTF-8 encoding, which
    // puts '?' in its place, whatever the text's length.
    void loneSurrogatesAreStoredAsTheirUtf8()
    {
        // Covers a lone high surrogate alone, a lone low surrogate between letters, and a high
        // surrogate ending a 300-character text.
        const QString texts[] = {QString(QChar(0xd800)), QLatin1Char('a') + QString(QChar(0xdc00)) + QLatin1Char('b'),
                                 QString(300, QLatin1Char('x')) + QChar(0xd83d)};
        for (const QString &text : texts) {
            MemTable t = tableOf({{"A", FieldType::String}}, {{text}});
            // The expected text comes from Qt's own UTF-8 round trip of the input, not from a
            // literal.
            QCOMPARE(t.value(0, 0).toString(), QString::fromUtf8(text.toUtf8()));
            QVERIFY(t.value(0, 0).toString().contains(QLatin1Char('?')));
        }
    }

    // A short row is padded with nulls, a long one cut.
    void rowsArePaddedOrCut()
    {
        // The row {1} is padded to {1, null}, and the row {2, "x", 3} loses its 3.
        MemTable t = tableOf({{"A", FieldType::Integer}, {"B", FieldType::String}}, {{1}, {2, "x", 3}});
        QCOMPARE(t.row(0), MemTable::Row({1, QVariant()}));
        QCOMPARE(t.row(1), MemTable::Row({2, "x"}));
    }
};

QTEST_GUILESS_MAIN(MemTableTest)
#include "test_service_memtable.moc"
