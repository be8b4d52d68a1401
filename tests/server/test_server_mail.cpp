// Mail requests against the real server: both methods land in the outbox
// with their time and sender, a request in another workstation's name is
// refused, and `ravel-appserver --outbox` lists what is waiting.

#include "accountsfixture.h"

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace ravel;
using namespace ravel::test;

// The slots share one server process and one database started in initTestCase, so mails stored by
// an earlier slot are still in the outbox later; the refusal test therefore compares the listing
// before and after instead of expecting it empty.
class TestServerMail : public QObject {
    Q_OBJECT

private:
    // Holds the database file; as a member it lives for the whole run, and the directory is
    // removed when the test object is destroyed.
    QTemporaryDir m_dir;
    AppServerProcess m_server;

    QString database() const { return m_dir.filePath(QStringLiteral("mail.db")); }

    // Read afresh on each call, so a listing taken before a request can be compared with one taken
    // after it.
    QString outbox() { return OutboxListing(database()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        // The server gets the temporary database path; on failure start fills error, which
        // QVERIFY2 prints.
        QVERIFY2(m_server.start(accountsServerArguments({QStringLiteral("--db"), database()}), &error), qPrintable(error));
    }

    void mobileAccountDataOfTheOwnWorkstation()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        // The logged-in workstation's own record is the reference for the account data checked
        // below.
        const TSonucBilgisi me = userRecord(*c, QStringLiteral("WS-D"));
        TServerMethods1Client client(*c);
        const TMobilCariBilgisi *info = client.MobilCariBilgisiGetir(0, QStringLiteral("WS-D"));
        QVERIFY(info);
        QCOMPARE(info->CARINO, me.CARINO);
        QCOMPARE(info->CARIADI, me.CariAdi);
        QCOMPARE(info->KULLANICIADI, me.ADI);
        QVERIFY(!info->ADRES1.isEmpty());
        QVERIFY(!info->SEHIR.isEmpty());
        // Asking under the WS-D login for WS-E's data must throw; QFAIL is reached only if the
        // call returns.
        try {
            TServerMethods1Client other(*c);
            other.MobilCariBilgisiGetir(0, QStringLiteral("WS-E"));
            QFAIL("another workstation's data");
        } catch (const std::exception &) {
        }
    }

