// The real ravel-appserver over the wire: login record, authorisation,
// argument checks and a server that survives hostile clients.

#include "appserverprocess.h"
#include "rawclient.h"
#include "server/methoddispatcher.h"
#include "service/frame.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QElapsedTimer>
#include <QTest>

using namespace ravel;
using ravel::server::MethodDispatcher;
using ravel::test::RawClient;
using ravel::test::callOf;

namespace {

// Each entry is a workstation followed, after the colon, by the kind expected in MusteriTipi.
// initTestCase registers the entries whole; the data function splits them at the colon.
const QStringList kMachines{QStringLiteral("WS-DEALER:0"), QStringLiteral("WS-REP1:1"), QStringLiteral("WS-REP2:2"),
                            QStringLiteral("WS-KIND3:3"), QStringLiteral("WS-KIND4:4")};

} // namespace

class TestAppServer : public QObject {
    Q_OBJECT

private:
    // One server shared by all slots; only the throttling test starts its own.
    test::AppServerProcess m_server;
    // Both time-outs go to the server in seconds, so 1500 becomes "1.5" and 4000 becomes "4". The
    // slots wait multiples of them, so changing them changes how long the slots run.
    static constexpr int kIdleTimeoutMs = 1500;
    static constexpr int kFrameTimeoutMs = 4000;

    // Returns a new, unopened connection that the caller owns. With an empty machine it carries no
    // credentials.
    std::unique_ptr<ServiceConnection> connection(const QString &machine = {})
    {
        auto c = std::make_unique<ServiceConnection>();
        m_server.configure(*c, machine);
        return c;
    }

    // BuyukGetir over the connection, opened with its handshake.
    static TSonucBilgisi buyukGetir(ServiceConnection &c, const QString &id)
    {
        // Opens only when not yet connected, so a connection already opened with its own handshake
        // is reused as it is.
        if (!c.Connected())
            c.Open();
        TServerMethods1Client client(c);
        TSonucBilgisi *record = client.BuyukGetir(id);
        // A null record becomes an exception, so no caller dereferences it.
        if (!record)
            throw std::runtime_error("null record");
        return *record;
    }

    // BuyukGetir over a fresh connection without credentials.
    TSonucBilgisi buyukGetir(const QString &id) { return buyukGetir(*connection(), id); }

    // Returns the exception text of a failed call, or an empty string on success. Tests compare
    // against QString() to mean the call was answered.
    QString callError(ServiceConnection &c, const QString &method, const QList<WireValue> &args)
    {
        try {
            c.Open();
            TServerMethods1Client client(c);
            client.Call(method, args);
        } catch (const std::exception &e) {
            return QString::fromStdString(e.what());
        }
        return {};
    }

    // Used after each abuse to prove the process still runs and answers a plain dealer lookup.
    void expectServerServes()
    {
        QVERIFY(m_server.running());
        const TSonucBilgisi r = buyukGetir(QStringLiteral("WS-DEALER"));
        QVERIFY(r.Varmi);
    }

private slots:
    void initTestCase()
    {
        // Wrong logins below must not slow the rest down.
        QStringList args{QStringLiteral("--idle-timeout"), QString::number(kIdleTimeoutMs / 1000.0),
                         QStringLiteral("--frame-timeout"), QString::number(kFrameTimeoutMs / 1000.0),
                         QStringLiteral("--login-throttle-ms"), QStringLiteral("1")};
        // Each entry goes to the server whole, kind included.
        for (const QString &m : kMachines)
            args << QStringLiteral("--register-machine") << m;
        QString error;
        QVERIFY2(m_server.start(args, &error), qPrintable(error));
        // The server must hand out one login per registered machine.
        QCOMPARE(m_server.loginCount(), kMachines.size());
    }

