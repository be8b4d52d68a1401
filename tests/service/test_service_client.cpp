// TServerMethods1Client against the fake server: commands prepared once,
// consumed object arguments, result ownership and kinds, errors.

#include "fakeserver.h"
#include "service/methodcatalogue.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"
#include "service/streamreading.h"

#include <QTest>
#include <functional>

using namespace ravel;
using ravel::test::FakeServer;
using Answer = FakeServer::Answer;

namespace {

// Every member is set to a non-default value, so a member dropped or altered in marshalling shows
// up in userRecordCopyIsConsumed's comparisons, including SIFRE.
TSonucBilgisi sampleUser()
{
    TSonucBilgisi u;
    u.BILGISAYARID = "DISK-42";
    u.Sirano = 17;
    u.CariAdi = "Özgür Oto Yedek Parça";
    u.SIFRE = "gizli";
    u.CARINO = 3301;
    u.AKTIF = 1;
    u.ADI = "Ayşe";
    u.Varmi = true;
    u.MusteriTipi = 2;
    u.Version = 11;
    return u;
}

// Each call builds a fresh, opened table of two columns and two rows. Callers check recordCount()
// == 2 and the STOKADI text of row 1.
std::shared_ptr<MemTable> twoRowTable()
{
    auto t = std::make_shared<MemTable>();
    t->addField("STOKNO", FieldType::Integer);
    t->addField("STOKADI", FieldType::String);
    t->appendRow({1, "Fren balatası"});
    t->appendRow({2, "Yağ filtresi"});
    t->open();
    return t;
}

// A well-formed answer of the kind the catalogue names for the method.
Answer defaultAnswer(const MethodInfo &m)
{
    // Each kind gets a fixed value that everyOperationFitsTheCatalogue checks: Int32 answers 7,
    // String "metin", Bool true, Reader and Packet the two-row table.
    switch (m.result) {
    case ResultKind::None: return Answer::reply(WireValue::null());
    case ResultKind::String: return Answer::reply(WireValue::string("metin"));
    case ResultKind::Int32: return Answer::reply(WireValue::int32(7));
    case ResultKind::Bool: return Answer::reply(WireValue::boolean(true));
    case ResultKind::Reader: return Answer::reply(WireValue::reader(twoRowTable()));
    case ResultKind::Packet: return Answer::reply(WireValue::packet(twoRowTable()));
    // Three bytes announced as 3: the announced size matches what is sent, and the final size
    // check expects it.
    case ResultKind::Stream: return Answer::stream("abc", 3);
    // Object leaves the switch and is answered by the map built below.
    case ResultKind::Object: break;
    }
    // The object names the catalogue's result type, so the client accepts it as the class it
    // expects.
    QCborMap object;
    object.insert(QStringLiteral("type"), m.resultType);
    object.insert(QStringLiteral("id"), 1);
    object.insert(QStringLiteral("fields"), QCborMap());
    return Answer::reply(WireValue::obj(object));
}

// Members are destroyed in reverse order, so connection goes before server.
class Fixture {
public:
    Fixture()
    {
        // configure comes before Open so that the connection is set up from the fake server before
        // it opens.
        server.configure(connection);
        connection.Open();
    }
    FakeServer server;
    ServiceConnection connection;
};

} // namespace

