/*
 * Checks how the service record types are marshalled to CBOR. Each record becomes a map with a
 * "type" string, an integer "id" and a "fields" map whose keys are the member names with an F
 * prefix. The tests pin the field order and default values, round-trip records through Marshal and
 * Unmarshal, and exercise Kopyala and nested lists. They also check that Unmarshal throws
 * MarshalError on mismatched input and how DecodeHexPicture handles odd or invalid hex.
 */
#include "service/transferrecords.h"

#include <QCborArray>
#include <QTest>

using namespace ravel;

namespace {
// Returns the keys of the "fields" submap in the map's own order, so comparing the result with a
// QStringList checks order as well as names; a missing or non-map "fields" value gives an empty
// list.
QStringList memberNames(const QCborMap &json)
{
    QStringList names;
    const QCborMap fields = json.value(QStringLiteral("fields")).toMap();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        names << it.key().toString();
    return names;
}
} // namespace

class RecordsTest : public QObject {
    Q_OBJECT
private slots:
    void newUserRecordMarshalsDefaultsInDeclaredOrder()
    {
        const QCborMap json = Marshal(TSonucBilgisi());
        QCOMPARE(json.value(QStringLiteral("type")).toString(), QString("baglantiu.TSonucBilgisi"));
        QCOMPARE(json.value(QStringLiteral("id")).toInteger(), 1);
        // The expected list is neither alphabetical nor grouped by type, so any reordering of
        // members in the wire format fails here.
        QCOMPARE(memberNames(json),
                 QStringList({"FBILGISAYARID", "FSaticiMail", "FSirano", "FCariAdi", "FSIFRE",
                              "FSaticiNo", "FCARINO", "FAKTIF", "FKullanicimail", "FADI",
                              "FSaticiTelefon", "Fcarikod", "FVarmi", "FSaticiAdi",
                              "FBilgiSayarAdi", "FDisip", "FIcip", "FBilgisayarKullanici",
                              "FMusteriTipi", "FVersion"}));
        const QCborMap f = json.value(QStringLiteral("fields")).toMap();
        // MusteriTipi and Version default to 1 rather than zero, unlike the other numeric members.
        QCOMPARE(f.value(QStringLiteral("FMusteriTipi")).toInteger(), 1);
        QCOMPARE(f.value(QStringLiteral("FVersion")).toInteger(), 1);
        // Comparing with QCborValue(false) requires a CBOR boolean; an integer 0 would not match.
        QCOMPARE(f.value(QStringLiteral("FVarmi")), QCborValue(false));
        QCOMPARE(f.value(QStringLiteral("FCARINO")).toInteger(), 0);
        // toInteger() also yields 0 for a missing or non-integer value, so the kind is checked
        // separately.
        QVERIFY(f.value(QStringLiteral("FCARINO")).isInteger());
        QCOMPARE(f.value(QStringLiteral("FADI")).toString(), QString());
        // toString() also yields an empty string for a non-string value, so the CBOR kind is
        // checked as well.
        QVERIFY(f.value(QStringLiteral("FADI")).isString());
    }

    void userRecordRoundTripAndCopy()
    {
        TSonucBilgisi a;
        a.BILGISAYARID = "ABC123";
        // Non-ASCII letters such as İ check that strings survive the round trip as Unicode.
        a.ADI = "DEMİR";
        a.SIFRE = "GİZLİ";
        a.CARINO = 42;
        a.AKTIF = 1;
        a.Varmi = true;
        a.MusteriTipi = 2;
        a.Version = 11;
        a.Icip = "10.0.0.5";
        const TSonucBilgisi b = Unmarshal<TSonucBilgisi>(Marshal(a));
        // Comparing the two marshalled maps checks every member at once without needing operator==
        // on the record.
        QCOMPARE(Marshal(b), Marshal(a));

        // Copying from a record whose workstation fields are empty empties them.
        TSonucBilgisi target = a;
        TSonucBilgisi source;
        source.ADI = "X";
        // The source only sets ADI, so every other member it copies comes from its defaults.
        target.Kopyala(source);
        QCOMPARE(target.Icip, QString());
        QCOMPARE(target.BILGISAYARID, QString());
        QCOMPARE(target.CARINO, 0);
        // The target had 2 before; it now holds the source's default of 1, so Kopyala copies this
        // member too.
        QCOMPARE(target.MusteriTipi, 1);
    }

