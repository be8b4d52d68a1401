// Encoding of whole addresses before they go to a browser.

#include "utils/urlencode.h"

#include <QTest>
#include <QUrl>

using namespace ravel;

class UrlEncodeTest : public QObject {
    Q_OBJECT
private slots:
    void encode_data();
    void encode();
    void encodedAddressParsesBack();
};

void UrlEncodeTest::encode_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");

    // Characters already allowed in an address, such as ".", "?", "&" and "=", are left alone.
    QTest::newRow("plain address unchanged")
        << "https://www.example.com.tr/odeme/index.aspx?cari=120.01&tutar=150"
        << "https://www.example.com.tr/odeme/index.aspx?cari=120.01&tutar=150";
    QTest::newRow("blank in query")
        << "https://pay.example.com/pay.aspx?kullanici=Ali Veli&id=5"
        << "https://pay.example.com/pay.aspx?kullanici=Ali%20Veli&id=5";
    // Non-ASCII letters are written as their UTF-8 bytes, each byte as "%" and two upper-case hex
    // digits: "ü" gives %C3%BC, and a blank gives %20.
    QTest::newRow("Turkish letters per UTF-8 byte")
        << "https://pay.example.com/pay.aspx?ad=Şükrü Çığ"
        << "https://pay.example.com/pay.aspx?ad=%C5%9E%C3%BCkr%C3%BC%20%C3%87%C4%B1%C4%9F";
    QTest::newRow("path and file name")
        << "http://example.com/Ürün Listesi/fiyat listesi.pdf"
        << "http://example.com/%C3%9Cr%C3%BCn%20Listesi/fiyat%20listesi.pdf";
    QTest::newRow("host and port stay") << "http://localhost:8080/a b?x=1"
                                        << "http://localhost:8080/a%20b?x=1";
    // Characters not allowed in an address are escaped even inside the query: "<" gives %3C and
    // "|" gives %7C.
    QTest::newRow("unsafe marks") << "http://h/p?q=<a>\"b\"|{c}^`"
                                  << "http://h/p?q=%3Ca%3E%22b%22%7C%7Bc%7D%5E%60";
    // A "%" without two hex digits after it becomes %25. "%C3" is a complete escape and is kept,
    // not turned into %25C3.
    QTest::newRow("stray percent encoded, escapes kept") << "http://h/p?a=50%&b=%C3%BC"
                                                         << "http://h/p?a=50%25&b=%C3%BC";
    QTest::newRow("fragment") << "http://h/p?a=1#b ölüm" << "http://h/p?a=1#b%20%C3%B6l%C3%BCm";
    // Without a scheme, the text is still encoded as a relative address.
    QTest::newRow("no scheme") << "pay.aspx?ad=a b" << "pay.aspx?ad=a%20b";
    QTest::newRow("empty") << "" << "";
}

void UrlEncodeTest::encode()
{
    QFETCH(QString, url);
    QFETCH(QString, expected);
    QCOMPARE(UrlEncode(url), expected);
}

void UrlEncodeTest::encodedAddressParsesBack()
{
    const QString original =
        QStringLiteral("https://pay.example.com/ödeme/pay.aspx?kullanici=Işıl Gök&tutar=1.234,50");
    // StrictMode refuses malformed input, so a valid parse shows the encoded text is well formed.
    // The decoded path and query then give back the Turkish text unchanged.
    const QUrl url(UrlEncode(original), QUrl::StrictMode);
    QVERIFY2(url.isValid(), qPrintable(url.errorString()));
    QCOMPARE(url.host(), QStringLiteral("pay.example.com"));
    QCOMPARE(url.path(), QStringLiteral("/ödeme/pay.aspx"));
    QCOMPARE(url.query(QUrl::FullyDecoded),
             QStringLiteral("kullanici=Işıl Gök&tutar=1.234,50"));
}

QTEST_GUILESS_MAIN(UrlEncodeTest)
#include "test_utils_urlencode.moc"