class TestServiceClient : public QObject {
    Q_OBJECT

private slots:
    // Scripts one answer per catalogue method and calls every typed operation once. It then checks
    // the server saw exactly one request per method, in catalogue order, each with parameters
    // argumentMismatch accepts.
    void everyOperationFitsTheCatalogue()
    {
        Fixture f;
        // One answer per method: each method is expected to be called once here.
        for (const MethodInfo &m : allMethods())
            f.server.script(m.name, {defaultAnswer(m)});
        TServerMethods1Client client(f.connection);
        // Object-taking operations consume their unique_ptr argument, so each call gets a new
        // record.
        auto u = [] { return std::make_unique<TSonucBilgisi>(); };
        // Every stream operation writes its announced size here. All stream answers announce 3, so
        // 3 is left for the final check.
        qint64 size = 0;
        // Must stay in allMethods() order: failures are named by index, and requests are matched
        // to methods by index.
        const QList<std::function<void()>> calls = {
            [&] { QVERIFY(client.AcilisEkranlarVer2()); },
            [&] { QVERIFY(client.AcilisREklamVer(1)); },
            [&] { QCOMPARE(client.AcilisReklamAdet(), 7); },
            [&] { client.BakiyeDegistir(u(), 1, 2, 3, 1.5, 2.5, "b"); },
            [&] { client.BakiyeDuzenle(u(), 1, 2, 3, 1.5, 2.5, "b"); },
            [&] { client.BakiyeFiyatDegistir(u(), 1, 2, 3, 1.5, 2.5, "b", 9.9, 0.1); },
            [&] { QCOMPARE(client.BakiyelerVer2(1)->recordCount(), 2); },
            [&] { client.BalonGetir(u()); },
            [&] { QVERIFY(client.BannerResimVer(size)); },
            [&] { client.BannerResimVer2(size); },
            [&] { client.BannerResimVer3(size); },
            [&] { QVERIFY(client.BuyukGetir("ID")); },
            [&] { client.CariAra(u(), "ara"); },
            [&] { QCOMPARE(client.CariDurumVer(1), QStringLiteral("metin")); },
            [&] { client.CariEkstreVer(1); },
            [&] { client.CariSepetVer(u(), 2); },
            [&] { client.CariVadeGunGecmismiBul(1); },
            [&] { client.DepartmanlariVer(); },
            [&] { client.FaturaAltGetir(1); },
            [&] { client.FaturaGetir(1, 2); },
            [&] { QCOMPARE(client.KampanyaliVer2Resimli(1, 2)->recordCount(), 2); },
            [&] { client.KargoVer(); },
            [&] { client.KargolarVer(1); },
            [&] { client.KayanYaziGetir(); },
            [&] { client.MailGonserCari("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"); },
            [&] { client.MailGonserCariNormal("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17"); },
            [&] { QVERIFY(client.MobilCariBilgisiGetir(1, "id")); },
            [&] { client.OncekiSiparisler(1); },
            [&] { client.RaporAlinanSiparisler(u(), 1.0, 2.0); },
            [&] { client.RaporEnCokSatilanStoklar(u(), 1.0, 2.0); },
            [&] { client.RaporGetir(1, 2, 3, 4, "satici", 1.0, 2.0, size); },
            [&] { client.ResimVer5(1, size); },
            [&] { client.SAnalPosPdfVer(1, size); },
            [&] { client.SanalposSiranoVer(1); },
            [&] { client.SepetEkle2(u(), 1, 2, "b", "ad", 1, 18, 10, 0, 5, 0, 0, 0, 0); },
            [&] { client.SepetGuncelle2(u(), 1, 2, "b", "ad", 1, 18, 10, 0, 5, 9, 0, 0, 0); },
            [&] { client.SepetHepsiniSil(u()); },
            [&] { client.SepetSatirSil(u(), 1, "neden"); },
            [&] { client.SepetSayisi(u()); },
            [&] { client.SepetSecimGuncelle(1, 1); },
            [&] { client.SepetVer2(1); },
            [&] { client.SiparisAyrintisi2(1, 2); },
            [&] { QVERIFY(client.SiparisAytintisiDip(1, 2)); },
            [&] { QCOMPARE(client.SiparisKaydet(u(), 1, 2, 3, "not", 4, 5), true); },
            [&] { client.StokAraGetir("kod", u()); },
            [&] { client.Tahsilat(1); },
            [&] { client.TeslimVer(); },
            [&] { client.TumSiparislerVer(1, 2); },
            [&] { QVERIFY(client.TusSonuclariVer(u())); },
            [&] { client.YenilerVer2Resimli(1); },
        };
        // A catalogue method without a call here makes the counts differ and fails the test.
        QCOMPARE(calls.size(), allMethods().size());
        for (qsizetype i = 0; i < calls.size(); ++i) {
            // Catching per call names the method at the same index in the failure message.
            try {
                calls[i]();
            } catch (const std::exception &e) {
                QFAIL(qPrintable(allMethods().at(i).name + ": " + QString::fromUtf8(e.what())));
            }
        }

        // Each operation reached its own method with parameters the
        // catalogue accepts, in alphabetical catalogue order.
        const QList<FakeServer::Request> seen = f.server.requests();
        // One request per call shows no operation sent twice or not at all.
        QCOMPARE(seen.size(), allMethods().size());
        for (qsizetype i = 0; i < seen.size(); ++i) {
            const MethodInfo &m = allMethods().at(i);
            QCOMPARE(seen[i].method, m.name);
            // argumentMismatch gives an empty string when the parameters fit; comparing with
            // QString() prints its message on failure.
            QCOMPARE(argumentMismatch(m, seen[i].params), QString());
        }
        QCOMPARE(size, 3);
    }

