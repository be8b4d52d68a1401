// The mail as the SMTP server gets it: encoded-word subjects that decode to
// the Turkish text, a base64 UTF-8 body with CRLF lines, the Message-ID,
// no line over 78 characters; and the wait between delivery attempts.

#include "server/mail/mimemessage.h"
#include "server/mail/outboxsender.h"

#include <QRegularExpression>
#include <QTest>

using namespace ravel::server;
using namespace std::chrono_literals;

namespace {

// Decodes a header value written as =?UTF-8?B?...?= words (or plain text).
QString decodedHeader(const QByteArray &value)
{
    // Only the base64 payloads are kept, so whitespace and folding between words drop out, and
    // their bytes are joined before UTF-8 decoding.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
    const QString text = QString::fromLatin1(value);
    if (!text.contains(QLatin1String("=?")))
        return QString(text).remove(QStringLiteral("\r\n "));
    QByteArray utf8;
    for (auto it = word.globalMatch(text); it.hasNext();)
        utf8 += QByteArray::fromBase64(it.next().captured(1).toLatin1());
    return QString::fromUtf8(utf8);
}

// lines covers the whole message split on LF, so each line still ends in its CR and the piece
// after the final CRLF is empty.
struct Parsed {
    QMap<QByteArray, QByteArray> headers;   // folded lines joined, CRLF kept
    QByteArray body;
    QList<QByteArray> lines;
};

Parsed parse(const QByteArray &message)
{
    Parsed p;
    // The first blank line ends the headers; the body starts four bytes later, past that CRLF
    // CRLF.
    const qsizetype end = message.indexOf("\r\n\r\n");
    p.lines = message.split('\n');
    QByteArray last;
    for (const QByteArray &line : message.left(end).split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        // A line starting with a space continues the previous header and is appended to its value
        // with a CRLF in front.
        if (l.startsWith(' ')) {
            p.headers[last] += "\r\n" + l;
        } else {
            last = l.left(l.indexOf(':'));
            // The value starts two bytes after the colon, skipping the single space of "Name:
            // value".
            p.headers[last] = l.mid(l.indexOf(':') + 2);
        }
    }
    p.body = message.mid(end + 4);
    return p;
}

// Every field but subject and body is fixed, so the header comparisons in messages have exact
// expected values.
MailMessage sample(const QString &subject, const QString &body)
{
    MailMessage m;
    m.fromName = QStringLiteral("Ravel Otomotiv B2B");
    m.fromAddress = QStringLiteral("b2b@ravel.test");
    m.to = QStringLiteral("temsilci@ravel.test");
    m.replyTo = QStringLiteral("bayi@ornek.test");
    m.subject = subject;
    m.body = body;
    m.messageId = QStringLiteral("<outbox-7.00ff@host>");
    m.date = QDateTime(QDate(2024, 5, 31), QTime(14, 5, 9), Qt::UTC);
    return m;
}

} // namespace

