// Picture bytes written as hexadecimal digits, as the opening screen
// records carry them.

#include "utils/hexpicture.h"

#include <QTest>

using namespace ravel;

class HexPictureTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a text with the bytes it must give. A character outside 0-9, a-f and A-F
    // anywhere in the text makes the whole result empty, not a partial picture.
    void decode_data();
    void decode();
    void everyByteInBothCases();
};

void HexPictureTest::decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Two digits make one byte, high digit first, so "1A" gives 0x1a. The explicit length 4 is
    // needed because the literal starts with a zero byte, which would end a plain C-string
    // constructor.
    QTest::newRow("pairs, most significant first") << "00ff1A7f" << QByteArray("\x00\xff\x1a\x7f", 4);
    QTest::newRow("upper case") << "ABCDEF" << QByteArray("\xab\xcd\xef");
    QTest::newRow("lower case") << "abcdef" << QByteArray("\xab\xcd\xef");
    QTest::newRow("mixed within a pair") << "aBcD" << QByteArray("\xab\xcd");
    // A lone last digit becomes the low half of a byte: "abc" gives 0xab, then "c" gives 0x0c, not
    // 0xc0.
    QTest::newRow("odd last digit is one byte of its value") << "abc" << QByteArray("\xab\x0c");
    QTest::newRow("a single digit") << "7" << QByteArray("\x07");
    QTest::newRow("a single F") << "F" << QByteArray("\x0f");
    QTest::newRow("empty: no picture") << "" << QByteArray();
    QTest::newRow("letter after f") << "0g" << QByteArray();
    QTest::newRow("non-hex first digit") << "x0" << QByteArray();
    QTest::newRow("non-hex odd last digit") << "12z" << QByteArray();
    QTest::newRow("separators are not allowed") << "12 34" << QByteArray();
    QTest::newRow("0x prefix") << "0x1234" << QByteArray();
    QTest::newRow("trailing line break") << "1234\n" << QByteArray();
    QTest::newRow("other scripts' digits") << QString::fromUtf8("١٢") << QByteArray();
    QTest::newRow("full-width letters") << QString::fromUtf8("ＡＢ") << QByteArray();
    // Here 4000 valid digits are followed by "-". The bad character sits at position 4000, so the
    // check has to reach the end of the text.
    QTest::newRow("bad digit late in a long text") << QString(4000, u'a') + u'-' << QByteArray();
}

void HexPictureTest::decode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(DecodeHexPicture(text), bytes);
}

// Every byte value comes back from its two digits, whichever letter case
// the server wrote them in.
void HexPictureTest::everyByteInBothCases()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // toHex of the 256 bytes gives 512 lower-case digits, two per byte. toUpper below gives the
    // same digits in capitals.
    const QString lower = QString::fromLatin1(all.toHex());
    QCOMPARE(DecodeHexPicture(lower), all);
    QCOMPARE(DecodeHexPicture(lower.toUpper()), all);
}

QTEST_APPLESS_MAIN(HexPictureTest)
#include "test_utils_hexpicture.moc"
