#include "wiremessages.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDate>
#include <QDateTime>

namespace ravel {

// Value tags (see docs/protocol.md).
namespace tag {
constexpr QLatin1StringView Null("n"), String("s"), Int32("i"), Int64("l"), Double("d"),
    Bool("b"), Object("o"), Reader("r"), Packet("p"), Stream("x");
}

namespace {

[[noreturn]] void fail(const char *what)
{
    throw ProtocolError(std::string("malformed message: ") + what);
}

// ---------------------------------------------------------------- writing

void writeCell(QCborStreamWriter &w, FieldType type, const QVariant &v)
{
    if (v.isNull() || !v.isValid()) {
        w.append(nullptr);
        return;
    }
    switch (type) {
    case FieldType::Integer:
    case FieldType::Int64: w.append(v.toLongLong()); break;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd: w.append(v.toDouble()); break;
    case FieldType::Boolean: w.append(v.toBool()); break;
    case FieldType::Date: w.append(v.toDate().toString(Qt::ISODate)); break;
    case FieldType::DateTime: w.append(v.toDateTime().toString(Qt::ISODateWithMs)); break;
    case FieldType::Blob: w.append(v.toByteArray()); break;
    case FieldType::String: w.append(v.toString()); break;
    }
}

void writeTable(QCborStreamWriter &w, const MemTable *t)
{
    static const MemTable empty;
    if (!t)
        t = &empty;
    w.startArray(2);
    w.startArray(t->fieldCount());
    for (const FieldDef &f : t->fields()) {
        w.startArray(2);
        w.append(f.name);
        w.append(fieldTypeName(f.type));
        w.endArray();
    }
    w.endArray();
    w.startArray(t->recordCount());
    const auto &fields = t->fields();
    for (int r = 0; r < t->recordCount(); ++r) {
        const MemTable::Row &row = t->row(r);
        w.startArray(row.size());
        for (int c = 0; c < row.size(); ++c)
            writeCell(w, fields[c].type, row[c]);
        w.endArray();
    }
    w.endArray();
}

void writeValue(QCborStreamWriter &w, const WireValue &v)
{
    w.startArray(2);
    switch (v.kind) {
    case WireValue::Kind::Null: w.append(tag::Null); w.append(nullptr); break;
    case WireValue::Kind::String: w.append(tag::String); w.append(v.scalar.toString()); break;
    case WireValue::Kind::Int32: w.append(tag::Int32); w.append(qint64(v.scalar.toInt())); break;
    case WireValue::Kind::Int64: w.append(tag::Int64); w.append(v.scalar.toLongLong()); break;
    case WireValue::Kind::Double: w.append(tag::Double); w.append(v.scalar.toDouble()); break;
    case WireValue::Kind::Bool: w.append(tag::Bool); w.append(v.scalar.toBool()); break;
    case WireValue::Kind::Object:
        w.append(tag::Object);
        v.object.toCborValue().toCbor(w);
        break;
    case WireValue::Kind::Reader: w.append(tag::Reader); writeTable(w, v.table.get()); break;
    case WireValue::Kind::Packet: w.append(tag::Packet); writeTable(w, v.table.get()); break;
    case WireValue::Kind::Stream: w.append(tag::Stream); w.append(v.bytes); break;
    }
    w.endArray();
}

void writeValues(QCborStreamWriter &w, const QList<WireValue> &values)
{
    w.startArray(values.size());
    for (const WireValue &v : values)
        writeValue(w, v);
    w.endArray();
}

// Messages are definite-length maps: Qt 6.4's reader mis-tracks containers
// nested at the end of an indefinite-length map.
template <typename Body> QByteArray encodeMap(quint64 members, Body body)
{
    QByteArray out;
    QCborStreamWriter w(&out);
    w.startMap(members);
    body(w);
    w.endMap();
    return out;
}

// ---------------------------------------------------------------- reading

class Reader {
public:
    // Reads the caller's body in place; the body outlives the reader.
    explicit Reader(const QByteArray &body)
        : base(body.constData()), size(body.size()), r(body.constData(), body.size()) {}

    const char *base;
    qsizetype size;
    QCborStreamReader r;
    // Where the last stream value's bytes lie in the body (see streamSpan).
    qsizetype streamStart = -1;
    qsizetype streamLength = 0;
    static constexpr int kMaxDepth = 64;

    void check()
    {
        if (r.lastError() != QCborError::NoError)
            fail("invalid CBOR");
    }