class TestServerMimeMessage : public QObject {
    Q_OBJECT

private slots:
    void messages_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("subjectEncoded");
        // subjectEncoded: short plain ASCII stays as is; non-ASCII, an 80-letter subject and text
        // that merely looks like an encoded word are all encoded; a subject with line breaks stays
        // plain with the breaks turned to spaces.
        QTest::newRow("plain ASCII") << "Siparis" << "Merhaba" << false;
        QTest::newRow("Turkish letters") << "Şifre Değiştirme İsteği" << "Çiğdem ığdır" << true;
        QTest::newRow("long Turkish subject, letters at word edges")
            << QString(QStringLiteral("ğ")).repeated(7) + QString(QStringLiteral("aİ")).repeated(60) << "x" << true;
        QTest::newRow("long ASCII subject") << QString(80, QLatin1Char('a')) << "x" << true;
        QTest::newRow("encoded-word look-alike") << "=?UTF-8?B?QQ==?=" << "x" << true;
        QTest::newRow("line breaks in the subject") << "Bir\r\nBcc: x@y.test" << "x" << false;
        QTest::newRow("long body lines and all line ends")
            << "Konu" << QString(QStringLiteral("ş")).repeated(300) + QStringLiteral("\r\niki\rüç\ndört") << false;
        QTest::newRow("empty body") << "Konu" << "" << false;
    }

    void messages()
    {
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(bool, subjectEncoded);
        const QByteArray message = buildMimeMessage(sample(subject, body));
        const Parsed p = parse(message);

        for (const QByteArray &line : p.lines) {
            QVERIFY2(line.size() <= 79, line.constData());   // 78 and the CR
            // The empty line allowed is the piece after the message's final CRLF.
            QVERIFY2(line.endsWith('\r') || line.isEmpty(), "every line ends in CRLF");
            for (const char c : line)
                QVERIFY2(uchar(c) < 0x80, "the message is 7-bit");
        }
        QCOMPARE(p.headers.value("Subject").startsWith("=?UTF-8?B?"), subjectEncoded);
        QString expected = subject;
        // Each CR and each LF becomes one space, so "Bir\r\nBcc: ..." is expected with two spaces
        // after Bir, and no Bcc header appears.
        expected.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        QCOMPARE(decodedHeader(p.headers.value("Subject")), expected);
        QVERIFY(!p.headers.contains("Bcc"));
        QCOMPARE(p.headers.value("Message-ID"), QByteArray("<outbox-7.00ff@host>"));
        QCOMPARE(p.headers.value("Content-Type"), QByteArray("text/plain; charset=UTF-8"));
        QCOMPARE(p.headers.value("Content-Transfer-Encoding"), QByteArray("base64"));
        QCOMPARE(p.headers.value("MIME-Version"), QByteArray("1.0"));
        QCOMPARE(p.headers.value("Date"), QByteArray("Fri, 31 May 2024 14:05:09 +0000"));
        QCOMPARE(p.headers.value("Reply-To"), QByteArray("<bayi@ornek.test>"));
        QCOMPARE(decodedHeader(p.headers.value("From")), QStringLiteral("Ravel Otomotiv B2B <b2b@ravel.test>"));

        QString lines = body;
        // CRLF goes to LF first so it is not doubled, then lone CR to LF, then every LF to CRLF;
        // e.g. "a\r\nb\rc" ends up as "a\r\nb\r\nc".
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        // fromBase64 in its default mode skips the CRLFs between the encoded body lines.
        QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(p.body)), lines);
    }

    // Each word is at most 75 characters and holds whole characters only.
    void encodedWordsHoldWholeCharacters()
    {
        // a, ç, € and the emoji take 1, 2, 3 and 4 UTF-8 bytes, so word boundaries could fall at
        // many offsets inside characters.
        const QString text = QString(QStringLiteral("aç€😀")).repeated(20);
        const QByteArray encoded = encodeHeaderText(text, 9);
        static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
        int words = 0;
        for (auto it = word.globalMatch(QString::fromLatin1(encoded)); it.hasNext(); ++words) {
            const QRegularExpressionMatch m = it.next();
            // capturedLength() with no argument measures the whole =?UTF-8?B?...?= word.
            QVERIFY(m.capturedLength() <= 75);
            const QByteArray piece = QByteArray::fromBase64(m.captured(1).toLatin1());
            // Decoding and re-encoding give back the same bytes only if the piece is valid UTF-8
            // on its own.
            QCOMPARE(QString::fromUtf8(piece).toUtf8(), piece);
            QVERIFY(!QString::fromUtf8(piece).contains(QChar::ReplacementCharacter));
        }
        QVERIFY(words > 1);
        QCOMPARE(decodedHeader(encoded), text);
    }

    void retryWaitsDoubleUpToTheLimit_data()
    {
        QTest::addColumn<int>("attempts");
        QTest::addColumn<qint64>("expectedMs");
        // The wait is the base doubled once per attempt after the first: 1 gives 1000, 5 gives
        // 1000 × 2^4 = 16000.
        QTest::newRow("first failure") << 1 << qint64(1000);
        QTest::newRow("second") << 2 << qint64(2000);
        QTest::newRow("fifth") << 5 << qint64(16000);
        // Eleven attempts would give 1000 × 2^10 = 1024000 ms, past the 600000 limit; ten would
        // give 512000, still under it.
        QTest::newRow("at the limit") << 11 << qint64(600000);
        // 10000 attempts would need 2^9999, far beyond any integer type, so the result must still
        // be the limit.
        QTest::newRow("far beyond, no overflow") << 10000 << qint64(600000);
    }

    void retryWaitsDoubleUpToTheLimit()
    {
        QFETCH(int, attempts);
        QFETCH(qint64, expectedMs);
        QCOMPARE(outboxRetryDelay(attempts, 1000ms, 600000ms).count(), expectedMs);
    }
};

QTEST_MAIN(TestServerMimeMessage)
#include "test_server_mimemessage.moc"