    // preparedCommandCount counts methods, not calls: two CariDurumVer calls leave it at 1, and
    // KayanYaziGetir raises it to 2.
    void commandPreparedOncePerMethod()
    {
        Fixture f;
        // The scripted answers are served in order, so "b" on the second call shows that call
        // reached the server.
        f.server.script("CariDurumVer", {Answer::reply(WireValue::string("a")),
                                         Answer::reply(WireValue::string("b"))});
        f.server.script("KayanYaziGetir", {Answer::reply(WireValue::string("kayan"))});
        TServerMethods1Client client(f.connection);
        // Construction prepares nothing; the first call of a method prepares its command.
        QCOMPARE(client.preparedCommandCount(), 0);
        QCOMPARE(client.CariDurumVer(1), QStringLiteral("a"));
        QCOMPARE(client.CariDurumVer(2), QStringLiteral("b"));
        QCOMPARE(client.preparedCommandCount(), 1);
        client.KayanYaziGetir();
        QCOMPARE(client.preparedCommandCount(), 2);

        const QList<FakeServer::Request> seen = f.server.requestsFor("CariDurumVer");
        QCOMPARE(seen.size(), 2);
        for (const auto &r : seen) {
            // Both calls carry the same command type and text, so the reused command is unchanged
            // between calls.
            QCOMPARE(r.commandType, QStringLiteral("DataSnap.ServerMethod"));
            QCOMPARE(r.commandText, QStringLiteral("TServerMethods1.CariDurumVer"));
        }
        // The reused command still sends the second call's argument, 2.
        QCOMPARE(seen[1].params[0].scalar.toInt(), 2);
    }