    void mailsReachTheOutboxAndAreListed()
    {
        QVERIFY(outbox().contains(QStringLiteral("outbox is empty")) || !outbox().startsWith(QStringLiteral("failed")));
        // Two seconds of slack on each side, so small clock differences between this process and
        // the server do not fail the time check below.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-2);
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        {
            TServerMethods1Client client(*c);
            // The subject keeps its leading and trailing spaces, and the listing check below
            // expects them verbatim after "Konu: ".
            QCOMPARE(client.MailGonserCariNormal(QStringLiteral("WS-D"), QStringLiteral(" Sipariş hakkında "),
                                                 QStringLiteral("FİRMA"), QStringLiteral("ADRES 1"), {}, QStringLiteral("ÇİĞLİ"),
                                                 QStringLiteral("İZMİR"), QStringLiteral("0232"), {}, {}, {}, {},
                                                 QStringLiteral("KULLANICI"), QStringLiteral("SIFRE"),
                                                 QStringLiteral("a@b.test"), {}, QStringLiteral("Merhaba,\"Sipariş hakkında\"")), 1);
            QCOMPARE(client.MailGonserCari(QStringLiteral("WS-D"), QStringLiteral("Şifre Değiştirme İsteği"),
                                           QStringLiteral("FİRMA"), QStringLiteral("ADRES 1"), {}, QStringLiteral("ÇİĞLİ"),
                                           QStringLiteral("İZMİR"), QStringLiteral("0232"), {}, {}, {},
                                           QStringLiteral("YETKİLİ"), QStringLiteral("YENIAD"), QStringLiteral("YENISIFRE"),
                                           QStringLiteral("yeni@b.test"), {}), 1);
        }
        const QString listed = outbox();
        QVERIFY2(listed.contains(QStringLiteral("MailGonserCariNormal")), qPrintable(listed));
        // The trailing space keeps this from matching inside MailGonserCariNormal, so it proves
        // the second method's entry is there.
        QVERIFY(listed.contains(QStringLiteral("MailGonserCari ")));
        QVERIFY(listed.contains(QStringLiteral("Konu:  Sipariş hakkında ")));
        QVERIFY(listed.contains(QStringLiteral("Mesaj: Merhaba,\"Sipariş hakkında\"")));
        QVERIFY(listed.contains(QStringLiteral("Kullanıcı Adı: YENIAD")));
        // The password request carries the password asked for; a plain mail
        // never carries the dealer's password.
        QVERIFY(listed.contains(QStringLiteral("Şifre: YENISIFRE")));
        // The dealer password SIFRE sent with the plain mail appears only masked.
        QVERIFY(listed.contains(QStringLiteral("Şifre: ******")));
        QVERIFY(!listed.contains(QStringLiteral("Şifre: SIFRE")));
        QVERIFY(listed.contains(QStringLiteral("machine=WS-D")));
        // Each header carries the UTC time the request arrived.
        const QRegularExpression time(QStringLiteral("#\\d+ (\\S+Z) MailGonserCariNormal"));
        // Captures the token ending in Z just before the method name, which is the entry's
        // timestamp after its number.
        const auto match = time.match(listed);
        QVERIFY(match.hasMatch());
        const QDateTime at = QDateTime::fromString(match.captured(1), Qt::ISODate);
        QVERIFY(at >= before && at <= QDateTime::currentDateTimeUtc().addSecs(2));
    }

    void refusedMailsStoreNothing_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("replyTo");
        // A machine other than the logged-in one and a subject of only spaces are refused just
        // like the line-break cases.
        QTest::newRow("another workstation") << "WS-E" << "Konu" << "";
        QTest::newRow("blank subject") << "WS-D" << "   " << "";
        // Header-like fields are single lines: nothing printed raw later.
        QTest::newRow("line break in the reply-to") << "WS-D" << "Konu" << "a@b.test\r\nBcc: c@d.test";
        QTest::newRow("line break in the subject") << "WS-D" << "Konu\r\nBcc: c@d.test" << "";
    }

    void refusedMailsStoreNothing()
    {
        QFETCH(QString, machine);
        QFETCH(QString, subject);
        QFETCH(QString, replyTo);
        // Snapshot taken first; an unchanged listing afterwards shows the refused request added
        // nothing.
        const QString before = outbox();
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        try {
            TServerMethods1Client client(*c);
            // Subject and reply-to come from the row and the message is fixed; every other field
            // is empty.
            client.MailGonserCariNormal(machine, subject, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, replyTo, {},
                                        QStringLiteral("metin"));
            QFAIL("the mail is refused");
        } catch (const std::exception &) {
        }
        QCOMPARE(outbox(), before);
    }

    // The message may have lines; in the outbox they end in LF alone.
    void messageLinesEndInLineFeeds()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        TServerMethods1Client client(*c);
        QCOMPARE(client.MailGonserCariNormal(QStringLiteral("WS-D"), QStringLiteral("Satırlar"), {}, {}, {}, {}, {}, {}, {},
                                             {}, {}, {}, {}, {}, {}, {}, QStringLiteral("Bir\r\nİki\rÜç")),
                 1);
        const QString listed = outbox();
        // Both the CRLF and the lone CR become LF, and each message line is listed indented by two
        // spaces.
        QVERIFY2(listed.contains(QStringLiteral("  Mesaj: Bir\n  İki\n  Üç\n")), qPrintable(listed));
        QVERIFY(!listed.contains(QLatin1Char('\r')));
    }
};

QTEST_MAIN(TestServerMail)
#include "test_server_mail.moc"