    QString text()
    {
        if (!r.isString())
            fail("text expected");
        // Strings come in one chunk from our writers: take it without copying.
        auto chunk = r.readString();
        QString s = chunk.status == QCborStreamReader::Ok ? std::move(chunk.data) : QString();
        if (chunk.status == QCborStreamReader::Ok)
            chunk = r.readString();
        while (chunk.status == QCborStreamReader::Ok) {
            s += chunk.data;
            chunk = r.readString();
        }
        if (chunk.status == QCborStreamReader::Error)
            fail("broken text");
        return s;
    }

    QByteArray bytes()
    {
        if (!r.isByteArray())
            fail("bytes expected");
        QByteArray b;
        auto chunk = r.readByteArray();
        while (chunk.status == QCborStreamReader::Ok) {
            b += chunk.data;
            chunk = r.readByteArray();
        }
        if (chunk.status == QCborStreamReader::Error)
            fail("broken bytes");
        return b;
    }

    qint64 integer()
    {
        if (!r.isInteger())
            fail("integer expected");
        const qint64 v = qint64(r.toInteger());
        r.next();
        return v;
    }

    double number()
    {
        double v;
        if (r.isInteger())
            v = double(qint64(r.toInteger()));
        else if (r.isDouble())
            v = r.toDouble();
        else if (r.isFloat())
            v = r.toFloat();
        else if (r.isFloat16())
            v = r.toFloat16();
        else
            fail("number expected");
        r.next();
        return v;
    }

    bool boolean()
    {
        if (!r.isBool())
            fail("boolean expected");
        const bool v = r.toBool();
        r.next();
        return v;
    }

    void null()
    {
        if (!r.isNull())
            fail("null expected");
        r.next();
    }

    // Enters a container; an empty one is skipped instead and gives false,
    // because leaving an empty container that ends its parent also leaves
    // the parent in Qt 6.4's reader. Indefinite lengths are refused for the
    // same reason (the protocol uses definite lengths only).
    bool enter(bool isRightKind, const char *expected)
    {
        if (!isRightKind)
            fail(expected);
        if (!r.isLengthKnown())
            fail("indefinite-length container");
        if (r.length() == 0) {
            if (!r.next())
                fail(expected);
            return false;
        }
        if (!r.enterContainer())
            fail(expected);
        return true;
    }
    bool enterArray() { return enter(r.isArray(), "array expected"); }
    bool enterMap() { return enter(r.isMap(), "map expected"); }

    void leave()
    {
        if (r.hasNext() || !r.leaveContainer())
            fail("container not closed");
    }

    // Skips one element of any kind. Qt's own next() shares the reader's
    // trouble with empty containers, so containers are walked here.
    void skip(int depth = 0)
    {
        if (depth > kMaxDepth)
            fail("nested too deeply");
        if (r.isArray() || r.isMap()) {
            const int perEntry = r.isMap() ? 2 : 1;
            if (enter(true, "container expected")) {
                while (r.hasNext())
                    for (int i = 0; i < perEntry; ++i)
                        skip(depth + 1);
                leave();
            }
        } else if (r.isString()) {
            text();
        } else if (r.isByteArray()) {
            bytes();
        } else if (!r.next()) {
            fail("cannot skip");
        }
    }

    // Any element as a generic value (the members of an object).
    QCborValue any(int depth = 0)
    {
        if (depth > kMaxDepth)
            fail("nested too deeply");
        if (r.isMap()) {
            QCborMap m;
            if (enterMap()) {
                while (r.hasNext()) {
                    const QString key = text();
                    m.insert(key, any(depth + 1));
                }
                leave();
            }
            return m;
        }
        if (r.isArray()) {
            QCborArray a;
            if (enterArray()) {
                while (r.hasNext())
                    a.append(any(depth + 1));
                leave();
            }
            return a;
        }
        if (r.isString()) return text();
        if (r.isByteArray()) return bytes();
        if (r.isInteger()) return integer();
        if (r.isBool()) return boolean();
        if (r.isNull() || r.isUndefined()) { r.next(); return QCborValue(QCborValue::Null); }
        if (r.isDouble() || r.isFloat() || r.isFloat16()) return number();
        fail("unsupported element");
    }

    // A stream's bytes are not copied while decoding: only their place in
    // the body is noted, and the caller cuts them out afterwards.
    void streamSpan()
    {
        if (!r.isByteArray() || !r.isLengthKnown())
            fail("bytes expected");
        const qsizetype length = qsizetype(r.length());
        const qsizetype start = qsizetype(r.currentOffset()) + headerSize(quint64(length));
        if (length < 0 || start + length > size)
            fail("bytes beyond the body");
        streamStart = start;
        streamLength = length;
        if (!r.next())
            fail("broken bytes");
    }