    void registeredMachineGetsItsRecord_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<int>("kind");
        for (const QString &m : kMachines)
            QTest::newRow(qPrintable(m)) << m.section(QLatin1Char(':'), 0, 0) << m.section(QLatin1Char(':'), 1).toInt();
    }

    void registeredMachineGetsItsRecord()
    {
        QFETCH(QString, machine);
        QFETCH(int, kind);
        // The login the server issued for this machine.
        const auto login = m_server.login(machine);
        // The login boxes upper-case what is typed: the name and password must
        // survive that unchanged.
        QVERIFY(!login.user.isEmpty());
        QCOMPARE(login.user, login.user.toUpper());
        QCOMPARE(login.password, login.password.toUpper());
        // Every character must be ASCII, below 128.
        for (const QString &s : {login.user, login.password})
            for (QChar ch : s)
                QVERIFY2(ch.unicode() < 128, qPrintable(s));

        // A connection configured for the machine itself, so its record comes back in full.
        const TSonucBilgisi r = buyukGetir(*connection(machine), machine);
        QVERIFY(r.Varmi);
        QCOMPARE(r.BILGISAYARID, machine);
        QCOMPARE(r.ADI, login.user);
        QCOMPARE(r.SIFRE, login.password);
        QCOMPARE(r.MusteriTipi, kind);
        QCOMPARE(r.AKTIF, 1);
        QCOMPARE(r.Version, 11);
        QVERIFY(r.Sirano > 0);
        QVERIFY(!r.SaticiAdi.isEmpty());
        // Kinds 1 and 2 come with CARINO 0; every other kind comes with its account, name and
        // code.
        if (kind == 1 || kind == 2) {
            QCOMPARE(r.CARINO, 0);   // chooses a customer after login
        } else {
            QVERIFY(r.CARINO > 0);
            QVERIFY(!r.CariAdi.isEmpty());
            QVERIFY(!r.carikod.isEmpty());
        }
    }

    // An unregistered workstation goes straight to the request form: the
    // published version, so that the client does not update first.
    void unknownMachineGetsThePublishedVersion()
    {
        // Asked over a fresh connection without credentials.
        const TSonucBilgisi r = buyukGetir(QStringLiteral("NO-SUCH-WORKSTATION"));
        TSonucBilgisi expected;
        expected.Varmi = false;
        expected.Version = 11;
        // Comparing marshalled forms means every field except these two must stay at its default.
        QCOMPARE(Marshal(r), Marshal(expected));
    }

    void overlongMachineIdIsRefused()
    {
        auto c = connection();
        // 201 characters must be refused, with an error that names the machine id.
        QVERIFY(callError(*c, QStringLiteral("BuyukGetir"), {WireValue::string(QString(201, QLatin1Char('X')))})
                    .contains(QStringLiteral("makine kimliği")));
    }

    void methodsBeforeLoginAreRefused()
    {
        auto c = connection();
        // A connection without credentials gets exactly the dispatcher's not-logged-in text.
        QCOMPARE(callError(*c, QStringLiteral("KargoVer"), {}), MethodDispatcher::notLoggedInMessage());
        QCOMPARE(callError(*c, QStringLiteral("SepetSayisi"), {WireValue::obj(Marshal(TSonucBilgisi()))}),
                 MethodDispatcher::notLoggedInMessage());
    }

    void methodsAfterLoginAreAnswered()
    {
        auto c = connection(QStringLiteral("WS-KIND3"));
        // The same method that is refused before login is answered after it.
        QCOMPARE(callError(*c, QStringLiteral("KargoVer"), {}), QString());
        // BuyukGetir is also answered on the logged-in connection.
        QCOMPARE(callError(*c, QStringLiteral("BuyukGetir"), {WireValue::string(QStringLiteral("WS-KIND3"))}), QString());
    }

    // The handshake's credentials never refuse the connection; they decide
    // whether BuyukGetir shows the name and password and whether the
    // connection is logged in.
    void handshakeDecidesWhatBuyukGetirReveals_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("revealed");
        QTest::addColumn<bool>("loggedIn");
        // Logins of two registered machines supply the right and wrong credentials for the rows.
        const auto dealer = m_server.login(QStringLiteral("WS-DEALER"));
        const auto other = m_server.login(QStringLiteral("WS-KIND4"));
        const QString asked = dealer.machine;
        QTest::newRow("right") << dealer.machine << dealer.user << dealer.password << asked << true << true;
        QTest::newRow("wrong password") << dealer.machine << dealer.user << dealer.password + QLatin1Char('X')
                                        << asked << false << false;
        // Passwords are upper-case, so the lower-cased one differs from the stored one.
        QTest::newRow("lower-case password") << dealer.machine << dealer.user << dealer.password.toLower() << asked
                                             << false << false;
        QTest::newRow("wrong user") << dealer.machine << other.user << dealer.password << asked << false << false;
        QTest::newRow("another machine's login") << dealer.machine << other.user << other.password << asked << false
                                                 << false;
        // WS-KIND4's correct login asking for WS-DEALER's record is logged in, but it does not get
        // the dealer's name and password.
        QTest::newRow("right login, other machine asked") << other.machine << other.user << other.password << asked
                                                          << false << true;
        QTest::newRow("unknown machine") << QStringLiteral("NOPE") << dealer.user << dealer.password << asked << false
                                         << false;
        QTest::newRow("machine ID only") << dealer.machine << QString() << QString() << asked << false << false;
        QTest::newRow("no credentials") << QString() << QString() << QString() << asked << false << false;
    }

    void handshakeDecidesWhatBuyukGetirReveals()
    {
        QFETCH(QString, machine);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, asked);
        QFETCH(bool, revealed);
        QFETCH(bool, loggedIn);
        // Fetched over a connection logged in as the asked machine, so expected holds the name and
        // password that a revealing row must match.
        TSonucBilgisi expected = buyukGetir(*connection(asked), asked);
        QVERIFY(!expected.ADI.isEmpty() && !expected.SIFRE.isEmpty());
        if (!revealed) {
            // Everything but the name and password, so the update and request
            // decisions of the client stay the same.
            expected.ADI.clear();
            expected.SIFRE.clear();
        }

        auto c = connection();
        // Credentials are set before buyukGetir opens the connection, so the handshake carries
        // them.
        c->setAuthentication(machine, user, password);
        const TSonucBilgisi r = buyukGetir(*c, asked);
        // The connection stays open whatever credentials were given.
        QVERIFY(c->Connected());
        QCOMPARE(Marshal(r), Marshal(expected));
        QVERIFY(r.Varmi);
        QCOMPARE(r.AKTIF, 1);
        QCOMPARE(r.Version, 11);
        // KargoVer is the probe: it is answered only on a logged-in connection.
        QCOMPARE(callError(*c, QStringLiteral("KargoVer"), {}),
                 loggedIn ? QString() : MethodDispatcher::notLoggedInMessage());
    }

    // Wrong handshakes from one address in a row are answered ever later and
    // logged; the right one after them still gets the full record.
    void wrongHandshakesInARowAreSlowedDown()
    {
        test::AppServerProcess server;
        QString error;
        // 3 free, then 5, 10, 20, 40 ms and the cap of 16 x 5 = 80 ms.
        QVERIFY2(server.start({QStringLiteral("--login-throttle-ms"), QStringLiteral("5"),
                               QStringLiteral("--register-machine"), QStringLiteral("WS-TARGET")}, &error),
                 qPrintable(error));
        const auto login = server.login(QStringLiteral("WS-TARGET"));
        // Each attempt opens a new connection. Only Open, the handshake, is timed; the record is
        // fetched afterwards.
        const auto handshake = [&](const QString &password) {
            ServiceConnection c;
            server.configure(c);
            c.setAuthentication(login.machine, login.user, password);
            QElapsedTimer timer;
            timer.start();
            c.Open();
            return std::pair{timer.elapsed(), buyukGetir(c, login.machine)};
        };
        qint64 total = 0;
        qint64 last = 0;
        // Fifty wrong passwords, each one different.
        for (int i = 1; i <= 50; ++i) {
            const auto [elapsed, record] = handshake(QStringLiteral("GUESS%1").arg(i));
            QVERIFY(record.ADI.isEmpty());
            total += elapsed;
            last = elapsed;
        }
        // The last attempt must already have reached the cap.
        QVERIFY2(last >= 80, qPrintable(QString::number(last)));
        // Three free attempts, four doubling ones totalling 75 ms, then 43 at the cap, 3440 ms, so
        // at least 3515 ms in all.
        QVERIFY2(total >= 5 + 10 + 20 + 40 + 43 * 80, qPrintable(QString::number(total)));
        const QString log = server.standardError();
        // The log line must name the machine, the address, the failure count and the delay.
        QVERIFY2(log.contains(QStringLiteral("\"WS-TARGET\" from \"127.0.0.1\" - 50 failures, answered after 80 ms")),
                 qPrintable(log.right(400)));
        // The right login from the same address waits as long, so a guesser
        // cannot tell it by a quick answer, and then shows everything.
        const auto [elapsed, record] = handshake(login.password);
        QVERIFY(elapsed >= 80);
        QCOMPARE(record.ADI, login.user);
        QCOMPARE(record.SIFRE, login.password);
    }

    void badCallsGetClearErrors_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("expected");
        // Encodes the call alone, without a frame; the test sends it with sendFrame.
        const auto body = [](const QString &method, const QList<WireValue> &params) {
            return encodeCall(callOf(method, params));
        };
        // A wrong type names the method after the prefix. The two count rows only check the
        // prefix.
        QTest::newRow("int for string") << body(QStringLiteral("BuyukGetir"), {WireValue::int32(5)})
                                        << QStringLiteral("Geçersiz parametreler: BuyukGetir");
        QTest::newRow("too few") << body(QStringLiteral("BuyukGetir"), {}) << QStringLiteral("Geçersiz parametreler");
        QTest::newRow("too many") << body(QStringLiteral("BuyukGetir"), {WireValue::string({}), WireValue::string({})})
                                  << QStringLiteral("Geçersiz parametreler");
        QTest::newRow("unknown method") << body(QStringLiteral("YokBoyle"), {})
                                        << MethodDispatcher::unknownMethodMessage(QStringLiteral("YokBoyle"));
        // A valid call with only the command type, or below only the command text, changed.
        CallRequest wrongType = callOf(QStringLiteral("BuyukGetir"), {WireValue::string({})});
        wrongType.commandType = QStringLiteral("DataSnap.Other");
        QTest::newRow("command type") << encodeCall(wrongType) << QStringLiteral("Bilinmeyen komut türü");
        CallRequest wrongText = callOf(QStringLiteral("BuyukGetir"), {WireValue::string({})});
        wrongText.commandText = QStringLiteral("TServerMethods2.BuyukGetir");
        QTest::newRow("command text") << encodeCall(wrongText) << QStringLiteral("Geçersiz komut metni");
    }

    void badCallsGetClearErrors()
    {
        QFETCH(QByteArray, request);
        QFETCH(QString, expected);
        RawClient c;
        // The hello is answered first, so the error that follows concerns the call alone.
        QVERIFY(c.connectTo(m_server.port()));
        c.hello();
        QVERIFY(c.reply()->ok);
        c.sendFrame(request);
        const auto answer = c.reply();
        QVERIFY(answer);
        QVERIFY(!answer->ok);
        // A prefix match, because some messages go on with details.
        QVERIFY2(answer->error.startsWith(expected), qPrintable(answer->error));
        // A refused call leaves the connection usable.
        c.sendFrame(encodeCall(callOf(QStringLiteral("BuyukGetir"), {WireValue::string(QStringLiteral("WS-DEALER"))})));
        // The same socket must then answer a valid call in full.
        const auto next = c.reply();
        QVERIFY(next && next->ok);
        QCOMPARE(Unmarshal<TSonucBilgisi>(next->result.object).BILGISAYARID, QStringLiteral("WS-DEALER"));
    }

    // Each hostile client gets an error reply where one can be sent, and is
    // disconnected; the server goes on serving.
    void hostileClientsAreDropped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("greetFirst");
        QTest::addColumn<QString>("expected");   // empty: no reply expected
        // Four 0xff bytes, read as a frame length, ask for the largest frame possible.
        QByteArray huge(4, '\xff');
        QTest::newRow("4 GB length") << huge << false << QStringLiteral("İstek çok büyük");
        QTest::newRow("4 GB length after hello") << huge << true << QStringLiteral("İstek çok büyük");
        // Text sent in place of a frame gets the same reply as the oversized length.
        QTest::newRow("garbage") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n") << false
                                 << QStringLiteral("İstek çok büyük");
        QTest::newRow("non-CBOR body") << frameOf(QByteArray("\xff\xfe\xfd not cbor", 13)) << false
                                       << QStringLiteral("Geçersiz ileti");
        QTest::newRow("non-CBOR body after hello") << frameOf(QByteArray("\x1f\x00\x01", 3)) << true
                                                   << QStringLiteral("Geçersiz ileti");
        // A well-formed call frame sent without the hello first.
        QTest::newRow("call before hello")
            << frameOf(encodeCall(callOf(QStringLiteral("BuyukGetir"), {WireValue::string({})}))) << false
            << QStringLiteral("Bağlantı el sıkışmayla");
        // A second hello after the first has been answered.
        QTest::newRow("second hello") << frameOf(encodeHello(Hello())) << true << QStringLiteral("Beklenmeyen ileti");
        // A hello claiming protocol 2.
        Hello future;
        future.protocol = 2;
        QTest::newRow("protocol 2") << frameOf(encodeHello(future)) << false
                                    << QStringLiteral("Desteklenmeyen protokol sürümü: 2");
        // A truncated frame: the rest never comes, the idle time-out ends it.
        QTest::newRow("truncated frame") << frameOf(encodeHello(Hello())).left(7) << false
                                         << QStringLiteral("Eksik çerçeve");
    }

    void hostileClientsAreDropped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, greetFirst);
        QFETCH(QString, expected);
        RawClient c;
        QVERIFY(c.connectTo(m_server.port()));
        // Rows marked greetFirst get an answered hello before the hostile bytes.
        if (greetFirst) {
            c.hello();
            QVERIFY(c.reply()->ok);
        }
        c.sendBytes(bytes);
        // Waits up to four idle time-outs, 6 s, both for the reply and for the close. That is long
        // enough for the truncated frame to run out the idle time-out.
        const auto answer = c.reply(kIdleTimeoutMs * 4);
        QVERIFY2(answer, "no error reply");
        QVERIFY(!answer->ok);
        QVERIFY2(answer->error.startsWith(expected), qPrintable(answer->error));
        QVERIFY(c.closedByServer(kIdleTimeoutMs * 4));
        // The abuse must not stop the server from serving others.
        expectServerServes();
    }

    void silentClientNeitherBlocksOthersNorStays()
    {
        // Three raw connections that never send anything.
        RawClient silent[3];
        for (RawClient &s : silent)
            QVERIFY(s.connectTo(m_server.port()));
        // Served at once while the silent ones hold their connections.
        QElapsedTimer timer;
        timer.start();
        expectServerServes();
        // Answered within one idle time-out, so the server does not wait on the silent
        // connections.
        QVERIFY(timer.elapsed() < kIdleTimeoutMs);
        for (RawClient &s : silent) {
            // Each is still connected at this point, then must be closed by the server within 6 s.
            QVERIFY(s.socket().state() == QAbstractSocket::ConnectedState);
            QVERIFY(s.closedByServer(kIdleTimeoutMs * 4));
        }
        expectServerServes();
    }

    // Only silence counts as idle: a call sent in pieces, each within the
    // idle time-out, is served although the frame takes twice as long as
    // the idle time-out; a frame still has a bound on its total time.
    void slowButSteadySender_data()
    {
        QTest::addColumn<int>("pieces");
        QTest::addColumn<bool>("served");
        // One piece every 0.6 s: 3 s or 6.6 s for the frame.
        QTest::newRow("within the frame time-out") << 6 << true;
        QTest::newRow("beyond the frame time-out") << 12 << false;
    }

    void slowButSteadySender()
    {
        QFETCH(int, pieces);
        QFETCH(bool, served);
        constexpr int kPieceEveryMs = 600;
        RawClient c;
        QVERIFY(c.connectTo(m_server.port()));
        c.hello();
        QVERIFY(c.reply()->ok);
        const QByteArray frame =
            frameOf(encodeCall(callOf(QStringLiteral("BuyukGetir"), {WireValue::string(QStringLiteral("WS-DEALER"))})));
        // Rounds up. A 50-byte frame in 6 pieces gives 9 bytes each, the last one 5. In 12 pieces
        // it gives 5 each, and the last two slices are empty, though the waits before them still
        // pass.
        const qsizetype piece = (frame.size() + pieces - 1) / pieces;
        // Pieces come 0.6 s apart, below the 1.5 s idle time-out, so only the frame time-out can
        // end the frame. Six pieces mean 5 waits, 3 s; twelve mean 11 waits, 6.6 s, beyond 4 s.
        for (int i = 0; i < pieces; ++i) {
            // Stops early when the server answers (it has given up on us).
            if (i > 0 && c.socket().waitForReadyRead(kPieceEveryMs))
                break;
            c.sendBytes(frame.mid(i * piece, piece));
        }
        // The reply must arrive within one frame time-out after the last piece.
        const auto answer = c.reply(kFrameTimeoutMs);
        QVERIFY2(answer, "no reply");
        if (served) {
            QVERIFY2(answer->ok, qPrintable(answer->error));
            QCOMPARE(Unmarshal<TSonucBilgisi>(answer->result.object).BILGISAYARID, QStringLiteral("WS-DEALER"));
        } else {
            // A refused frame gets the time-out message, and the socket is then closed within 5 s.
            QVERIFY(!answer->ok);
            QVERIFY2(answer->error.startsWith(QStringLiteral("İstek 4 saniye içinde tamamlanmadı")),
                     qPrintable(answer->error));
            QVERIFY(c.closedByServer(5000));
        }
    }

    void manyClientsAtOnce()
    {
        std::vector<std::unique_ptr<ServiceConnection>> open;
        // All twenty are opened before any call, so they are held at the same time. The vector
        // keeps them alive to the end of the slot.
        for (int i = 0; i < 20; ++i) {
            open.push_back(connection());
            open.back()->Open();
        }
        for (auto &c : open) {
            TServerMethods1Client client(*c);
            QVERIFY(client.BuyukGetir(QStringLiteral("WS-REP1"))->Varmi);
        }
    }

    void cleanupTestCase()
    {
        // The shared server must have survived every slot; its standard error is shown if it did
        // not.
        QVERIFY2(m_server.running(), qPrintable(m_server.standardError()));
    }
};

// Runs the slots with a core application and no GUI.
QTEST_GUILESS_MAIN(TestAppServer)
#include "test_server_appserver.moc"