    void otherRecordsKeepTheirFieldOrder_data()
    {
        QTest::addColumn<QCborMap>("json");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("footer") << Marshal(TSiparisDipAyrinti()) << "baglantiu.TSiparisDipAyrinti"
                                << QStringList{"FSizinMesaj", "FDurumu", "FVeren", "FKargo", "FBizimMesaj",
                                               "FTeslimCinsi", "FKargoCinsi", "FSaticiNotu"};
        QTest::newRow("counters") << Marshal(TTusSonuclari()) << "baglantiu.TTusSonuclari"
                                  << QStringList{"FAlindi", "FOnaylandi", "FParcaliHazirlandi",
                                                 "FSevkEdildi", "FHazirlandi", "FGoruldu"};
        // The type string carries the declaring unit's prefix, which differs between record
        // families ("mobilstokunit." here, "baglantiu." above).
        QTest::newRow("advert") << Marshal(TAcilisEkran()) << "mobilstokunit.TAcilisEkran"
                                << QStringList{"FSiraNo", "FResim", "FBaslik", "FArama"};
        QTest::newRow("account") << Marshal(TMobilCariBilgisi()) << "mobilstokunit.TMobilCariBilgisi"
                                 << QStringList{"FBILGISAYARID", "FSEHIR", "FFAX1", "FSATICIMAIL",
                                                "FSATICIADI", "FCARIADI", "FEMAIL", "FVERGIDAIRESI",
                                                "FYETKILI", "FAltGrup", "FTEL2", "FSIFRE", "FGSM",
                                                "FTEL1", "FADRES2", "FTLBORC", "FTLALACAK", "FADRES1",
                                                "FULKE", "FAnaGrup", "FCARINO", "FTLBAKIYE", "FVERGINO",
                                                "FMAIL", "FOzelKod", "FKULLANICIADI", "FSATICITELEFON",
                                                "FCARIKOD", "FFAX2", "FILCE"};
    }
    void otherRecordsKeepTheirFieldOrder()
    {
        QFETCH(QCborMap, json);
        QFETCH(QString, type);
        QFETCH(QStringList, names);
        QCOMPARE(json.value(QStringLiteral("type")).toString(), type);
        // Uses the same helper as the first test, so order as well as names is compared.
        QCOMPARE(memberNames(json), names);
    }

    void advertisementListNestsObjects()
    {
        TAcilisEkranlariki list;
        for (int i = 1; i <= 2; ++i) {
            TAcilisEkran e;
            e.SiraNo = i;
            // The picture travels as a hex string inside the nested record.
            e.Resim = "FFD8";
            e.Arama = i == 1 ? "#KAMPANYA#" : "#YENİ#";
            list.Ekranlar.append(e);
        }
        const QCborMap json = Marshal(list);
        const QCborArray items = json.value(QStringLiteral("fields")).toMap()
                                     .value(QStringLiteral("FEkranlar")).toArray();
        QCOMPARE(items.size(), 2);
        // Expects ids to run on across nested objects rather than restart per object: with the
        // outer list at 1, the second entry gets 3.
        QCOMPARE(items[1].toMap().value(QStringLiteral("id")).toInteger(), 3);
        const TAcilisEkranlariki back = Unmarshal<TAcilisEkranlariki>(json);
        QCOMPARE(back.Ekranlar.size(), 2);
        // The second entry's non-ASCII search text survives the nested round trip.
        QCOMPARE(back.Ekranlar[1].Arama, QString("#YENİ#"));

        TAcilisEkranlariki empty;
        // An empty list must round-trip to an empty list rather than fail.
        QVERIFY(Unmarshal<TAcilisEkranlariki>(Marshal(empty)).Ekranlar.isEmpty());
    }

    void unmarshalRejectsWrongTypes_data()
    {
        QTest::addColumn<QCborMap>("json");
        QCborMap wrongClass = Marshal(TSonucBilgisi());
        // Only the type string is changed; the fields still fit TSonucBilgisi, so the throw must
        // come from the type check.
        wrongClass.insert(QStringLiteral("type"), QStringLiteral("baglantiu.TTusSonuclari"));
        QTest::newRow("other class") << wrongClass;
        QCborMap wrongMember = Marshal(TSonucBilgisi());
        QCborMap f = wrongMember.value(QStringLiteral("fields")).toMap();
        // The text "12" must not be coerced to an integer.
        f.insert(QStringLiteral("FCARINO"), QStringLiteral("12"));
        wrongMember.insert(QStringLiteral("fields"), f);
        QTest::newRow("string for integer") << wrongMember;
        QCborMap tooBig = Marshal(TSonucBilgisi());
        f = tooBig.value(QStringLiteral("fields")).toMap();
        // 2^40 = 1099511627776 exceeds any 32-bit integer, so expecting a throw shows values are
        // range-checked rather than truncated.
        f.insert(QStringLiteral("FAKTIF"), qint64(1) << 40);
        tooBig.insert(QStringLiteral("fields"), f);
        QTest::newRow("integer out of range") << tooBig;
    }
    void unmarshalRejectsWrongTypes()
    {
        QFETCH(QCborMap, json);
        // Each row must make Unmarshal throw MarshalError (or a type derived from it); returning
        // normally or throwing any other type fails the row.
        QVERIFY_THROWS_EXCEPTION(MarshalError, Unmarshal<TSonucBilgisi>(json));
    }

    void hexPicture_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QByteArray>("bytes");
        // Empty input gives an empty byte array, not an error.
        QTest::newRow("empty") << "" << QByteArray();
        // Lowercase digits are accepted alongside uppercase.
        QTest::newRow("pairs") << "FFD8ff00" << QByteArray::fromHex("FFD8FF00");
        // A trailing lone digit becomes its own byte: "FFD8A" gives FF, D8, then 0A.
        QTest::newRow("odd length") << "FFD8A" << QByteArray("\xFF\xD8\x0A", 3);
        // A single digit likewise becomes one byte, 07.
        QTest::newRow("single digit") << "7" << QByteArray("\x07", 1);
        // One invalid pair discards the whole result; the valid leading FF is not returned on its
        // own.
        QTest::newRow("not hex") << "FFZZ" << QByteArray();
    }
    void hexPicture()
    {
        QFETCH(QString, hex);
        QFETCH(QByteArray, bytes);
        QCOMPARE(DecodeHexPicture(hex), bytes);
    }
};

QTEST_GUILESS_MAIN(RecordsTest)
#include "test_service_records.moc"
