// Arguments against the real server: every text has a bound fitting its
// meaning and a refusal names the method and the argument; the user record
// is checked before any handler; a call's arguments are decoded only when
// the connection may make that call with that many; the log holds no more
// than an excerpt of anything a caller sent; and handlers read their
// arguments only by names their method has.

#include "accountsfixture.h"
#include "rawclient.h"
#include "server/excerpt.h"
#include "server/methoddispatcher.h"
#include "server/sqlite/sqlitestorage.h"
#include "service/frame.h"
#include "service/methodcatalogue.h"

#include <QTcpSocket>
#include <QTest>

using namespace ravel;
using namespace ravel::test;
using ravel::server::MethodDispatcher;

Q_DECLARE_METATYPE(QList<ravel::WireValue>)

namespace {

constexpr int kTimeoutMs = 20000;

// A connection that sends frames as built here, past the client library's
// own checks: what a hostile or broken client would send.
class RawConnection {
public:
    bool open(quint16 port, const Hello &hello)
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!m_socket.waitForConnected(kTimeoutMs))
            return false;
        const std::optional<Reply> greeted = exchange(encodeHello(hello));
        return greeted && greeted->ok;
    }
    // The reply to one body, or nothing when the server closed instead.
    std::optional<Reply> exchange(const QByteArray &body)
    {
        QString error;
        if (!writeFrame(m_socket, body, kTimeoutMs, &error))
            return std::nullopt;
        const std::optional<QByteArray> reply = readFrame(m_socket, kDefaultMaxFrame, kTimeoutMs, &error);
        if (!reply)
            return std::nullopt;
        return decodeReply(*reply);
    }
    // The error text of a call that must fail.
    QString refusal(const QString &method, const QList<WireValue> &args)
    {
        const std::optional<Reply> r = exchange(encodeCall(callOf(method, args)));
        if (!r)
            return QStringLiteral("(no reply)");
        return r->ok ? QStringLiteral("(accepted)") : r->error;
    }

private:
    QTcpSocket m_socket;
};

WireValue text(const QString &s) { return WireValue::string(s); }

QString words(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QStringLiteral("w%1").arg(i));
    return out.join(QLatin1Char(' '));
}

// The 16 texts of MailGonserCari (or the 17 of MailGonserCariNormal) with
// one of them replaced.
QList<WireValue> mailArgs(bool normal, int replaced, const QString &value)
{
    QList<WireValue> args;
    for (int i = 0; i < (normal ? 17 : 16); ++i)
        args.append(text(i == 0 ? QStringLiteral("WS-D") : QStringLiteral("METİN %1").arg(i)));
    args[14] = text(QStringLiteral("bayi@ornek.test"));
    args[replaced] = text(value);
    return args;
}

QCborMap userRecordWith(const QString &field, const QCborValue &value)
{
    QCborMap record = Marshal(TSonucBilgisi());
    QCborMap fields = record.value(QStringLiteral("fields")).toMap();
    fields.insert(field, value);
    record.insert(QStringLiteral("fields"), fields);
    return record;
}

} // namespace

class TestServerArguments : public QObject {
    Q_OBJECT

private:
    AppServerProcess m_server;
    TSonucBilgisi m_dealer;

    WireValue dealer() const { return WireValue::obj(Marshal(m_dealer)); }

    struct LoggedReply {
        Reply reply;
        QStringList logged;
    };

