// Quick order's lines from pasted text and from rows of cells.

#include "forms/quickorder/quickorderlines.h"

#include <QtTest>

using namespace ravel;

namespace {

// "code|quantity|line" per line, for one comparison per case.
QStringList described(const QuickOrderInput &input)
{
    // The code, the quantity and the 1-based line number joined with bars, one string per parsed
    // line.
    QStringList out;
    // QString::number prints 2.5 as "2.5" and 2 as "2", which is why expected quantities carry no
    // trailing zeros.
    for (const QuickOrderLine &l : input.lines)
        out << QStringLiteral("%1|%2|%3").arg(l.code, QString::number(l.quantity)).arg(l.sourceLine);
    return out;
}

} // namespace

class QuickOrderLinesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the pasted text, the lines expected as code|quantity|line, and the rejection
    // messages in input order.
    void pastedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("rejected");

        // A space, a semicolon or a tab can separate code from quantity, and a code alone gets
        // quantity 1. The tab keeps "778 510 029" whole.
        QTest::newRow("space, semicolon, tab, code alone")
            << "ARM.00.09070 2\nARM0009070;3\n778 510 029\t4\n5W-30"
            << QStringList{"ARM.00.09070|2|1", "ARM0009070|3|2", "778 510 029|4|3", "5W-30|1|4"} << QStringList{};
        // A lone comma or point is the decimal mark. When both appear, the last one is the
        // decimal, so "1.250,5" and "1,250.5" both give 1250.5. "0,500" is read as 0.5.
        QTest::newRow("decimal comma and point")
            << "YAG 2,5\nYAG;2.5\nYAG\t0,500\nYAG 1.250,5\nYAG 1,250.5"
            << QStringList{"YAG|2.5|1", "YAG|2.5|2", "YAG|0.5|3", "YAG|1250.5|4", "YAG|1250.5|5"} << QStringList{};
        // One separator before three digits is a thousand in Turkish and a
        // decimal in English: refused, never guessed.
        QTest::newRow("thousands-looking")
            << "A 1.000\nB;2,500\nC 1.000.000\nD 1000"
            << QStringList{"D|1000|4"}
            << QStringList{"1. satır: A 1.000 (miktar belirsiz, ondalık için virgül kullanın veya binlik ayırmayın)",
                           "2. satır: B;2,500 (miktar belirsiz, ondalık için virgül kullanın veya binlik ayırmayın)",
                           "3. satır: C 1.000.000 (miktar geçersiz)"};
        QTest::newRow("blank lines keep the numbering, CRLF")
            << "\r\nA 1\r\n\r\n   \t \r\nB 2\r\n" << QStringList{"A|1|2", "B|2|5"} << QStringList{};
        // "C -2" is reported as unreadable, not invalid; only "B 0" is invalid.
        QTest::newRow("unreadable quantity, zero, code missing")
            << "A 1\nabc x\nB 0\n;5\nC -2\nD 2x"
            << QStringList{"A|1|1"}
            << QStringList{"2. satır: abc x (miktar okunamadı)", "3. satır: B 0 (miktar geçersiz)",
                           "4. satır: ;5 (kod yok)", "5. satır: C -2 (miktar okunamadı)",
                           "6. satır: D 2x (miktar okunamadı)"};
        // Codes written in groups of digits, or with leading zeros after a
        // space, are codes, not a code and a count.
        QTest::newRow("spaced codes")
            << "778 510 029\n0 986 494 104 2\nARM 0009070\n778510029 12\nFREN BALATA 4 adet"
            << QStringList{"778 510 029|1|1", "0 986 494 104|2|2", "ARM 0009070|1|3", "778510029|12|4",
                           "FREN BALATA|4|5"}
            << QStringList{};
        // Quotes let a cell hold a semicolon, a doubled quote gives one quote, spaces around a
        // code are trimmed, an empty quantity cell means 1, and cells after the quantity are
        // ignored.
        QTest::newRow("quoted and empty cells")
            << "\"ARM;1\";2\n  B12 ;\n\"C \"\"7\"\"\"\t3\t\tNot"
            << QStringList{"ARM;1|2|1", "B12|1|2", "C \"7\"|3|3"} << QStringList{};
        // Rows copied out of the basket's exported workbook, header included.
        QTest::newRow("copied from a sheet with its header")
            << "Seç\tSipariş Tarihi\tKod\tStok Açıklama\tMiktar\tBirim Fiyat\n"
               "0\t13.12.2026\tARM.00.09070\tFren Balatası\t2\t120,50\n"
               "1\t13.12.2026\t778 510 029\tYağ Filtresi\t1,5\t40\n"
               "0\t13.12.2026\tX-9\tKayış\tiki\t10"
            << QStringList{"ARM.00.09070|2|2", "778 510 029|1.5|3"}
            << QStringList{"4. satır: 0\t13.12.2026\tX-9\tKayış\tiki\t10 (miktar okunamadı)"};
        QTest::newRow("spaced header") << "Stok Kodu Adet\nA 3" << QStringList{"A|3|2"} << QStringList{};
        // Whitespace-only text gives neither lines nor rejections.
        QTest::newRow("nothing") << " \n\n" << QStringList{} << QStringList{};
    }

    void pastedText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, rejected);
        const QuickOrderInput input = parseQuickOrderText(text);
        QCOMPARE(described(input), lines);
        QCOMPARE(input.rejected, rejected);
    }

    void rowsFindTheirColumns_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QStringList>("lines");

        // Without a header, the first cell is the code and the second the quantity. The empty row
        // is skipped but counted, so C stays row 4, and the third cell "x" is ignored.
        QTest::newRow("no header: columns one and two")
            << QList<QStringList>{{"A", "2"}, {"B"}, {}, {"C", "", "x"}}
            << QStringList{"A|2|1", "B|1|2", "C|1|4"};
        // The header is found below a title and an empty row; the line number still counts from
        // the first row.
        QTest::newRow("header under a title")
            << QList<QStringList>{{"Sipariş listesi"}, {}, {"Açıklama", "Stok Kodu", "Adet"}, {"Fren", "A-1", "4"}}
            << QStringList{"A-1|4|4"};
        // "Oemkod" holds "kod" but is another column; "Kod" ranks above "Barkod".
        QTest::newRow("the best named column")
            << QList<QStringList>{{"Oemkod", "Barkod", "Kod", "Miktar"}, {"OE1", "869000", "K-1", "2"}}
            << QStringList{"K-1|2|2"};
        // Header names are matched ignoring case, including the Turkish İ and Ü.
        QTest::newRow("capitals and Turkish letters")
            << QList<QStringList>{{"ÜRÜN KODU", "MİKTARI"}, {"U-1", "3"}} << QStringList{"U-1|3|2"};
        // With no quantity column each line gets 1; "5 adet kutu" in the description column is not
        // read as a count.
        QTest::newRow("code column only")
            << QList<QStringList>{{"Barkod", "Açıklama"}, {"B-1", "5 adet kutu"}} << QStringList{"B-1|1|2"};
        // A row whose code and quantity cells are empty yields no line and no rejection, even when
        // another cell has text.
        QTest::newRow("a note beside the list is no line")
            << QList<QStringList>{{"Kod", "Miktar", "Not"}, {"A", "1"}, {"", "", "Toplam"}} << QStringList{"A|1|2"};
    }

    void rowsFindTheirColumns()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, lines);
        const QuickOrderInput input = quickOrderFromRows(rows);
        QCOMPARE(described(input), lines);
        QVERIFY2(input.rejected.isEmpty(), qPrintable(input.rejected.join('\n')));
    }

    // A rejected row is quoted by its code and quantity cells only ("A bir"), without the
    // description between them.
    void rejectedRowsQuoteCodeAndQuantity()
    {
        const QuickOrderInput input = quickOrderFromRows({{"Kod", "Açıklama", "Miktar"}, {"A", "uzun açıklama", "bir"}});
        QCOMPARE(input.rejected, QStringList{"2. satır: A bir (miktar okunamadı)"});
    }
};

// Parsing needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(QuickOrderLinesTest)
#include "test_forms_quickorderlines.moc"
