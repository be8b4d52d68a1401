/*
 * Tests the message codec. Calls, replies and hellos are encoded and decoded back, and tables are
 * checked with every column type, nulls, repeated values and the truncated flag. The decoder's
 * limits against hostile input are also tested. Hand-written CBOR is built with CborWriter through
 * helpers that return Writes callbacks: callBody and replyWith wrap a callback's output in a call
 * or reply envelope, while emptyRows, nestedObject and objectWithKeys write payloads sized by
 * their argument. Damaged or oversized bodies must raise ProtocolError, often with an exact
 * "malformed message: " text, and the last test checks the frame splitter's size cap.
 */
#include "handwrittenframes.h"
#include "service/cborreader.h"
#include "service/cborwriter.h"
#include "service/frame.h"
#include "service/transferrecords.h"
#include "service/wiremessages.h"

#include <QCborArray>
#include <QCborMap>
#include <QDate>
#include <QTest>

using namespace ravel;
using ravel::test::tagged;

namespace {

using Writes = std::function<void(CborWriter &)>;

// A call to StokAraGetir whose parameter array `params` writes by hand.
QByteArray callBody(const Writes &params)
{
    // The callback writes the whole parameter array after the head, including its own array
    // header, so a test can announce a count that differs from what it actually writes.
    QByteArray out = test::callHead(QStringLiteral("TServerMethods1.StokAraGetir"));
    CborWriter w(out);
    params(w);
    return out;
}

QByteArray callWith(const Writes &value)
{
    // Announces exactly one parameter and lets value write it, so any fault in the body lies in
    // that single value.
    return callBody([&](CborWriter &w) { w.array(1); value(w); });
}

// Writes a successful reply: after the message opening come ok set to true, an empty out list, and
// then whatever result writes.
QByteArray replyWith(const Writes &result)
{
    QByteArray out;
    CborWriter w(out);
    test::openMessage(w, QLatin1StringView("reply"));
    w.text(QLatin1StringView("ok"));
    w.boolean(true);
    w.text(QLatin1StringView("out"));
    w.array(0);
    w.text(QLatin1StringView("result"));
    result(w);
    return out;
}

// Bytes that replace some rows of a table, by row.
using RowBytes = QMap<int, QByteArray>;

// A table of no columns and `rows` empty rows: one byte a row.
Writes emptyRows(quint64 rows)
{
    // A packet of two parts: an empty column list, then a row array announcing rows entries. Each
    // entry is one raw byte, so a huge row count costs only that many bytes of body.
    return [rows](CborWriter &w) {
        tagged(w, "p");
        w.array(2);
        w.array(0);
        w.array(rows);
        w.raw(QByteArray(qsizetype(rows), '\x80'));
    };
}

// An object whose fields hold arrays nested `depth` deep.
Writes nestedObject(int depth)
{
    // The fields member is depth one-element arrays around a null, so depth counts the array
    // levels below the object. At kMaxValueDepth - 1 it still decodes; at 20 it is refused.
    return [depth](CborWriter &w) {
        tagged(w, "o");
        w.map(2);
        w.text(QLatin1StringView("type"));
        w.text(QLatin1StringView(TSonucBilgisi::kTypeName));
        w.text(QLatin1StringView("fields"));
        for (int i = 0; i < depth; ++i)
            w.array(1);
        w.null();
    };
}

// The announced map size is the number of keys, and every key maps to the integer 0. Repeated keys
// are written as given, which the "key given twice" row relies on.
Writes objectWithKeys(const QStringList &keys)
{
    return [keys](CborWriter &w) {
        tagged(w, "o");
        w.map(quint64(keys.size()));
        for (const QString &k : keys) {
            w.text(k);
            w.integer(0);
        }
    };
}

// Produces F0, F1, … so no key repeats and only the count can trip a limit.
QStringList distinctKeys(int count)
{
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys.append(QStringLiteral("F%1").arg(i));
    return keys;
}

} // namespace