    // One call through a dispatcher that knows only this handler, on an
    // empty in-memory storage, with the lines it logged.
    LoggedReply dispatchAlone(const QString &method, const QList<WireValue> &args,
                              server::MethodHandler handler)
    {
        static QStringList logged;
        logged.clear();
        server::MethodRegistry registry;
        registry.add(method, std::move(handler));
        const MethodDispatcher dispatcher(std::move(registry));
        server::SqliteStorageProvider provider(QStringLiteral(":memory:"));
        const std::unique_ptr<server::Storage> storage = provider.open();
        server::CallContext context{*storage, &m_dealer};
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            logged.append(m);
        });
        const Reply reply = dispatcher.dispatch(context, callOf(method, args));
        qInstallMessageHandler(previous);
        return {reply, logged};
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(accountsServerArguments(), &error), qPrintable(error));
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        m_dealer = userRecord(*c, QStringLiteral("WS-D"));
    }

    void refusedArgumentsAreNamed_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QList<WireValue>>("args");
        QTest::addColumn<QString>("expected");   // the start of the error

        const WireValue user = dealer();
        const QString prefix = QStringLiteral("Geçersiz parametreler: ");
        QTest::newRow("search of 201 characters")
            << QStringLiteral("StokAraGetir") << QList<WireValue>{text(QString(201, QLatin1Char('A'))), user}
            << prefix + "StokAraGetir.kod (arama metni) en çok 200 karakter olabilir (201 gönderildi).";
        QTest::newRow("search of 11 words") << QStringLiteral("StokAraGetir") << QList<WireValue>{text(words(11)), user}
                                            << prefix + "StokAraGetir.kod (arama metni) en çok 10 kelime olabilir (11 gönderildi).";
        QTest::newRow("search of 1,000 words") << QStringLiteral("StokAraGetir") << QList<WireValue>{text(words(1000)), user}
                                               << prefix + "StokAraGetir.kod (arama metni) en çok 200 karakter";
        QTest::newRow("customer search of 11 words") << QStringLiteral("CariAra") << QList<WireValue>{user, text(words(11))}
                                                     << prefix + "CariAra.aranan (arama metni) en çok 10 kelime";
        QTest::newRow("seller name of 300,000 characters")
            << QStringLiteral("RaporGetir")
            << QList<WireValue>{WireValue::int32(6), WireValue::int32(0), WireValue::int32(0), WireValue::int32(0),
                                text(QString(300000, QChar(0x15E))), WireValue::real(45000), WireValue::real(45000)}
            << prefix + "RaporGetir.saticiadi (satıcı adı) en çok 100 karakter";
        QTest::newRow("order note of 4,001 characters")
            << QStringLiteral("SiparisKaydet")
            << QList<WireValue>{user, WireValue::int32(m_dealer.CARINO), WireValue::int32(1), WireValue::int32(1),
                                text(QString(4001, QLatin1Char('n'))), WireValue::int32(0), WireValue::int32(1)}
            << prefix + "SiparisKaydet._aciklama (sipariş notu) en çok 4000 karakter";
        QTest::newRow("barcode of 101 characters")
            << QStringLiteral("SepetEkle2")
            << QList<WireValue>{user, WireValue::int32(m_dealer.CARINO), WireValue::int32(1), text(QString(101, QLatin1Char('8'))),
                                text({}), WireValue::real(1), WireValue::real(20), WireValue::real(1), WireValue::real(0),
                                WireValue::int32(0), WireValue::int32(0), WireValue::real(0), WireValue::real(0),
                                WireValue::real(0)}
            << prefix + "SepetEkle2.barkod (barkod) en çok 100 karakter";
        QTest::newRow("mail text of 32,001 characters") << QStringLiteral("MailGonserCariNormal")
                                                        << mailArgs(true, 16, QString(32001, QLatin1Char('m')))
                                                        << prefix + "MailGonserCariNormal.konu (mail metni) en çok 32000 karakter";
        // Header-like fields are single lines: no second header smuggled in.
        QTest::newRow("CR/LF in the reply-to") << QStringLiteral("MailGonserCari")
                                               << mailArgs(false, 14, QStringLiteral("a@b.test\r\nBcc: c@d.test"))
                                               << prefix + "MailGonserCari.mail (mail adresi) tek satır olmalı";
        QTest::newRow("line break in the subject") << QStringLiteral("MailGonserCariNormal")
                                                   << mailArgs(true, 1, QStringLiteral("Konu\nX-Header: 1"))
                                                   << prefix + "MailGonserCariNormal.baslik (konu başlığı) tek satır olmalı";
        QTest::newRow("control character in a name") << QStringLiteral("MailGonserCari") << mailArgs(false, 2, QStringLiteral("FİRMA\x1b[2J"))
                                                     << prefix + "MailGonserCari.firmaadi (firma adı) tek satır olmalı";
        QTest::newRow("control character in the mail text") << QStringLiteral("MailGonserCariNormal")
                                                             << mailArgs(true, 16, QStringLiteral("Merhaba\x07"))
                                                             << prefix + "MailGonserCariNormal.konu (mail metni) kontrol karakteri";

        // The user record: a missing or ill-typed one is the caller's error,
        // not the server's.
        QTest::newRow("null user record") << QStringLiteral("StokAraGetir") << QList<WireValue>{text(QStringLiteral("FREN")), WireValue::null()}
                                          << prefix + "StokAraGetir.bilgi boş olamaz";
        QTest::newRow("user record with a text for CARINO")
            << QStringLiteral("StokAraGetir")
            << QList<WireValue>{text(QStringLiteral("FREN")), WireValue::obj(userRecordWith(QStringLiteral("FCARINO"), QStringLiteral("7")))}
            << prefix + "StokAraGetir.bilgi geçerli bir kullanıcı kaydı değil";
        QTest::newRow("user record with a number for a text")
            << QStringLiteral("SepetHepsiniSil") << QList<WireValue>{WireValue::obj(userRecordWith(QStringLiteral("FCariAdi"), 5))}
            << prefix + "SepetHepsiniSil.bilgi geçerli bir kullanıcı kaydı değil";
        QTest::newRow("user record of another class")
            << QStringLiteral("BalonGetir") << QList<WireValue>{WireValue::obj(Marshal(TTusSonuclari()))}
            << prefix + "BalonGetir.bil kullanıcı kaydı (baglantiu.TSonucBilgisi) olmalı, \"baglantiu.TTusSonuclari\"";
        QTest::newRow("number for the user record") << QStringLiteral("TusSonuclariVer") << QList<WireValue>{WireValue::int32(1)}
                                                    << prefix + "TusSonuclariVer.bil kullanıcı kaydı (baglantiu.TSonucBilgisi) olmalı, tamsayı gönderildi.";
        QTest::newRow("user record with a long name")
            << QStringLiteral("SepetSayisi")
            << QList<WireValue>{WireValue::obj(userRecordWith(QStringLiteral("FCariAdi"), QString(201, QLatin1Char('C'))))}
            << prefix + "SepetSayisi.bil FCariAdi en çok 200 karakter";
        QTest::newRow("text for a number") << QStringLiteral("CariEkstreVer") << QList<WireValue>{text(QStringLiteral("1"))}
                                           << prefix + "CariEkstreVer.carino tamsayı olmalı, metin gönderildi.";
        QTest::newRow("one argument too many") << QStringLiteral("KargoVer") << QList<WireValue>{WireValue::int32(1)}
                                               << prefix + "KargoVer 0 parametre alır, 1 gönderildi.";
    }

    void refusedArgumentsAreNamed()
    {
        QFETCH(QString, method);
        QFETCH(QList<WireValue>, args);
        QFETCH(QString, expected);
        RawConnection c;
        QVERIFY(c.open(m_server.port(), helloOf(m_server, QStringLiteral("WS-D"))));
        const QString error = c.refusal(method, args);
        QVERIFY2(error.startsWith(expected), qPrintable(error.left(300)));
        // The refusal leaves the connection in use.
        QCOMPARE(c.refusal(QStringLiteral("KargoVer"), {}), QStringLiteral("(accepted)"));
    }

    // What real clients send passes, up to the limits.
    void argumentsWithinTheRulesPass()
    {
        auto c = loggedIn(m_server, QStringLiteral("WS-D"));
        TServerMethods1Client client(*c);
        QVERIFY(client.StokAraGetir(words(10), copyOf(m_dealer)));
        QVERIFY(client.StokAraGetir(QString(200, QLatin1Char('A')), copyOf(m_dealer)));
        QCOMPARE(client.MailGonserCariNormal(QStringLiteral("WS-D"), QStringLiteral(" Sipariş hakkında "),
                                             QStringLiteral("FİRMA"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                             QStringLiteral("bayi@ornek.test"), {},
                                             QStringLiteral("Merhaba\r\n\tSatır iki\n") + QString(31000, QLatin1Char('m'))),
                 1);
    }

    // A call's header is read first: a method the connection may not call,
    // an unknown one or a wrong count is refused before the arguments are
    // decoded (here they carry a tag no decoder knows), and the connection
    // stays usable.
    void argumentsAreDecodedOnlyForAdmittedCalls_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("before login") << false << QStringLiteral("SepetSayisi") << 1 << MethodDispatcher::notLoggedInMessage();
        QTest::newRow("unknown method") << false << QStringLiteral("YokBoyle") << 1
                                        << MethodDispatcher::unknownMethodMessage(QStringLiteral("YokBoyle"));
        QTest::newRow("count before login") << false << QStringLiteral("BuyukGetir") << 2
                                            << QStringLiteral("Geçersiz parametreler: BuyukGetir 1 parametre alır, 2 gönderildi.");
        QTest::newRow("count after login") << true << QStringLiteral("CariEkstreVer") << 3
                                           << QStringLiteral("Geçersiz parametreler: CariEkstreVer 1 parametre alır, 3 gönderildi.");
    }

    void argumentsAreDecodedOnlyForAdmittedCalls()
    {
        QFETCH(bool, loggedIn);
        QFETCH(QString, method);
        QFETCH(int, count);
        QFETCH(QString, expected);
        RawConnection c;
        QVERIFY(c.open(m_server.port(), loggedIn ? helloOf(m_server, QStringLiteral("WS-D")) : Hello()));
        QByteArray body = encodeCall(callOf(method, QList<WireValue>(count, text(QStringLiteral("PARAM")))));
        // "s" becomes "z", a tag that would make decoding fail.
        body.replace(QByteArray("\x61s\x65PARAM"), QByteArray("\x61z\x65PARAM"));
        const std::optional<Reply> answer = c.exchange(body);
        QVERIFY2(answer, "closed instead of refusing the call");
        QVERIFY(!answer->ok);
        QCOMPARE(answer->error, expected);
        const std::optional<Reply> next =
            c.exchange(encodeCall(callOf(QStringLiteral("BuyukGetir"), {text(QStringLiteral("WS-D"))})));
        QVERIFY(next && next->ok);
    }

    // A record set where the catalogue has a text is refused by its kind
    // (it is skipped, never built).
    void tableForATextIsRefusedByItsKind()
    {
        auto rows = std::make_shared<MemTable>();
        rows->addField(QStringLiteral("A"), FieldType::Integer);
        for (int i = 0; i < 100000; ++i)
            rows->appendRow({i});
        RawConnection c;
        QVERIFY(c.open(m_server.port(), helloOf(m_server, QStringLiteral("WS-D"))));
        QCOMPARE(c.refusal(QStringLiteral("StokAraGetir"), {WireValue::packet(rows), dealer()}),
                 QStringLiteral("Geçersiz parametreler: StokAraGetir.kod metin olmalı, kayıt kümesi gönderildi."));
    }

    // A 1,000-word search once failed in the query and wrote the whole
    // statement to the log; now nothing of it reaches the log.
    void searchOfAThousandWordsLeavesTheLogAlone()
    {
        const qsizetype logBefore = m_server.standardError().size();
        RawConnection c;
        QVERIFY(c.open(m_server.port(), helloOf(m_server, QStringLiteral("WS-D"))));
        QString search;
        for (int i = 0; i < 1000; ++i)
            search += QStringLiteral("KELIME%1 ").arg(i, 4, 10, QLatin1Char('0'));
        QVERIFY(c.refusal(QStringLiteral("StokAraGetir"), {text(search), dealer()}).startsWith(QStringLiteral("Geçersiz parametreler")));
        QCOMPARE(c.refusal(QStringLiteral("KargoVer"), {}), QStringLiteral("(accepted)"));
        const QString log = m_server.standardError().mid(logBefore);
        QVERIFY2(log.size() < 1000, qPrintable(log.left(1000)));
        QVERIFY(!log.contains(QStringLiteral("KELIME0500")));
    }

    // A storage failure's text (which may quote a statement with what the
    // caller sent) is logged as an excerpt, on one line.
    void storageFailuresAreLoggedAsExcerpts()
    {
        const auto [reply, logged] = dispatchAlone(QStringLiteral("KargoVer"), {},
            [](server::CallContext &, const server::Arguments &) -> server::MethodResult {
                throw server::StorageError("SELECT \n" + std::string(1'000'000, 'x'));
            });
        QVERIFY(!reply.ok);
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged[0].size() < server::kMaxExcerptChars + 50, qPrintable(QString::number(logged[0].size())));
        QVERIFY(logged[0].startsWith(QStringLiteral("KargoVer storage: SELECT  xxx")));
        QVERIFY(logged[0].endsWith(QChar(0x2026)));
    }

    // A handler reads an argument by its catalogue name and type; any other
    // name (a slip, another case, the sibling method's) or type is refused.
    void argumentsAreReadByTheirCatalogueNames_data()
    {
        QTest::addColumn<QString>("read");   // "integer", "number", "text" or "user"
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString refused = QStringLiteral("refused: SepetGuncelle2 ");
        QTest::newRow("integer") << "integer" << "carino" << "7";
        QTest::newRow("number") << "number" << "miktar" << "2.5";
        QTest::newRow("text") << "text" << "barkod" << "B-1";
        QTest::newRow("user record") << "user" << "bilgim" << QString::number(m_dealer.CARINO);
        QTest::newRow("last of its kind") << "number" << "ind4" << "4";
        QTest::newRow("misspelled") << "integer" << "carinoo" << refused + "has no parameter named \"carinoo\"";
        QTest::newRow("other case") << "number" << "Miktar" << refused + "has no parameter named \"Miktar\"";
        QTest::newRow("sibling's name") << "integer" << "k" << refused + "has no parameter named \"k\"";
        QTest::newRow("as another type") << "number" << "carino"
                                         << QStringLiteral("refused: SepetGuncelle2.carino is int32, read as double");
        QTest::newRow("text as a number") << "number" << "barkod"
                                          << QStringLiteral("refused: SepetGuncelle2.barkod is string, read as double");
    }

    void argumentsAreReadByTheirCatalogueNames()
    {
        QFETCH(QString, read);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const MethodInfo &method = *findMethod(QStringLiteral("SepetGuncelle2"));
        // bilgim, carino, stokno, barkod, stokadi, miktar, kdv, fiyat, ind1,
        // verenid, _sepetsirano, ind2, ind3, ind4
        const QList<WireValue> values{dealer(), WireValue::int32(7), WireValue::int32(8), text(QStringLiteral("B-1")),
                                      text(QStringLiteral("STOK")), WireValue::real(2.5), WireValue::real(20),
                                      WireValue::real(10), WireValue::real(1), WireValue::int32(9),
                                      WireValue::int32(11), WireValue::real(2), WireValue::real(3),
                                      WireValue::real(4)};
        QVERIFY(argumentMismatch(method, values).isEmpty());
        const server::Arguments a(method, values);
        const QByteArray n = name.toLatin1();
        QString got;
        try {
            if (read == QLatin1String("integer"))
                got = QString::number(a.integer(n.constData()));
            else if (read == QLatin1String("number"))
                got = QString::number(a.number(n.constData()));
            else if (read == QLatin1String("text"))
                got = a.text(n.constData());
            else
                got = QString::number(a.user(n.constData()).CARINO);
        } catch (const std::logic_error &e) {
            got = QStringLiteral("refused: ") + QString::fromUtf8(e.what());
        }
        QCOMPARE(got, expected);
    }

    // A handler that reads a name its method lacks fails as a server fault,
    // named in the log, and not as the caller's mistake.
    void aMisspelledNameIsAServerFault()
    {
        const auto [reply, logged] = dispatchAlone(QStringLiteral("KargolarVer"), {WireValue::int32(1)},
            [](server::CallContext &, const server::Arguments &a) {
                return server::MethodResult{WireValue::int32(a.integer("gnn")), {}};
            });
        QVERIFY(!reply.ok);
        QCOMPARE(reply.error, QStringLiteral("Sunucu hatası: KargolarVer çalıştırılamadı."));
        QCOMPARE(logged, QStringList{QStringLiteral("KargolarVer failed: KargolarVer has no parameter named \"gnn\"")});
    }

    // Every method of the catalogue, called as a workstation would call it
    // (its own machine ID, account and user record, small numbers, a short
    // word for every other text): a handler reads its arguments before it
    // refuses anything but a caller outside its reach, so a name its method
    // lacks shows here as a server fault. The dealer reaches every read of
    // a basket or an order, the representative those of a price change.
    // Last, as it fills and empties the dealer's basket.
    void everyHandlerReadsNamesItsMethodHas_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::newRow("dealer") << QStringLiteral("WS-D");
        QTest::newRow("representative") << QStringLiteral("WS-R1");
    }

    void everyHandlerReadsNamesItsMethodHas()
    {
        QFETCH(QString, machine);
        const TSonucBilgisi user = userRecord(*loggedIn(m_server, machine), machine);
        RawConnection c;
        QVERIFY(c.open(m_server.port(), helloOf(m_server, machine)));
        for (const MethodInfo &m : allMethods()) {
            QList<WireValue> args;
            for (const ParamInfo &p : m.params) {
                switch (p.type) {
                case ParamType::Int32:
                    args.append(WireValue::int32(p.name.contains(QLatin1String("cari")) ? user.CARINO : 1));
                    break;
                case ParamType::Double:
                    args.append(WireValue::real(1));
                    break;
                case ParamType::String:
                    args.append(text(p.name.endsWith(QLatin1String("idsi")) ? machine : QStringLiteral("A")));
                    break;
                case ParamType::Object:
                    args.append(WireValue::obj(Marshal(user)));
                    break;
                case ParamType::Int64:
                case ParamType::Bool:
                    QFAIL(qPrintable(m.name + QStringLiteral(": no sample for ") + p.name));
                }
            }
            const QString error = c.refusal(m.name, args);
            const bool fault = error.startsWith(QStringLiteral("Sunucu hatası")) ||
                               error.startsWith(QStringLiteral("Geçersiz parametreler")) || error == QStringLiteral("(no reply)");
            QVERIFY2(!fault, qPrintable(m.name + QStringLiteral(": ") + error));
        }
    }
};

QTEST_GUILESS_MAIN(TestServerArguments)
#include "test_server_arguments.moc"
