// The payment page and the request form of the demo web host against the
// real server: a card payment through the page becomes a collection in the
// statement with its receipt PDF (last four digits only, the card number
// nowhere in the PDF or the database), wrong input is refused with its
// message and books nothing, a form is taken once, and the request form
// lands in the mail outbox.

#include "accountsfixture.h"
#include "pdftext.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace ravel;
using namespace ravel::test;

namespace {

const QString kCardNumber = QStringLiteral("4539 1488 0343 6467");
const QString kCardDigits = QStringLiteral("4539148803436467");
const QString kUnreadable = QStringLiteral("Form bilgileri okunamadı. Lütfen sayfayı yenileyip tekrar deneyiniz.");

struct HttpAnswer {
    int status = 0;
    QHash<QByteArray, QByteArray> headers;   // names in lower case
    QString body;
};

// One request on its own connection, read until the server closes it.
HttpAnswer http(quint16 port, const QByteArray &method, const QByteArray &target, const QByteArray &body = {},
                const QByteArray &contentType = "application/x-www-form-urlencoded")
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    HttpAnswer a;
    // If the connection is not made within 5 seconds the empty answer comes back with status 0, so
    // the caller's status comparison fails instead of the test hanging.
    if (!socket.waitForConnected(5000))
        return a;
    // Connection: close makes the server end the connection after its answer. The read loop below
    // uses that close as the end of the message, since neither Content-Length nor chunked bodies
    // are parsed.
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (method == "POST")
        request += "Content-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    socket.write(request + "\r\n" + body);
    QByteArray bytes;
    const QDeadlineTimer deadline(20000);
    // Polls in 200 ms steps until the peer closes or 20 seconds pass. If a server keeps the socket
    // open, every call takes the full 20 seconds and then parses whatever arrived.
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(200);
        bytes += socket.readAll();
    }
    // Bytes that arrived together with the close are still buffered once the loop stops, so one
    // more read collects them.
    bytes += socket.readAll();
    // Without the blank line that ends the headers, the answer stays empty with status 0.
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return a;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    // The status is the second blank-separated word of the first line, so "HTTP/1.1 303 See Other"
    // gives 303.
    a.status = lines.first().split(' ').value(1).toInt();
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        // Splitting on '\n' leaves a '\r' on each line, which trimmed() removes. A repeated header
        // keeps only its last value, because insert replaces the earlier one.
        a.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // Everything after the blank line is taken as UTF-8 text, whatever the Content-Type says.
    a.body = QString::fromUtf8(bytes.mid(end + 4));
    return a;
}