class CodecTest : public QObject {
    Q_OBJECT
private slots:
    // One parameter of each kind, including text outside ASCII, a 64-bit value above 32 bits and a
    // stream of non-text bytes.
    void callRoundTripKeepsEveryValueKind()
    {
        CallRequest c;
        c.commandText = "TServerMethods1.SepetEkle2";
        c.params = {WireValue::obj(Marshal(TSonucBilgisi())), WireValue::int32(-7),
                    WireValue::string("ŞĞÜİ öçı"), WireValue::real(1234.567),
                    WireValue::int64(qint64(1) << 40), WireValue::boolean(true), WireValue::null(),
                    WireValue::stream(QByteArray("\x00\x01\xFF", 3))};
        // c leaves commandType unset, yet the decoded call carries the fixed command type. Scalars
        // are compared for every parameter; the object and the stream bytes are held in other
        // members and are checked separately below.
        const CallRequest d = decodeCall(encodeCall(c));
        QCOMPARE(d.commandType, QString("DataSnap.ServerMethod"));
        QCOMPARE(d.commandText, c.commandText);
        QCOMPARE(d.params.size(), c.params.size());
        for (int i = 0; i < c.params.size(); ++i) {
            QCOMPARE(d.params[i].kind, c.params[i].kind);
            QCOMPARE(d.params[i].scalar, c.params[i].scalar);
        }
        QCOMPARE(d.params[0].object, c.params[0].object);
        QCOMPARE(d.params[7].bytes, c.params[7].bytes);
        QCOMPARE(peekMessageKind(encodeCall(c)), MessageKind::Call);
    }