    static qsizetype headerSize(quint64 length)
    {
        return length < 24 ? 1 : length <= 0xFF ? 2 : length <= 0xFFFF ? 3
             : length <= 0xFFFFFFFFULL ? 5 : 9;
    }

    QVariant cell(FieldType type)
    {
        if (r.isNull() || r.isUndefined()) {
            r.next();
            return QVariant();
        }
        switch (type) {
        case FieldType::Integer: return QVariant(int(integer()));
        case FieldType::Int64: return QVariant(integer());
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::Bcd: return QVariant(number());
        case FieldType::Boolean: return QVariant(boolean());
        case FieldType::Date: return QVariant(QDate::fromString(text(), Qt::ISODate));
        case FieldType::DateTime: return QVariant(QDateTime::fromString(text(), Qt::ISODateWithMs));
        case FieldType::Blob: return QVariant(bytes());
        case FieldType::String: return QVariant(text());
        }
        return QVariant();
    }

    std::shared_ptr<MemTable> table()
    {
        auto t = std::make_shared<MemTable>();
        if (!enterArray())
            fail("table expected");
        QList<FieldDef> fields;
        if (enterArray()) {
            while (r.hasNext()) {
                if (!enterArray())
                    fail("column expected");
                FieldDef f;
                f.name = text();
                if (!fieldTypeFromName(text(), &f.type))
                    fail("unknown column type");
                leave();
                fields.append(f);
            }
            leave();
        }
        t->setFields(fields);
        const int columns = int(fields.size());
        if (enterArray()) {
            while (r.hasNext()) {
                MemTable::Row row;
                row.reserve(columns);
                if (enterArray()) {
                    for (int c = 0; c < columns; ++c) {
                        if (!r.hasNext())
                            fail("row shorter than the columns");
                        row.append(cell(fields[c].type));
                    }
                    leave();
                }
                if (row.size() != columns)
                    fail("row shorter than the columns");
                t->appendRow(std::move(row));
            }
            leave();
        }
        leave();
        t->open();
        t->first();
        return t;
    }

    // With `spanOnly`, a stream value's bytes are left for the caller to cut
    // out of the body (streamStart, streamLength); otherwise they are copied.
    WireValue value(bool spanOnly = false)
    {
        if (!enterArray())
            fail("value expected");
        const QString kind = text();
        WireValue v;
        if (kind == tag::Null) { null(); }
        else if (kind == tag::String) { v = WireValue::string(text()); }
        else if (kind == tag::Int32) {
            const qint64 i = integer();
            if (i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max())
                fail("int32 out of range");
            v = WireValue::int32(qint32(i));
        }
        else if (kind == tag::Int64) { v = WireValue::int64(integer()); }
        else if (kind == tag::Double) { v = WireValue::real(number()); }
        else if (kind == tag::Bool) { v = WireValue::boolean(boolean()); }
        else if (kind == tag::Object) {
            if (r.isNull()) {
                r.next();
            } else {
                if (!r.isMap())
                    fail("object expected");
                v = WireValue::obj(any().toMap());
            }
        }
        else if (kind == tag::Reader) { v = WireValue::reader(table()); }
        else if (kind == tag::Packet) { v = WireValue::packet(table()); }
        else if (kind == tag::Stream) {
            v.kind = WireValue::Kind::Stream;
            streamSpan();
            if (!spanOnly)
                v.bytes = QByteArray(base + streamStart, streamLength);
        }
        else fail("unknown value tag");
        leave();
        return v;
    }

    QList<WireValue> values()
    {
        QList<WireValue> list;
        if (enterArray()) {
            while (r.hasNext())
                list.append(value());
            leave();
        }
        return list;
    }