    // A heap copy made with Kopyala is moved into SepetSayisi. The pointer must be empty
    // afterwards and the caller's record unchanged, and the server must receive the whole record
    // as marshalled.
    void userRecordCopyIsConsumed()
    {
        Fixture f;
        f.server.script("SepetSayisi", {Answer::reply(WireValue::int32(4))});
        TServerMethods1Client client(f.connection);
        TSonucBilgisi own = sampleUser();
        // Taken before the call, so any change to own during the call would show in the later
        // comparison.
        const QCborMap before = Marshal(own);

        auto copy = std::make_unique<TSonucBilgisi>();
        copy->Kopyala(own);
        QCOMPARE(client.SepetSayisi(std::move(copy)), 4);
        QVERIFY(!copy);                       // released by the client
        QCOMPARE(Marshal(own), before);       // the caller's record is untouched

        const QList<FakeServer::Request> seen = f.server.requestsFor("SepetSayisi");
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].params[0].kind, WireValue::Kind::Object);
        QCOMPARE(seen[0].params[0].object, before);
        // Unmarshalling what the server got rebuilds the record, so the wire form holds every
        // member checked here.
        const TSonucBilgisi received = Unmarshal<TSonucBilgisi>(seen[0].params[0].object);
        QCOMPARE(received.CariAdi, own.CariAdi);
        QCOMPARE(received.CARINO, 3301);
        QCOMPARE(received.SIFRE, QStringLiteral("gizli"));   // the whole record travels
    }

    // A null unique_ptr goes out as a null parameter in the object's place instead of being
    // refused.
    void missingObjectArgumentIsNull()
    {
        Fixture f;
        f.server.script("SepetHepsiniSil", {Answer::reply(WireValue::int32(0))});
        TServerMethods1Client client(f.connection);
        client.SepetHepsiniSil(nullptr);
        QVERIFY(f.server.requests().at(0).params.at(0).isNull());
    }

    // An object reply is rebuilt into a TSonucBilgisi and returned as a pointer; a null reply
    // gives nullptr.
    void objectResults()
    {
        Fixture f;
        TSonucBilgisi server = sampleUser();
        f.server.script("BuyukGetir", {Answer::reply(WireValue::obj(Marshal(server))),
                                       Answer::reply(WireValue::null())});
        TServerMethods1Client client(f.connection);
        TSonucBilgisi *got = client.BuyukGetir("DISK-42");
        QVERIFY(got);
        QCOMPARE(got->ADI, QStringLiteral("Ayşe"));
        QCOMPARE(got->MusteriTipi, 2);
        QCOMPARE(got->Varmi, true);
        QCOMPARE(client.BuyukGetir("DISK-42"), nullptr);
    }

    // Each row pairs a method with a reply of the wrong shape and a piece of the expected error
    // text.
    void badReplies_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<WireValue>("result");
        QTest::addColumn<QString>("messagePart");
        // A marshalled TTusSonuclari names another class where BuyukGetir expects a TSonucBilgisi.
        QCborMap wrongClass = Marshal(TTusSonuclari());
        QCborMap wrongMember = Marshal(TSonucBilgisi());
        // value() returns a copy, so the edited fields map is written back below; editing it alone
        // would leave wrongMember unchanged.
        QCborMap fields = wrongMember.value(QStringLiteral("fields")).toMap();
        // Text under FSirano, where the record's Sirano member needs a number; the error must name
        // Sirano.
        fields.insert(QStringLiteral("FSirano"), QStringLiteral("on yedi"));
        wrongMember.insert(QStringLiteral("fields"), fields);
        QTest::newRow("object of another class") << "BuyukGetir" << WireValue::obj(wrongClass) << "TTusSonuclari";
        QTest::newRow("member of the wrong type") << "BuyukGetir" << WireValue::obj(wrongMember) << "Sirano";
        QTest::newRow("string for an integer") << "AcilisReklamAdet" << WireValue::string("3") << "int32";
        QTest::newRow("reader for a packet") << "SepetVer2" << WireValue::reader(twoRowTable()) << "packet";
    }
    // Dispatches on method because each operation has its own signature. Any std::exception passes
    // if its text contains messagePart.
    void badReplies()
    {
        QFETCH(QString, method);
        QFETCH(WireValue, result);
        QFETCH(QString, messagePart);
        Fixture f;
        f.server.script(method, {Answer::reply(result)});
        TServerMethods1Client client(f.connection);
        try {
            if (method == "BuyukGetir")
                client.BuyukGetir("x");
            else if (method == "AcilisReklamAdet")
                client.AcilisReklamAdet();
            else
                client.SepetVer2(1);
            // Reached only when the call returned without raising, which fails the row.
            QFAIL("no error raised");
        } catch (const std::exception &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(messagePart), e.what());
        }
    }

    // A packet result is a shared_ptr the caller keeps after the client is destroyed. A reader
    // result is used only inside the client's scope, copied out with copyFromReader.
    void packetOutlivesTheClientReaderDoesNot()
    {
        Fixture f;
        f.server.script("SepetVer2", {Answer::reply(WireValue::packet(twoRowTable()))});
        f.server.script("KargoVer", {Answer::reply(WireValue::reader(twoRowTable()))});
        std::shared_ptr<MemTable> packet;
        MemTable copy;
        {
            TServerMethods1Client client(f.connection);
            packet = client.SepetVer2(5);
            // The reader is read while client still exists; only the copy is used after the block.
            copy.copyFromReader(*client.KargoVer());
        }
        QCOMPARE(packet->recordCount(), 2);
        QCOMPARE(packet->value(1, "STOKADI").toString(), QStringLiteral("Yağ filtresi"));
        QCOMPARE(copy.recordCount(), 2);
        QCOMPARE(copy.fields().at(0).name, QStringLiteral("STOKNO"));
    }

    // boy receives the announced size, and ReadAnnouncedStream returns the bytes only when the
    // stream holds exactly that many.
    void streamResultWithItsSize()
    {
        Fixture f;
        const QByteArray picture(3000, 'j');
        f.server.script("ResimVer5", {Answer::stream(picture, picture.size()),
                                      Answer::stream(picture, picture.size() + 1)});
        TServerMethods1Client client(f.connection);
        // Starting at -1 shows the call wrote the size.
        qint64 boy = -1;
        QIODevice *stream = client.ResimVer5(77, boy);
        QCOMPARE(boy, 3000);
        QCOMPARE(ReadAnnouncedStream(stream, boy), std::optional<QByteArray>(picture));
        // Announced one byte more than sent: dropped.
        stream = client.ResimVer5(77, boy);
        QCOMPARE(boy, 3001);
        QVERIFY(!ReadAnnouncedStream(stream, boy));
    }

    // A server error becomes ServiceError with the server's text unchanged. A connection closed
    // mid-call becomes ConnectionError and leaves the connection disconnected.
    void errorsReachTheCaller()
    {
        Fixture f;
        f.server.script("SiparisKaydet", {Answer::serverError("Sepetiniz boş")});
        f.server.script("TeslimVer", {Answer::closeMidCall()});
        TServerMethods1Client client(f.connection);
        try {
            client.SiparisKaydet(std::make_unique<TSonucBilgisi>(), 1, 2, 3, "", 4, 5);
            QFAIL("no error raised");
        } catch (const ServiceError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Sepetiniz boş"));
        }
        QVERIFY_THROWS_EXCEPTION(ConnectionError, client.TeslimVer());
        QVERIFY(!f.connection.Connected());
    }

    // An empty error means Call must succeed. Otherwise Call must raise std::invalid_argument with
    // that text before sending; a null in the object's place is accepted.
    void genericCall_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QList<WireValue>>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("fits") << "FaturaGetir" << QList<WireValue>{WireValue::int32(1), WireValue::int32(2)} << "";
        QTest::newRow("unknown method") << "Yok" << QList<WireValue>{} << "Unknown remote method \"Yok\"";
        QTest::newRow("too few") << "FaturaGetir" << QList<WireValue>{WireValue::int32(1)} << "takes 2 parameters, 1 given";
        QTest::newRow("wrong kind") << "FaturaGetir" << QList<WireValue>{WireValue::int32(1), WireValue::string("2")}
                                    << "\"idnosu\" must be int32, not string";
        QTest::newRow("object of another class") << "SepetSayisi" << QList<WireValue>{WireValue::obj(Marshal(TTusSonuclari()))}
                                                 << "must be an object of baglantiu.TSonucBilgisi";
        QTest::newRow("null user") << "SepetSayisi" << QList<WireValue>{WireValue::null()} << "";
    }
    void genericCall()
    {
        QFETCH(QString, method);
        QFETCH(QList<WireValue>, args);
        QFETCH(QString, error);
        Fixture f;
        f.server.script("FaturaGetir", {Answer::reply(WireValue::reader(twoRowTable()))});
        f.server.script("SepetSayisi", {Answer::reply(WireValue::int32(3))});
        TServerMethods1Client client(f.connection);
        if (error.isEmpty()) {
            // outs starts with a stale entry; ending up empty shows Call replaces its contents, as
            // FaturaGetir has no out parameters.
            QList<WireValue> outs{WireValue::int32(99)};
            const WireValue result = client.Call(method, args, &outs);
            QVERIFY(!result.isNull());
            QVERIFY(outs.isEmpty());
            QCOMPARE(f.server.requests().size(), 1);
            return;
        }
        try {
            client.Call(method, args);
            QFAIL("no error raised");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(error), e.what());
        }
        // Arguments are checked against the catalogue before sending, so a refused call leaves the
        // server's log empty.
        QVERIFY(f.server.requests().isEmpty());   // nothing was sent
    }

    // For a stream method, Call returns the bytes as the result and the announced size as a single
    // Int64 out parameter: 3 for "xyz".
    void genericCallGivesOutParameters()
    {
        Fixture f;
        f.server.script("BannerResimVer", {Answer::stream("xyz", 3)});
        TServerMethods1Client client(f.connection);
        QList<WireValue> outs;
        const WireValue result = client.Call("BannerResimVer", {}, &outs);
        QCOMPARE(result.kind, WireValue::Kind::Stream);
        QCOMPARE(result.bytes, QByteArray("xyz"));
        QCOMPARE(outs.size(), 1);
        QCOMPARE(outs[0].kind, WireValue::Kind::Int64);
        QCOMPARE(outs[0].scalar.toLongLong(), 3);
    }
};

QTEST_MAIN(TestServiceClient)
#include "test_service_client.moc"