    // Row 0 holds a value of every column type and row 1 is null in every column. Each column's
    // name, type and row 0 value must survive, and row 1 must stay null rather than turn into
    // defaults.
    void tableRoundTripKeepsTypesAndNulls()
    {
        auto t = std::make_shared<MemTable>();
        t->addField("STOK_STOKNO", FieldType::Integer);
        t->addField("ADI", FieldType::String);
        t->addField("FIYAT", FieldType::Float);
        t->addField("TUTAR", FieldType::Currency);
        t->addField("TARIH", FieldType::Date);
        t->addField("ZAMAN", FieldType::DateTime);
        t->addField("SEC", FieldType::Boolean);
        t->addField("RESIM", FieldType::Blob);
        t->appendRow({1, "Yağ Filtresi", 12.5, 100.0, QDate(2026, 12, 11),
                      QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)), true, QByteArray("jpg")});
        t->appendRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                      QVariant(), QVariant()});
        Reply r;
        r.out = {WireValue::int64(5)};
        r.result = WireValue::packet(t);
        const Reply d = decodeReply(encodeReply(r));
        QVERIFY(d.ok);
        QCOMPARE(d.out[0].scalar.toLongLong(), 5);
        QCOMPARE(d.result.kind, WireValue::Kind::Packet);
        const MemTable &u = *d.result.table;
        QCOMPARE(u.fieldCount(), 8);
        for (int c = 0; c < 8; ++c) {
            QCOMPARE(u.fields()[c].name, t->fields()[c].name);
            QCOMPARE(u.fields()[c].type, t->fields()[c].type);
            QCOMPARE(u.value(0, c), t->value(0, c));
            QVERIFY(u.value(1, c).isNull());
        }
        // QVariant equality could also hold between an int and a wider integer, so the type id
        // shows the integer column decodes as Int.
        QCOMPARE(u.value(0, 0).typeId(), QMetaType::Int);
    }

    // A table with its columns and no row (an empty basket) comes back
    // as such, whatever its column types.
    void emptyTableRoundTrip()
    {
        using F = FieldType;
        // One column per type, named by its upper-cased type name, with no rows: column types must
        // survive even when no value carries them.
        auto t = std::make_shared<MemTable>();
        for (const FieldType type : {F::Integer, F::String, F::Float, F::Int64, F::Boolean, F::Date, F::DateTime, F::Blob})
            t->addField(fieldTypeName(type).toUpper(), type);
        Reply r;
        r.result = WireValue::packet(t);
        const Reply d = decodeReply(encodeReply(r));
        QVERIFY(d.ok);
        QCOMPARE(d.result.table->recordCount(), 0);
        QCOMPARE(d.result.table->fieldCount(), 8);
    }

    // Empty containers nested at the end of their parents are where Qt's
    // own reader loses its place; objects carry them (an empty list).
    void emptyNestedContainersAndSkipping()
    {
        Reply r;
        r.out = {};
        // A default TAcilisEkranlariki marshals its empty Ekranlar list, which puts an empty
        // container at the end of its parent.
        r.result = WireValue::obj(Marshal(TAcilisEkranlariki()));
        const QByteArray body = encodeReply(r);
        QCOMPARE(peekMessageKind(body), MessageKind::Reply);
        const Reply d = decodeReply(body);
        QCOMPARE(d.result.kind, WireValue::Kind::Object);
        QVERIFY(Unmarshal<TAcilisEkranlariki>(d.result.object).Ekranlar.isEmpty());

        Reply s;
        s.out = {WireValue::int64(4)};
        // A stream result with one out value. Both the peek and the full decode must get past the
        // stream's bytes.
        s.result = WireValue::stream("abcd");
        QByteArray streamBody = encodeReply(s);
        QCOMPARE(peekMessageKind(streamBody), MessageKind::Reply);
        QCOMPARE(decodeReply(std::move(streamBody)).result.bytes, QByteArray("abcd"));
    }

    // The format is plain CBOR: a generic reader reads what we write, and
    // what a generic writer produces (definite lengths) reads back.
    void interoperatesWithGenericCbor()
    {
        // Reading our output with QCborValue shows the layout. Each wire value is a pair of kind
        // tag and value, so the out value sits at index 1 of its pair. The result pair holds the
        // table at index 1, and the table's rows sit at index 1 of that.
        auto t = std::make_shared<MemTable>();
        t->addField("ADI", FieldType::String);
        t->addField("FIYAT", FieldType::Float);
        t->appendRow({"Çamurluk", -1.5});
        Reply r;
        r.out = {WireValue::int64(-70000)};
        r.result = WireValue::reader(t);
        const QCborMap generic = QCborValue::fromCbor(encodeReply(r)).toMap();
        QCOMPARE(generic.value(QStringLiteral("msg")).toString(), QString("reply"));
        QCOMPARE(generic.value(QStringLiteral("out")).toArray().at(0).toArray().at(1).toInteger(), -70000);
        const QCborArray table = generic.value(QStringLiteral("result")).toArray().at(1).toArray();
        QCOMPARE(table.at(1).toArray().at(0).toArray().at(0).toString(), QString("Çamurluk"));
        QCOMPARE(table.at(1).toArray().at(0).toArray().at(1).toDouble(), -1.5);

        QCborMap call;
        call.insert(QStringLiteral("msg"), QStringLiteral("call"));
        call.insert(QStringLiteral("type"), QStringLiteral("DataSnap.ServerMethod"));
        call.insert(QStringLiteral("command"), QStringLiteral("TServerMethods1.CariAra"));
        // Kind tags as a generic writer might pair them. "d" is given once an integer and once a
        // single-precision float, and both must read back as doubles.
        call.insert(QStringLiteral("params"),
                    QCborArray{QCborArray{QStringLiteral("s"), QStringLiteral("İzmir")},
                               QCborArray{QStringLiteral("d"), 2}, QCborArray{QStringLiteral("d"), 0.5f}});
        const CallRequest d = decodeCall(QCborValue(call).toCbor());
        QCOMPARE(d.commandText, QString("TServerMethods1.CariAra"));
        QCOMPARE(d.params[0].scalar.toString(), QString("İzmir"));
        QCOMPARE(d.params[1].scalar.toDouble(), 2.0);
        QCOMPARE(d.params[2].scalar.toDouble(), 0.5);
    }

    // Repeated texts in a column share their decoded string; a different
    // text after a repeat must still come out as itself.
    void repeatedTextsInAColumn()
    {
        // Repeated, new and empty texts follow each other in both columns, and a null comes last.
        // Comparing every cell catches a shared decoded string standing in for a different text
        // that follows a repeat.
        auto t = std::make_shared<MemTable>();
        t->addField("MARKA", FieldType::String);
        t->addField("BIRIM", FieldType::String);
        const QList<QPair<QString, QString>> rows = {
            {"ARMAMAK", "ADET"}, {"ARMAMAK", "ADET"}, {"ARMAOTO", "ADET"}, {"", "TAKIM"}, {"ARMAMAK", "TAKIM"}};
        for (const auto &r : rows)
            t->appendRow({r.first, r.second});
        t->appendRow({QVariant(), "ADET"});
        Reply r;
        r.result = WireValue::packet(t);
        const Reply d = decodeReply(encodeReply(r));
        for (int i = 0; i < t->recordCount(); ++i)
            for (int c = 0; c < 2; ++c)
                QCOMPARE(d.result.table->value(i, c), t->value(i, c));
        // The null must stay null and not come back as the empty string that row 3 holds.
        QVERIFY(d.result.table->value(5, 0).isNull());
    }

    // A list's rows carry the pictures of their kinds: each distinct picture
    // is held once on either side (in each half of a large table), and one
    // that differs from another only in a byte between those the lookup
    // samples still comes back as itself.
    void repeatedPicturesInAColumn()
    {
        // picture is filled with a varied byte pattern. nearTwin differs from it in one middle
        // byte, at index 4501, and other is picture's last 4000 bytes.
        QByteArray picture(9000, '\0');
        for (qsizetype i = 0; i < picture.size(); ++i)
            picture[i] = char(i * 7 % 251);
        QByteArray nearTwin = picture;
        nearTwin[4501] = char(~nearTwin[4501]);
        const QByteArray other = picture.right(4000);
        const QList<QVariant> kinds{picture, other, QVariant(), QByteArray("\xFF\xD8")};
        // 9001 rows send the table through the two-halves path that the comment above names.
        const int rows = 9001;   // written and read in two halves
        auto t = std::make_shared<MemTable>();
        t->addField("RESIMVER", FieldType::Blob);
        t->addField("STOK_STOKNO", FieldType::Integer);
        // Row i takes kinds[i % 4], except the last row, which takes nearTwin. The near twin
        // therefore appears once, at the very end.
        const auto expected = [&](int i) { return i == rows - 1 ? QVariant(nearTwin) : kinds[i % kinds.size()]; };
        for (int i = 0; i < rows; ++i)
            t->appendRow({expected(i), i});
        // What the rows' pictures take each in its own bytes.
        const qsizetype unshared = rows / 4 * (picture.size() + other.size());
        // Under a twentieth of that, 1,462,500 bytes, the source table must already hold each
        // distinct picture once.
        QVERIFY(t->column(0).memoryBytes() < unshared / 20);
        Reply r;
        r.result = WireValue::packet(t);
        const QByteArray body = encodeReply(r);
        // Sharing is a memory matter only: the encoded body still carries every row's picture
        // bytes.
        QVERIFY(body.size() > unshared);   // the wire carries every row's bytes
        const Reply d = decodeReply(body);
        QCOMPARE(d.result.table->recordCount(), rows);
        for (int i = 0; i < rows; ++i) {
            QCOMPARE(d.result.table->value(i, 0), expected(i));
            QCOMPARE(d.result.table->value(i, 1), QVariant(i));
        }
        // The same bound after decoding shows the decoder shares identical pictures as well.
        QVERIFY(d.result.table->column(0).memoryBytes() < unshared / 20);
    }

    // A cut result says so after its rows; a whole one stays a pair, as
    // older readers expect.
    void truncatedFlagTravelsWithTheTable_data()
    {
        // Three rows go through a single pass; 9001 rows make the flag travel through the
        // two-halves path.
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<int>("rows");
        QTest::newRow("whole") << false << 3;
        QTest::newRow("cut") << true << 3;
        QTest::newRow("cut, in two halves") << true << 9001;
    }
    void truncatedFlagTravelsWithTheTable()
    {
        QFETCH(bool, truncated);
        QFETCH(int, rows);
        auto t = std::make_shared<MemTable>();
        t->addField("STOK_STOKNO", FieldType::Integer);
        for (int i = 0; i < rows; ++i)
            t->appendRow({i});
        t->setTruncated(truncated);
        Reply r;
        r.result = WireValue::reader(t);
        const QByteArray body = encodeReply(r);
        // The table array read by a generic reader has two parts when whole and a third, the
        // properties, when cut.
        const QCborArray generic = QCborValue::fromCbor(body).toMap()
                                       .value(QStringLiteral("result")).toArray().at(1).toArray();
        QCOMPARE(generic.size(), truncated ? 3 : 2);
        const Reply d = decodeReply(body);
        QCOMPARE(d.result.table->truncated(), truncated);
        QCOMPARE(d.result.table->recordCount(), rows);
        QCOMPARE(d.result.table->value(rows - 1, 0).toInt(), rows - 1);
    }

    // Properties: unknown members are skipped; any other third element, or
    // a fourth, is refused.
    void tableProperties_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("fault");   // empty: decodes, truncated
        // A packet of one integer cell, then `properties` and nulls up to `parts`.
        const auto table = [](quint64 parts, const Writes &properties) {
            return replyWith([&](CborWriter &w) {
                tagged(w, "p");
                w.array(parts);
                w.array(1);
                w.array(2);
                w.text(QLatin1StringView("N"));
                w.text(fieldTypeName(FieldType::Integer));
                w.array(1);
                w.array(1);
                w.integer(7);
                properties(w);
                for (quint64 extra = 3; extra < parts; ++extra)
                    w.null();
            });
        };
        // Wraps value as the only member of a properties map, under the key "truncated".
        const auto truncatedAs = [](const Writes &value) {
            return Writes([value](CborWriter &w) {
                w.map(1);
                w.text(QLatin1StringView("truncated"));
                value(w);
            });
        };
        const Writes yes = [](CborWriter &w) { w.boolean(true); };
        // Members before and after "truncated", one with a nested array and map, must be skipped,
        // leaving truncated true.
        QTest::newRow("unknown members around") << table(3, [](CborWriter &w) {
            w.map(3);
            w.text(QLatin1StringView("rowLimit"));
            w.array(2);
            w.integer(1);
            w.map(0);
            w.text(QLatin1StringView("truncated"));
            w.boolean(true);
            w.text(QLatin1StringView("x"));
            w.text(QLatin1StringView("y"));
        }) << "";
        QTest::newRow("not a map") << table(3, yes) << "table properties expected";
        QTest::newRow("truncated not a bool")
            << table(3, truncatedAs([](CborWriter &w) { w.integer(1); })) << "boolean expected";
        QTest::newRow("four parts") << table(4, truncatedAs(yes)) << "table expected";
        // Writes nothing, so the array announces three parts but ends after two.
        QTest::newRow("properties missing") << table(3, [](CborWriter &) {}) << "table properties expected";
    }
    // An empty fault requires a successful decode with truncated set and the cell 7. Otherwise the
    // error text must equal the prefix plus fault exactly, and a decode that succeeds despite a
    // fault fails at QVERIFY2.
    void tableProperties()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, fault);
        try {
            const Reply d = decodeReply(body);
            QVERIFY2(fault.isEmpty(), "a malformed table was decoded");
            QVERIFY(d.result.table->truncated());
            QCOMPARE(d.result.table->value(0, 0).toInt(), 7);
        } catch (const ProtocolError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), "malformed message: " + fault);
        }
    }

    // A whole catalogue is written and read in two halves at once; every
    // row must come back once, in order, with its nulls, whichever half
    // holds it and whatever the column's type.
    void largeTableRoundTrip()
    {
        using F = FieldType;
        auto t = std::make_shared<MemTable>();
        const FieldType types[] = {F::Integer, F::String, F::Float, F::Int64, F::Boolean, F::Date, F::DateTime, F::Blob};
        for (const FieldType type : types)
            t->addField(fieldTypeName(type).toUpper(), type);
        const QDateTime noon(QDate(2026, 1, 2), QTime(12, 0, 0, 5));
        const int rows = 9001;
        for (int i = 0; i < rows; ++i) {
            // Values vary with i: the text repeats for three rows, and the Int64 column exceeds 32
            // bits from i = 1. Every seventh row nulls one column chosen by i / 7 % 8: row 0 nulls
            // column 0, row 7 column 1, and row 56 column 0 again.
            MemTable::Row row{i, QStringLiteral("Parça %1").arg(i / 3), i * 0.25, qint64(i) << 33, i % 2 == 0,
                              QDate(2026, 1, 1).addDays(i % 400), noon.addSecs(i), QByteArray::number(i % 5)};
            if (i % 7 == 0)
                row[i / 7 % row.size()] = QVariant();
            t->appendRow(row);
        }
        Reply r;
        r.result = WireValue::packet(t);
        const Reply d = decodeReply(encodeReply(r));
        QCOMPARE(d.result.table->recordCount(), rows);
        // Whole-row comparison catches rows lost, repeated or reordered where the two halves meet.
        for (int i = 0; i < rows; ++i)
            QCOMPARE(d.result.table->row(i), t->row(i));
    }

    // A damaged catalogue decoded in two halves is refused with the fault
    // that reading in order meets first, wherever the halves' threads meet
    // theirs: the skim over the first half before the first half's rows,
    // and those before the second half's.
    void damagedLargeTableRefusesTheFirstFault_data()
    {
        // Each row lists which row indices are replaced by damaged bytes and the message expected.
        // The same tagRow gives a different message at index 100 than at index 4500. With a short
        // row at 100 and a tag at 4500, the short row's fault must be the one reported.
        QTest::addColumn<RowBytes>("damage");
        QTest::addColumn<QString>("fault");
        const QByteArray tagRow("\x81\xC0\x00", 3), shortRow("\x80", 1);
        QTest::newRow("tag in the first half") << RowBytes{{100, tagRow}} << "tags are not used";
        QTest::newRow("tag in the second half") << RowBytes{{4500, tagRow}} << "integer expected";
        QTest::newRow("short row first, tag second")
            << RowBytes{{100, shortRow}, {4500, tagRow}} << "row does not match the columns";
    }
    void damagedLargeTableRefusesTheFirstFault()
    {
        QFETCH(RowBytes, damage);
        QFETCH(QString, fault);
        // 5000 rows of a single integer column; the damaged indices 100 and 4500 fall in the first
        // and second half as the row names say.
        const int rows = 5000;
        const QByteArray body = replyWith([&](CborWriter &w) {
            tagged(w, "p");
            w.array(2);
            w.array(1);
            w.array(2);
            w.text(QLatin1StringView("N"));
            w.text(fieldTypeName(FieldType::Integer));
            w.array(rows);
            for (int r = 0; r < rows; ++r)
                w.raw(damage.value(r, QByteArray("\x81\x00", 2)));
        });
        try {
            decodeReply(body);
            QFAIL("a damaged table was decoded");
        } catch (const ProtocolError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), "malformed message: " + fault);
        }
    }

    // A refused reply keeps ok false and its message text across the round trip.
    void errorReplyCarriesMessage()
    {
        Reply r;
        r.ok = false;
        r.error = "Sepet bulunamadı";
        const Reply d = decodeReply(encodeReply(r));
        QVERIFY(!d.ok);
        QCOMPARE(d.error, r.error);
    }

    void malformedBodiesRaise_data()
    {
        QTest::addColumn<QByteArray>("body");
        // good is a valid call; the truncated and trailing rows are derived from it, so the only
        // flaw is the cut or the extra byte.
        const QByteArray good = encodeCall(CallRequest{kCommandType, "TServerMethods1.X",
                                                       {WireValue::string("abc")}});
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\xFF\xFF\x00garbage", 10);
        QTest::newRow("truncated") << good.left(good.size() - 3);
        QTest::newRow("not a map") << QByteArray("\x83\x01\x02\x03", 4);
        // A well-formed hello has no command, so decodeCall must refuse it rather than return an
        // empty call.
        QTest::newRow("no command") << encodeHello(Hello{});
        QTest::newRow("indefinite map") << QByteArray("\xBF\x63" "msg" "\x64" "call" "\xFF", 11);
        QTest::newRow("trailing data") << good + QByteArray("\x01", 1);
        // An array announcing 2^32 elements with nothing after it.
        QTest::newRow("huge array") << QByteArray("\xA1\x63msg\x9A\xFF\xFF\xFF\xFF", 10);
    }
    // Every row must raise ProtocolError from decodeCall; the message is not checked here.
    void malformedBodiesRaise()
    {
        QFETCH(QByteArray, body);
        QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeCall(body));
    }

    // Every decoder either decodes or raises ProtocolError on a damaged
    // body: no crash, no endless loop (the server decodes what strangers send).
    void damagedBodiesNeverCrashOrHang()
    {
        auto table = std::make_shared<MemTable>();
        table->addField("A", FieldType::Integer);
        table->addField("B", FieldType::String);
        table->appendRow({1, "x"});
        Reply packet;
        packet.out = {WireValue::int64(3)};
        packet.result = WireValue::packet(table);
        Reply object;
        object.result = WireValue::obj(Marshal(TAcilisEkranlariki()));
        // Seeds cover each message kind, including a packet with an out value, an object reply and
        // a call carrying an object.
        const QList<QByteArray> seeds = {
            encodeReply(packet), encodeReply(object), encodeHello(Hello{1, "M", "U", "P"}),
            encodeCall(CallRequest{kCommandType, "TServerMethods1.X",
                                   {WireValue::obj(Marshal(TSonucBilgisi())), WireValue::real(2.5)}})};
        // A fixed-seed linear congruential generator makes every round's edits the same on each
        // run, so a failing body can be reproduced.
        quint32 state = 12345;
        auto random = [&] { state = state * 1103515245u + 12345u; return (state >> 8) & 0xFFFFFF; };
        int decoded = 0, refused = 0;
        for (const QByteArray &seed : seeds) {
            for (int round = 0; round < 3000; ++round) {
                QByteArray body = seed;
                // One to four edits per round, each overwriting a byte, removing up to eight bytes
                // or inserting a byte.
                const int edits = 1 + int(random() % 4);
                for (int e = 0; e < edits; ++e) {
                    const int at = int(random() % quint32(body.size()));
                    switch (random() % 3) {
                    case 0: body[at] = char(random()); break;
                    case 1: body.remove(at, 1 + int(random() % 8)); break;
                    default: body.insert(at, char(random())); break;
                    }
                }
                try {
                    // peekMessageKind picks the decoder; if the peek itself raises ProtocolError,
                    // the round counts as refused.
                    switch (peekMessageKind(body)) {
                    case MessageKind::Hello: decodeHello(body); break;
                    case MessageKind::Call: decodeCall(body); break;
                    case MessageKind::Reply: decodeReply(body); break;
                    }
                    ++decoded;
                } catch (const ProtocolError &) {
                    ++refused;
                }
            }
        }
        // refused > 0 shows the edits reach the checks. The sum, 4 seeds × 3000 rounds = 12,000,
        // shows every round ended in one of the two outcomes.
        QVERIFY(refused > 0);
        QCOMPARE(decoded + refused, 4 * 3000);
    }

    // What a stranger's frame may make the decoder build is bounded by the
    // frame and by fixed limits, whatever its counts claim.
    void decodingIsBounded_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isCall");
        const quint64 sixteenMillion = 16'000'000;
        // About 16 MB of body for 16 million rows, each one byte, yet the row count must still be
        // refused.
        QTest::newRow("call: 16 million rows of no columns") << callWith(emptyRows(sixteenMillion)) << true;
        QTest::newRow("reply: 16 million rows of no columns") << replyWith(emptyRows(sixteenMillion)) << false;
        // A reader table announcing 1000 rows with only one written: the count claims more than
        // the body can hold.
        QTest::newRow("reply: rows beyond the body") << replyWith([](CborWriter &w) {
            tagged(w, "r");
            w.array(2);
            w.array(1);
            w.array(2);
            w.text(QLatin1StringView("A"));
            w.text(QLatin1StringView("integer"));
            w.array(1000);
            w.array(1);
            w.integer(1);
        }) << false;
        QTest::newRow("call: parameters beyond the body") << callBody([](CborWriter &w) {
            w.array(1000);
            tagged(w, "n");
            w.null();
        }) << true;
        // 3,000 null parameters in a call are refused, while boundsLeaveRealMessagesAlone accepts
        // 3,000 out values in a reply.
        QTest::newRow("call: 3,000 parameters") << callBody([](CborWriter &w) {
            w.array(3000);
            for (int i = 0; i < 3000; ++i) {
                tagged(w, "n");
                w.null();
            }
        }) << true;
        QTest::newRow("call: object nested 20 deep") << callWith(nestedObject(20)) << true;
        QTest::newRow("reply: object nested 20 deep") << replyWith(nestedObject(20)) << false;
        // About 1 MB of distinct keys: decoded one insert after the other
        // this took a core for minutes.
        QTest::newRow("call: object of 100,000 keys") << callWith(objectWithKeys(distinctKeys(100000))) << true;
        QTest::newRow("reply: object of 100,000 keys") << replyWith(objectWithKeys(distinctKeys(100000))) << false;
        // Refused while kMaxMapMembers keys decode in boundsLeaveRealMessagesAlone, so the member
        // limit lies below 65.
        QTest::newRow("call: object of 65 keys") << callWith(objectWithKeys(distinctKeys(65))) << true;
        // A key given twice is refused even in a three-member map.
        QTest::newRow("call: key given twice")
            << callWith(objectWithKeys({QStringLiteral("type"), QStringLiteral("id"), QStringLiteral("type")})) << true;
    }
    void decodingIsBounded()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, isCall);
        if (isCall)
            QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeCall(body));
        else
            QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeReply(body));
    }

    // Right at the limits, and what real messages carry, still decodes.
    void boundsLeaveRealMessagesAlone()
    {
        // Exactly kMaxMapMembers keys, and nesting one level below kMaxValueDepth, must still
        // decode. Together with the refused rows above, these pin each limit from both sides.
        const CallRequest c = decodeCall(callWith(objectWithKeys(distinctKeys(CborReader::kMaxMapMembers))));
        QCOMPARE(c.params.at(0).object.size(), CborReader::kMaxMapMembers);
        QCOMPARE(decodeCall(callWith(nestedObject(CborReader::kMaxValueDepth - 1))).params.size(), 1);

        TAcilisEkranlariki ads;
        for (int i = 0; i < 500; ++i)
            ads.Ekranlar.append({i, QStringLiteral("FFD8"), QStringLiteral("Duyuru %1").arg(i), QString()});
        Reply r;
        // 3,000 out values and a list of 500 entries stand for message sizes that must pass.
        r.out = QList<WireValue>(3000, WireValue::int64(1));
        r.result = WireValue::obj(Marshal(ads));
        const Reply d = decodeReply(encodeReply(r));
        QCOMPARE(d.out.size(), 3000);
        QCOMPARE(Unmarshal<TAcilisEkranlariki>(d.result.object).Ekranlar.size(), 500);
        // A default TMobilCariBilgisi survives the round trip with CARINO still 0.
        QCOMPARE(Unmarshal<TMobilCariBilgisi>(decodeReply(encodeReply(Reply{true, {}, {}, WireValue::obj(Marshal(TMobilCariBilgisi()))}))
                                                  .result.object).CARINO, 0);
    }

    // A receiver reads what is called before the parameters, and builds a
    // parameter only when it is of the kind it expects there.
    void callHeaderBeforeParameters()
    {
        // Three parameters: a packet announcing 16 million rows, a string and an integer.
        const QByteArray body = callBody([](CborWriter &w) {
            w.array(3);
            emptyRows(16'000'000)(w);
            tagged(w, "s");
            w.text(QLatin1StringView("FREN"));
            tagged(w, "i");
            w.integer(7);
        });
        // The header gives the command type, the command text and the parameter count without
        // building the parameters.
        const CallHeader h = decodeCallHeader(body);
        QCOMPARE(h.commandType, QString::fromLatin1(kCommandType));
        QCOMPARE(h.commandText, QStringLiteral("TServerMethods1.StokAraGetir"));
        QCOMPARE(h.paramCount, 3);

        using K = WireValue::Kind;
        // A parameter whose kind differs from the expected one keeps its kind but gets no
        // contents: the packet has no table and the integer has an invalid scalar. An expected
        // list shorter than the parameter count raises ProtocolError.
        const QList<WireValue> params = decodeCallParams(body, h, {K::String, K::String, K::Object});
        QCOMPARE(params.at(0).kind, K::Packet);   // skipped, not built
        QVERIFY(!params.at(0).table);
        QCOMPARE(params.at(1).scalar.toString(), QStringLiteral("FREN"));
        QCOMPARE(params.at(2).kind, K::Int32);
        QVERIFY(!params.at(2).scalar.isValid());
        QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeCallParams(body, h, {K::String}));

        // A null stands for any kind; a call without parameters has none.
        const QByteArray nulls = callWith([](CborWriter &w) { tagged(w, "n"); w.null(); });
        QCOMPARE(decodeCallParams(nulls, decodeCallHeader(nulls), {K::Object}).at(0).kind, K::Null);
        const QByteArray none = callBody([](CborWriter &w) { w.array(0); });
        QCOMPARE(decodeCallHeader(none).paramCount, 0);
        QVERIFY(decodeCallParams(none, decodeCallHeader(none), {}).isEmpty());
    }

    void int32RangeIsChecked()
    {
        // 2^33 is outside the int32 range, so once its tag claims int32 the value must be refused
        // rather than narrowed.
        CallRequest c{kCommandType, "TServerMethods1.X", {WireValue::int64(qint64(1) << 33)}};
        QByteArray body = encodeCall(c);
        // Re-tag the 64-bit value as int32: the decoder must refuse it.
        body.replace(QByteArray("\x61l", 2), QByteArray("\x61i", 2));
        QVERIFY_THROWS_EXCEPTION(ProtocolError, decodeCall(body));
    }

    void frameSplitterRefusesOversizeAndSplits()
    {
        // A cap of 16 bytes per frame. Nothing comes out until a whole frame has arrived, and two
        // frames fed together come out in order.
        FrameSplitter s(16);
        const QByteArray a = frameOf("hello"), b = frameOf("world!");
        const QByteArray both = a + b;
        s.feed(both.left(3));
        QVERIFY(!s.next());
        s.feed(both.mid(3));
        QCOMPARE(*s.next(), QByteArray("hello"));
        QCOMPARE(*s.next(), QByteArray("world!"));
        QVERIFY(!s.next());

        FrameSplitter big(16);
        // A length header far above the cap marks the splitter failed and leaves no pending bytes.
        big.feed(QByteArray("\xFF\xFF\xFF\xFF", 4));
        QVERIFY(!big.next());
        QVERIFY(big.failed());
        QVERIFY(big.pendingBytes() == 0);
    }
};

QTEST_GUILESS_MAIN(CodecTest)
#include "test_service_codec.moc"