    // Walks the members of the top-level map, handing each key to `member`,
    // which must consume the value or return false to have it skipped.
    template <typename F> void members(F member)
    {
        if (!r.isMap() || !r.isLengthKnown() || r.length() == 0 || !r.enterContainer())
            fail("message map expected");
        while (r.hasNext()) {
            const QString key = text();
            if (!member(key))
                skip();
        }
        // Leaving the outermost map makes the reader look past the end of
        // the body, which it may report as end-of-file: that is the normal end.
        if (r.hasNext())
            fail("map not closed");
        if (!r.leaveContainer() && r.lastError() != QCborError::EndOfFile)
            fail("map not closed");
        if (r.lastError() != QCborError::NoError && r.lastError() != QCborError::EndOfFile)
            fail("invalid CBOR");
        if (r.currentOffset() != size)
            fail("data after the message");
    }
};

} // namespace

QByteArray encodeHello(const Hello &h)
{
    return encodeMap(5, [&](QCborStreamWriter &w) {
        w.append(QLatin1StringView("msg")); w.append(QLatin1StringView("hello"));
        w.append(QLatin1StringView("protocol")); w.append(qint64(h.protocol));
        w.append(QLatin1StringView("machine")); w.append(h.machineId);
        w.append(QLatin1StringView("user")); w.append(h.user);
        w.append(QLatin1StringView("password")); w.append(h.password);
    });
}

QByteArray encodeCall(const CallRequest &c)
{
    return encodeMap(4, [&](QCborStreamWriter &w) {
        w.append(QLatin1StringView("msg")); w.append(QLatin1StringView("call"));
        w.append(QLatin1StringView("type")); w.append(c.commandType);
        w.append(QLatin1StringView("command")); w.append(c.commandText);
        w.append(QLatin1StringView("params")); writeValues(w, c.params);
    });
}

QByteArray encodeReply(const Reply &rep)
{
    return encodeMap(rep.ok ? 4 : 3, [&](QCborStreamWriter &w) {
        w.append(QLatin1StringView("msg")); w.append(QLatin1StringView("reply"));
        w.append(QLatin1StringView("ok")); w.append(rep.ok);
        if (!rep.ok) {
            w.append(QLatin1StringView("error")); w.append(rep.error);
            return;
        }
        w.append(QLatin1StringView("out")); writeValues(w, rep.out);
        w.append(QLatin1StringView("result")); writeValue(w, rep.result);
    });
}

MessageKind peekMessageKind(const QByteArray &body)
{
    Reader rd(body);
    QString msg;
    rd.members([&](const QString &key) {
        if (key != QLatin1String("msg"))
            return false;
        msg = rd.text();
        return true;
    });
    if (msg == QLatin1String("hello")) return MessageKind::Hello;
    if (msg == QLatin1String("call")) return MessageKind::Call;
    if (msg == QLatin1String("reply")) return MessageKind::Reply;
    fail("unknown message kind");
}

Hello decodeHello(const QByteArray &body)
{
    Reader rd(body);
    Hello h;
    QString msg;
    rd.members([&](const QString &key) {
        if (key == QLatin1String("msg")) msg = rd.text();
        else if (key == QLatin1String("protocol")) h.protocol = int(rd.integer());
        else if (key == QLatin1String("machine")) h.machineId = rd.text();
        else if (key == QLatin1String("user")) h.user = rd.text();
        else if (key == QLatin1String("password")) h.password = rd.text();
        else return false;
        return true;
    });
    if (msg != QLatin1String("hello"))
        fail("hello expected");
    return h;
}

CallRequest decodeCall(const QByteArray &body)
{
    Reader rd(body);
    CallRequest c;
    QString msg;
    bool haveCommand = false;
    rd.members([&](const QString &key) {
        if (key == QLatin1String("msg")) msg = rd.text();
        else if (key == QLatin1String("type")) c.commandType = rd.text();
        else if (key == QLatin1String("command")) { c.commandText = rd.text(); haveCommand = true; }
        else if (key == QLatin1String("params")) c.params = rd.values();
        else return false;
        return true;
    });
    if (msg != QLatin1String("call") || !haveCommand)
        fail("call expected");
    return c;
}

Reply decodeReply(QByteArray body)
{
    Reply rep;
    qsizetype streamStart = -1, streamLength = 0;
    {
        Reader rd(body);
        QString msg;
        rd.members([&](const QString &key) {
            if (key == QLatin1String("msg")) msg = rd.text();
            else if (key == QLatin1String("ok")) rep.ok = rd.boolean();
            else if (key == QLatin1String("error")) rep.error = rd.text();
            else if (key == QLatin1String("out")) rep.out = rd.values();
            else if (key == QLatin1String("result")) {
                rd.streamStart = -1;
                rep.result = rd.value(true);
                streamStart = rd.streamStart;
                streamLength = rd.streamLength;
            }
            else return false;
            return true;
        });
        if (msg != QLatin1String("reply"))
            fail("reply expected");
    }
    if (rep.result.kind == WireValue::Kind::Stream) {
        // Cutting both ends of an unshared array moves pointers, not bytes.
        body.truncate(streamStart + streamLength);
        body.remove(0, streamStart);
        rep.result.bytes = std::move(body);
    }
    return rep;
}

} // namespace ravel