// A message as the page writes it.
QString shownAs(const QString &text)
{
    // toHtmlEscaped turns &, <, > and " into entities but leaves the apostrophe. The apostrophe is
    // turned into &#39; here to match the page, so "0'dan" becomes "0&#39;dan", as the amount-0
    // message needs.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

QString captured(const QString &text, const QString &pattern)
{
    // Gives the first capture group of the first match, or an empty string when nothing matches.
    // Callers treat an empty result as absent.
    return QRegularExpression(pattern).match(text).captured(1);
}

QString formToken(const QString &page)
{
    // An empty result means the page offered no form to submit. hostileInputIsEscapedAndBounded
    // relies on this for an address that names no account.
    return captured(page, QStringLiteral("name=\"islem\" value=\"([0-9a-f]+)\""));
}

QString inputValue(const QString &page, const QString &name)
{
    // Expects name before value in the markup. The name goes into the pattern unescaped, so it
    // must not contain regex characters.
    return captured(page, QStringLiteral("name=\"%1\" value=\"([^\"]*)\"").arg(name));
}

QByteArray encoded(const QString &text)
{
    // Everything outside the unreserved set is escaped, so a blank becomes %20 rather than '+',
    // and '&' or '=' inside a value cannot split a field.
    return QUrl::toPercentEncoding(text);
}

using Fields = QList<QPair<QString, QString>>;

// Joins the pairs in the given order with '&'; an empty list gives an empty body.
QByteArray formBody(const Fields &fields)
{
    QByteArrayList pairs;
    for (const auto &[name, value] : fields)
        pairs.append(encoded(name) + '=' + encoded(value));
    return pairs.join('&');
}

// Works on a copy and replaces the first field with that name, or appends the field when it is
// missing. This way one good field set can vary a single field per case.
Fields withField(Fields fields, const QString &name, const QString &value)
{
    for (auto &f : fields) {
        if (f.first == name) {
            f.second = value;
            return fields;
        }
    }
    fields.append({name, value});
    return fields;
}

// "1234,50": the amount as a dealer types it.
QString typedAmount(double amount)
{
    // Formats with two decimals, a comma and no thousands separator, so 1234.5 gives "1234,50".
    // The balance shown on the page is formatted differently, with the Turkish grouping.
    return QString::number(amount, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// One server and its web port are started in initTestCase and shared by all slots, so each booking
// one slot makes is seen by the next. The slots therefore read the balance and row counts afresh
// instead of assuming them.
class TestServerPayment : public QObject {
    Q_OBJECT

private:
    // Holds the database files and the extracted receipt PDF, and is removed with the test object.
    QTemporaryDir m_dir;
    AppServerProcess m_server;
    // Read from the server's standard error once it has started, because the server is asked for
    // web port 0.
    quint16 m_webPort = 0;
    TSonucBilgisi m_dealer;

    // cardNumberIsNotStored scans every file that starts with this name, including any with a
    // suffix.
    QString database() const { return m_dir.filePath(QStringLiteral("payment.db")); }

    // The address the client builds: values joined in unencoded; only the
    // blanks are escaped, as a browser sends them.
    QByteArray paymentAddress(const QString &firmName, int account = 0) const
    {
        // An account of 0 means the dealer's own CARINO. The bakiye parameter is far above any
        // real balance, so pageShowsTheAccountFromTheBooks can tell whether the page echoes the
        // address instead of reading the books.
        QString address = QStringLiteral("/odemeportal.html?carino=%1&sube=MERKEZ&firmasi=%2&bakiye=99999999.00")
                              .arg(account ? account : m_dealer.CARINO)
                              .arg(firmName);
        return address.replace(QLatin1Char(' '), QStringLiteral("%20")).toUtf8();
    }

    // The payment form's fields as the page gives them, with a good card.
    Fields goodPayment(const QString &page, const QString &amount) const
    {
        // Both the token and the hidden fields come from the given page, so each post needs a
        // fresh page. The expiry is two years ahead in MM/yy form, so it stays valid on any day
        // the test runs.
        return {{QStringLiteral("islem"), formToken(page)},
                {QStringLiteral("carino"), inputValue(page, QStringLiteral("carino"))},
                {QStringLiteral("sube"), inputValue(page, QStringLiteral("sube"))},
                {QStringLiteral("firmasi"), inputValue(page, QStringLiteral("firmasi"))},
                {QStringLiteral("bakiye"), inputValue(page, QStringLiteral("bakiye"))},
                {QStringLiteral("tutar"), amount},
                {QStringLiteral("kartsahibi"), QStringLiteral("AYŞE YILMAZ")},
                {QStringLiteral("kartno"), kCardNumber},
                {QStringLiteral("sonkullanma"), QDate::currentDate().addYears(2).toString(QStringLiteral("MM/yy"))},
                {QStringLiteral("cvc"), QStringLiteral("123")}};
    }

    QString freshPaymentPage()
    {
        // A non-200 answer gives an empty page, on which the token and inputs read as empty and
        // fail the checks that use them.
        const HttpAnswer a = http(m_webPort, "GET", paymentAddress(m_dealer.CariAdi));
        return a.status == 200 ? a.body : QString();
    }

    MemTable statement()
    {
        // Logs in again as WS-D, the machine registered in initTestCase, on every call.
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        TServerMethods1Client client(*c);
        MemTable t;
        // The rows are copied into a local table, so the result outlives the client and connection
        // that produced it.
        t.copyFromReader(*client.CariEkstreVer(m_dealer.CARINO));
        return t;
    }

    double balance()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        TServerMethods1Client client(*c);
        return client.CariDurumVer(m_dealer.CARINO).toDouble();
    }

    QString outbox() { return OutboxListing(database()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server.setDatabase(database());
        QString error;
        // The server is started with a registered WS-D machine and web port 0, so the port it
        // picks has to be read back.
        QVERIFY2(m_server.start({QStringLiteral("--stocks"), QStringLiteral("500"), QStringLiteral("--register-machine"),
                                 QStringLiteral("WS-D:0"), QStringLiteral("--web-port"), QStringLiteral("0")},
                                &error),
                 qPrintable(error));
        // The port is taken from the server's "web on N" line; 0 means the line was not found.
        m_webPort = quint16(captured(m_server.standardError(), QStringLiteral("web on (\\d+)")).toUInt());
        QVERIFY(m_webPort != 0);
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        m_dealer = userRecord(*c, QStringLiteral("WS-D"));
        QVERIFY(m_dealer.CARINO > 0);
        // The dealer's name must contain a blank, so that paymentAddress's %20 escaping and the
        // doubled-blank case in lenientAddress are really exercised.
        QVERIFY(m_dealer.CariAdi.contains(QLatin1Char(' ')));
        // Over 200 owed leaves room for the 150,25 payment. Afterwards more than 49,75 remains, so
        // refusedPayments' 10,00 stays below the balance and only the changed field is wrong.
        QVERIFY(balance() > 200);
    }

    // The page shows the books' balance, not the address's, and offers it.
    void pageShowsTheAccountFromTheBooks()
    {
        const double owed = balance();
        const QString page = freshPaymentPage();
        QVERIFY2(page.contains(QStringLiteral("id=\"firmasi\">%1<").arg(m_dealer.CariAdi.toHtmlEscaped())), qPrintable(page));
        // The Turkish locale groups thousands with '.' and uses ',' for decimals, so 1234.5 shows
        // as "1.234,50".
        QVERIFY(page.contains(QStringLiteral("id=\"bakiye\">")
                              + QLocale(QLocale::Turkish, QLocale::Turkey).toString(owed, 'f', 2)));
        QVERIFY(!page.contains(QStringLiteral("id=\"bakiye\">99")));
        // The amount input is filled with the whole balance, typed without grouping.
        QCOMPARE(inputValue(page, QStringLiteral("tutar")), typedAmount(owed));
        QVERIFY(!formToken(page).isEmpty());
        QVERIFY(page.contains(QStringLiteral("<button type=\"submit\">Öde</button>")));
    }

    void payThroughThePage()
    {
        const double before = balance();
        const int rowsBefore = statement().recordCount();
        const QString page = freshPaymentPage();
        const QByteArray body = formBody(goodPayment(page, QStringLiteral("150,25")));

        const HttpAnswer paid = http(m_webPort, "POST", "/odemeportal.html", body);
        // A successful post answers 303 to a confirmation address (post/redirect/get), so
        // refreshing the confirmation repeats only the GET.
        QCOMPARE(paid.status, 303);
        const QByteArray location = paid.headers.value("location");
        QVERIFY2(location.startsWith("/odemeportal.html?onay="), location.constData());
        const HttpAnswer shown = http(m_webPort, "GET", location);
        QCOMPARE(shown.status, 200);
        const int receipt = captured(shown.body, QStringLiteral("Ödemeniz alınmıştır. Dekont No: (\\d+)")).toInt();
        QVERIFY2(receipt > 0, qPrintable(shown.body));
        // The document number shown on the page is what locates the new row in the statement
        // below.
        const QString documentNo = captured(shown.body, QStringLiteral("id=\"evrak\">([^<]+)<"));
        QVERIFY(shown.body.contains(QStringLiteral("**** **** **** 6467")));

        // The same form again (a refresh or a second click) pays nothing.
        const HttpAnswer again = http(m_webPort, "POST", "/odemeportal.html", body);
        QCOMPARE(again.status, 409);
        QVERIFY(again.body.contains(QStringLiteral("Bu ödeme formu daha önce gönderilmiş")));
        QVERIFY(!formToken(again.body).isEmpty());

        const MemTable st = statement();
        // Only one row is added, even though the form was posted twice.
        QCOMPARE(st.recordCount(), rowsBefore + 1);
        int row = -1;
        for (int r = 0; r < st.recordCount(); ++r) {
            if (st.value(r, QStringLiteral("EVRAK")).toString() == documentNo)
                row = r;
        }
        QVERIFY2(row >= 0, qPrintable(documentNo));
        QCOMPARE(st.value(row, QStringLiteral("TURADI")).toString(), QStringLiteral("Tahsilat"));
        QCOMPARE(st.value(row, QStringLiteral("ALACAK")).toDouble(), 150.25);
        QCOMPARE(st.value(row, QStringLiteral("BORC")).toDouble(), 0.0);
        QCOMPARE(st.value(row, QStringLiteral("TARIH")).toDate(), QDate::currentDate());
        // Both sides are rounded to cents because before - 150.25 in doubles can carry float
        // error.
        QCOMPARE(balance(), std::round((before - 150.25) * 100) / 100);

        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        TServerMethods1Client client(*c);
        const int id = st.value(row, QStringLiteral("IDNO")).toInt();
        // The receipt number shown on the page must be the one the server keeps for the booked
        // row's IDNO.
        QCOMPARE(client.SanalposSiranoVer(id), receipt);
        qint64 length = 0;
        const QByteArray pdf = readAll(client.SAnalPosPdfVer(receipt, length));
        QVERIFY(pdf.startsWith("%PDF"));
        // The length returned through the out parameter must equal the number of bytes actually
        // read.
        QCOMPARE(length, pdf.size());
        // The raw bytes are searched first. Compressed streams could hide digits from this search,
        // but the pdftotext check below would still see them.
        QVERIFY(!pdf.contains(kCardDigits.toLatin1()));
        // Without pdftotext the rest is skipped rather than failed; the booking checks above have
        // already run.
        if (!havePoppler())
            QSKIP("poppler-utils (pdftotext) is not installed");
        const QString text = readPdf(pdf, m_dir.filePath(QStringLiteral("receipt.pdf"))).text;
        QVERIFY2(text.contains(QStringLiteral("6467")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("150,25")));
        QVERIFY(text.contains(QStringLiteral("AYŞE YILMAZ")));
        // Checking the first twelve digits catches a mask that shows more than the last four.
        for (const QString &digits : {kCardDigits, kCardNumber, kCardDigits.left(12)})
            QVERIFY2(!text.contains(digits), qPrintable(text));
        // Removing the blanks catches a number that the PDF layout splits into groups.
        QVERIFY(!QString(text).remove(QLatin1Char(' ')).contains(kCardDigits));
    }

    // Whatever the server keeps on disk holds no card number.
    void cardNumberIsNotStored()
    {
        QVERIFY(QFileInfo::exists(database()));
        // QTest runs the slots in declaration order, so these files already hold
        // payThroughThePage's payment. The pattern also catches companion files that carry the
        // database name plus a suffix.
        const QStringList files = QDir(m_dir.path()).entryList({QStringLiteral("payment.db*")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString &name : files) {
            QFile f(m_dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            // The first ten digits catch a partly masked number stored alongside the last four.
            for (const QString &form : {kCardDigits, kCardNumber, QStringLiteral("4539148803")})
                QVERIFY2(!bytes.contains(form.toUtf8()), qPrintable(name + QStringLiteral(": ") + form));
            // "4539+1488" is the card number with its blanks form-encoded as '+', as it would
            // appear if a raw form body were kept.
            QVERIFY2(!bytes.contains(QByteArray("4539+1488")), qPrintable(name));
        }
    }

    void refusedPayments_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString overBalance = QStringLiteral("above the balance");   // value filled in the test
        // In this row and every other, only the named field differs from goodPayment's set, so the
        // message checked belongs to that one field.
        QTest::newRow("amount 0") << QStringLiteral("tutar") << QStringLiteral("0,00") << 422
                                  << QStringLiteral("Ödeme tutarı 0'dan büyük olmalıdır.");
        QTest::newRow("amount not a number") << QStringLiteral("tutar") << QStringLiteral("12,345") << 422
                                             << QStringLiteral("Geçerli bir ödeme tutarı giriniz (örnek: 1.250,00).");
        QTest::newRow("negative amount") << QStringLiteral("tutar") << QStringLiteral("-5") << 422
                                         << QStringLiteral("Geçerli bir ödeme tutarı giriniz (örnek: 1.250,00).");
        // For this row, refusedPayments replaces the value with typedAmount(balance + 0.01); for
        // example, 300.00 owed gives "300,01".
        QTest::newRow("above the balance") << QStringLiteral("tutar") << overBalance << 422
                                           << QStringLiteral("Ödeme tutarı bakiyenizden (");
        // The last digit is changed from 7 to 8, so the check digit no longer fits.
        QTest::newRow("bad Luhn digit") << QStringLiteral("kartno") << QStringLiteral("4539 1488 0343 6468") << 422
                                        << QStringLiteral("Kart numarası geçersiz.");
        // The last digit is the letter O instead of a zero-like digit.
        QTest::newRow("letters in the card number") << QStringLiteral("kartno") << QStringLiteral("4539 1488 0343 646O")
                                                    << 422 << QStringLiteral("Kart numarası geçersiz.");
        QTest::newRow("past expiry") << QStringLiteral("sonkullanma")
                                     << QDate::currentDate().addMonths(-1).toString(QStringLiteral("MM/yy")) << 422
                                     << QStringLiteral("Kartınızın son kullanma tarihi geçmiş.");
        // Month 13 is expected to be refused as a bad format rather than as a past date.
        QTest::newRow("expiry month 13") << QStringLiteral("sonkullanma") << QStringLiteral("13/40") << 422
                                         << QStringLiteral("Son kullanma tarihini AA/YY biçiminde giriniz.");
        QTest::newRow("no card holder") << QStringLiteral("kartsahibi") << QStringLiteral("  ") << 422
                                        << QStringLiteral("Kart sahibinin adını giriniz.");
        QTest::newRow("short security code") << QStringLiteral("cvc") << QStringLiteral("12") << 422
                                             << QStringLiteral("Güvenlik kodu (CVC) 3 veya 4 haneden oluşmalıdır.");
        QTest::newRow("unknown account") << QStringLiteral("carino") << QStringLiteral("999999") << 422
                                         << QStringLiteral("Cari hesap bulunamadı.");
        QTest::newRow("another account's name") << QStringLiteral("firmasi") << QStringLiteral("BAŞKA OTO LTD.") << 422
                                                << QStringLiteral("Cari hesap bulunamadı.");
        // A well-formed hex token the server never issued gets the same 409 answer as a reused
        // one.
        QTest::newRow("used token") << QStringLiteral("islem") << QStringLiteral("00112233445566778899aabbccddeeff")
                                    << 409 << QStringLiteral("Bu ödeme formu daha önce gönderilmiş");
    }

    void refusedPayments()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, status);
        QFETCH(QString, message);
        const double owed = balance();
        if (value == QStringLiteral("above the balance"))
            value = typedAmount(owed + 0.01);
        const int rows = statement().recordCount();
        const QString page = freshPaymentPage();
        // The base amount of 10,00 keeps every field valid except the one this row changes.
        const Fields fields = withField(goodPayment(page, QStringLiteral("10,00")), field, value);

        const HttpAnswer a = http(m_webPort, "POST", "/odemeportal.html", formBody(fields));
        QCOMPARE(a.status, status);
        // The message is compared in its escaped form, as the page writes it.
        QVERIFY2(a.body.contains(shownAs(message)), qPrintable(a.body));
        QVERIFY(!a.body.contains(kCardDigits) && !a.body.contains(kCardNumber));
        // The rows that change carino or firmasi skip the refill checks and keep only the status,
        // message and no-booking checks.
        if (field != QStringLiteral("carino") && field != QStringLiteral("firmasi")) {
            // The form is shown again with what was typed, but no card number
            // or code, under a new token.
            QCOMPARE(inputValue(a.body, QStringLiteral("kartsahibi")),
                     field == QStringLiteral("kartsahibi") ? value : QStringLiteral("AYŞE YILMAZ"));
            QCOMPARE(inputValue(a.body, QStringLiteral("tutar")), field == QStringLiteral("tutar") ? value : QStringLiteral("10,00"));
            QCOMPARE(inputValue(a.body, QStringLiteral("kartno")), QString());
            QCOMPARE(inputValue(a.body, QStringLiteral("cvc")), QString());
            QVERIFY(!formToken(a.body).isEmpty());
            // Each refusal must issue a new token, different from the one the posted page carried.
            QVERIFY(formToken(a.body) != formToken(page));
        }
        // A refused form books nothing and leaves the balance exactly as it was.
        QCOMPARE(statement().recordCount(), rows);
        QCOMPARE(balance(), owed);
    }

    void unreadableForms_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("status");
        QTest::newRow("broken escape") << QByteArray("tutar=%ZZ&kartno=1") << QByteArray("application/x-www-form-urlencoded") << 400;
        QTest::newRow("cut escape") << QByteArray("tutar=10&kartno=%4") << QByteArray("application/x-www-form-urlencoded") << 400;
        QTest::newRow("not UTF-8") << QByteArray("kartsahibi=%FF%FE") << QByteArray("application/x-www-form-urlencoded") << 400;
        QTest::newRow("NUL character") << QByteArray("kartsahibi=a%00b") << QByteArray("application/x-www-form-urlencoded") << 400;
        QTest::newRow("field twice") << QByteArray("tutar=1&tutar=2") << QByteArray("application/x-www-form-urlencoded") << 400;
        // "a=1" plus 40 copies of "&b=1" gives 41 pairs in the body.
        QTest::newRow("too many fields") << QByteArray("a=1").repeated(1) + QByteArray("&b=1").repeated(40)
                                         << QByteArray("application/x-www-form-urlencoded") << 400;
        QTest::newRow("JSON") << QByteArray("{\"tutar\":10}") << QByteArray("application/json") << 415;
    }

    void unreadableForms()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, status);
        const int rows = statement().recordCount();
        // Both form handlers must give the same status and the same message for each unreadable
        // body.
        for (const QByteArray &path : {QByteArray("/odemeportal.html"), QByteArray("/formmailgonder.aspx")}) {
            const HttpAnswer a = http(m_webPort, "POST", path, body, contentType);
            QCOMPARE(a.status, status);
            QVERIFY2(a.body.contains(kUnreadable), qPrintable(a.body));
        }
        QCOMPARE(statement().recordCount(), rows);
        // The host still serves.
        QVERIFY(!formToken(freshPaymentPage()).isEmpty());
    }

    void hostileInputIsEscapedAndBounded()
    {
        const QString page = freshPaymentPage();
        const QString script = QStringLiteral("<script>alert('x')</script>\"><img src=x>");
        // An amount of 0 makes the form refused with 422. The script text typed into two fields
        // must come back only in escaped form.
        Fields fields = withField(goodPayment(page, QStringLiteral("0")), QStringLiteral("kartsahibi"), script);
        fields = withField(fields, QStringLiteral("sonkullanma"), script);
        const HttpAnswer a = http(m_webPort, "POST", "/odemeportal.html", formBody(fields));
        QCOMPARE(a.status, 422);
        QVERIFY(!a.body.contains(QStringLiteral("<script>")));
        QVERIFY(!a.body.contains(QStringLiteral("<img")));
        // Apostrophes come back as &#39;, the same way shownAs writes them.
        QVERIFY(a.body.contains(QStringLiteral("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&quot;&gt;&lt;img src=x&gt;")));

        // An address with markup in it is shown escaped, and names no account.
        const HttpAnswer address = http(m_webPort, "GET", "/odemeportal.html?carino=1%22%3E%3Cb%3E&firmasi=%3Cscript%3E");
        QCOMPARE(address.status, 200);
        QVERIFY(!address.body.contains(QStringLiteral("<script>")) && !address.body.contains(QStringLiteral("<b>")));
        QVERIFY(address.body.contains(QStringLiteral("Cari hesap bulunamadı.")));
        QVERIFY(formToken(address.body).isEmpty());

        // A form body beyond the limit is refused unread.
        const HttpAnswer big = http(m_webPort, "POST", "/odemeportal.html", "kartsahibi=" + QByteArray(64 * 1024, 'a'));
        QCOMPARE(big.status, 413);
    }

    // A firm name with '&', '+' and '=' in it, joined in unencoded as the
    // client does, still names its account.
    void lenientAddress()
    {
        const QString page = freshPaymentPage();
        QVERIFY(!formToken(page).isEmpty());
        // The name is written raw into the address. The page shows the whole text, '&', '+' and
        // '=' included, so the server read them as part of firmasi. With the extra text, the name
        // no longer matches the account.
        const HttpAnswer wrong = http(m_webPort, "GET", paymentAddress(m_dealer.CariAdi + QStringLiteral(" & OĞULLARI+=")));
        QVERIFY(wrong.body.contains(QStringLiteral("Cari hesap bulunamadı.")));
        QVERIFY2(wrong.body.contains(QStringLiteral(" &amp; OĞULLARI+=</td>")), qPrintable(wrong.body));
        // Blanks around and doubled within still name it.
        QString spaced = QStringLiteral(" ") + m_dealer.CariAdi + QStringLiteral(" ");
        // Every blank is doubled, so " A B " becomes "  A  B  ", and paymentAddress then writes
        // each blank as %20.
        spaced.replace(QStringLiteral(" "), QStringLiteral("  "));
        const HttpAnswer blanks = http(m_webPort, "GET", paymentAddress(spaced));
        // A token on the page means the account was found despite the extra blanks.
        QVERIFY2(!formToken(blanks.body).isEmpty(), qPrintable(blanks.body));
    }

    void requestFormGoesToTheOutbox()
    {
        // kullanici is a single escaped blank; the id goes through to both the page text and a
        // form input.
        const HttpAnswer form = http(m_webPort, "GET", "/formmailgonder.aspx?carino=0&kullanici=%20&id=WS-NEW:01");
        QCOMPARE(form.status, 200);
        QVERIFY(form.body.contains(QStringLiteral("id=\"id\">WS-NEW:01<")));
        QVERIFY(form.body.contains(QStringLiteral("<form method=\"post\" action=\"/formmailgonder.aspx\"")));
        QCOMPARE(inputValue(form.body, QStringLiteral("id")), QStringLiteral("WS-NEW:01"));

        Fields fields{{QStringLiteral("carino"), QStringLiteral("0")},
                      {QStringLiteral("kullanici"), QStringLiteral(" ")},
                      {QStringLiteral("id"), QStringLiteral("WS-NEW:01")},
                      {QStringLiteral("firmaadi"), QStringLiteral("GÜNEŞ OTO & YEDEK PARÇA")},
                      {QStringLiteral("yetkili"), QStringLiteral("Çağrı Öztürk")},
                      {QStringLiteral("telefon"), QStringLiteral("0312 555 12 34")},
                      {QStringLiteral("mail"), QStringLiteral("cagri@gunesoto.example")},
                      {QStringLiteral("sehir"), QStringLiteral("ANKARA")},
                      {QStringLiteral("mesaj"), QStringLiteral("B2B erişimi istiyoruz.\r\nTeşekkürler.")}};

        const QString before = outbox();
        struct Bad {
            QString field;
            QString value;
            QString message;
        };
        // Each case breaks one field of the good form; the refused page must keep what was typed
        // in the others.
        for (const Bad &bad : {Bad{QStringLiteral("firmaadi"), QStringLiteral(" "), QStringLiteral("Firma Adı boş olamaz.")},
                               Bad{QStringLiteral("yetkili"), QStringLiteral("A\r\nBcc: x@y.z"), QStringLiteral("Yetkili tek satır olmalıdır.")},
                               Bad{QStringLiteral("mail"), QStringLiteral("cagri"), QStringLiteral("E-posta adresi geçersiz.")},
                               Bad{QStringLiteral("telefon"), QString(201, QLatin1Char('5')),
                                   QStringLiteral("Telefon en fazla 200 karakter olabilir.")}}) {
            const HttpAnswer refused = http(m_webPort, "POST", "/formmailgonder.aspx", formBody(withField(fields, bad.field, bad.value)));
            QCOMPARE(refused.status, 422);
            QVERIFY2(refused.body.contains(bad.message), qPrintable(bad.message));
            QCOMPARE(inputValue(refused.body, QStringLiteral("sehir")), QStringLiteral("ANKARA"));
        }
        // None of the refused forms may add anything to the outbox.
        QCOMPARE(outbox(), before);

        const HttpAnswer sent = http(m_webPort, "POST", "/formmailgonder.aspx", formBody(fields));
        // Success answers 303 like the payment page, and the confirmation is fetched from the
        // Location header.
        QCOMPARE(sent.status, 303);
        const HttpAnswer shown = http(m_webPort, "GET", sent.headers.value("location"));
        QCOMPARE(shown.status, 200);
        QVERIFY(shown.body.contains(QStringLiteral("İsteğiniz alınmıştır.")));

        const QString listed = outbox();
        QVERIFY2(listed.contains(QStringLiteral("formmailgonder.aspx")), qPrintable(listed));
        QVERIFY(listed.contains(QStringLiteral("machine=WS-NEW:01")));
        QVERIFY(listed.contains(QStringLiteral("reply-to=cagri@gunesoto.example")));
        // The CRLF in the message is listed as a newline followed by two blanks.
        for (const QString &line : {QStringLiteral("Firma Adı: GÜNEŞ OTO & YEDEK PARÇA"), QStringLiteral("Yetkili: Çağrı Öztürk"),
                                    QStringLiteral("Telefon: 0312 555 12 34"), QStringLiteral("Şehir: ANKARA"),
                                    QStringLiteral("Mesaj: B2B erişimi istiyoruz.\n  Teşekkürler.")})
            QVERIFY2(listed.contains(line), qPrintable(line + QStringLiteral(" not in ") + listed));
        // The refused tries add no copies, and the one sent form adds exactly two occurrences of
        // the firm name.
        QCOMPARE(listed.count(QStringLiteral("GÜNEŞ OTO")), before.count(QStringLiteral("GÜNEŞ OTO")) + 2);
    }
};

// QTEST_GUILESS_MAIN runs the private slots in declaration order on one shared object, which the
// server state across slots depends on.
QTEST_GUILESS_MAIN(TestServerPayment)
#include "test_server_payment.moc"
