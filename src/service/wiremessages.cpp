#include "wiremessages.h"

#include "cborreader.h"
#include "cborwriter.h"
#include "utils/twohalves.h"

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

void writeCell(CborWriter &w, FieldType type, const QVariant &v)
{
    if (v.isNull() || !v.isValid()) {
        w.null();
        return;
    }
    switch (type) {
    case FieldType::Integer:
    case FieldType::Int64: w.integer(v.toLongLong()); break;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd: w.real(v.toDouble()); break;
    case FieldType::Boolean: w.boolean(v.toBool()); break;
    case FieldType::Date: w.text(v.toDate().toString(Qt::ISODate)); break;
    case FieldType::DateTime: w.text(v.toDateTime().toString(Qt::ISODateWithMs)); break;
    case FieldType::Blob: w.bytes(v.toByteArray()); break;
    case FieldType::String:
        if (v.typeId() == QMetaType::QString)
            w.text(*static_cast<const QString *>(v.constData()));   // no copy of the text
        else
            w.text(v.toString());
        break;
    }
}

// A cell straight from the column's storage; a column whose cells are not
// of the field's type (a reader copied into other columns, plain QVariants)
// goes through the value.
void writeCell(CborWriter &w, FieldType type, const TableColumn &column, int r)
{
    if (!column.typed() || column.type() != type) {
        writeCell(w, type, column.value(r));
        return;
    }
    if (column.isNull(r)) {
        w.null();
        return;
    }
    switch (type) {
    case FieldType::Integer:
    case FieldType::Int64: w.integer(column.integerAt(r)); break;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd: w.real(column.realAt(r)); break;
    case FieldType::Boolean: w.boolean(column.booleanAt(r)); break;
    case FieldType::Date: w.text(QDate::fromJulianDay(column.integerAt(r)).toString(Qt::ISODate)); break;
    case FieldType::DateTime: w.text(column.dateTimeAt(r).toString(Qt::ISODateWithMs)); break;
    case FieldType::Blob: w.bytes(column.bytesAt(r)); break;
    case FieldType::String: w.utf8(column.bytesAt(r)); break;
    }
}

constexpr int kSplitRows = 4000;

// About what rows [from, to) take written: texts and blobs by their
// lengths (pictures make a list's rows 9 KB each), other cells at most 10
// bytes. The buffer is then allocated once instead of copied at every
// doubling.
qsizetype writtenSize(const MemTable &t, int from, int to)
{
    qsizetype size = qsizetype(to - from) * (1 + 10 * t.fieldCount());
    for (int c = 0; c < t.fieldCount(); ++c) {
        const TableColumn &column = t.column(c);
        const FieldType type = t.fields()[c].type;
        if (!column.typed() || column.type() != type || (type != FieldType::Blob && type != FieldType::String))
            continue;
        for (int r = from; r < to; ++r)
            size += column.bytesAt(r).size();
    }
    return size;
}

void writeRows(CborWriter &w, const MemTable &t, int from, int to)
{
    const auto &fields = t.fields();
    const int columns = t.fieldCount();
    for (int r = from; r < to; ++r) {
        w.array(quint64(columns));
        for (int c = 0; c < columns; ++c)
            writeCell(w, fields[c].type, t.column(c), r);
    }
}

void writeTable(CborWriter &w, const MemTable *t)
{
    static const MemTable empty;
    if (!t)
        t = &empty;
    // Table properties follow the rows only when one is set, so that a
    // plain table stays a pair.
    w.array(t->truncated() ? 3 : 2);
    w.array(quint64(t->fieldCount()));
    for (const FieldDef &f : t->fields()) {
        w.array(2);
        w.text(f.name);
        w.text(fieldTypeName(f.type));
    }
    w.array(quint64(t->recordCount()));
    // A large table (a whole catalogue) is written in two halves at once;
    // rows are independent items, so the halves simply follow each other.
    // The first half's buffer has room for the second's as well.
    QByteArray second;
    RunInTwoHalves(t->recordCount(), kSplitRows, [&](int from, int to, int part) {
        if (part == 0) {
            w.reserve(writtenSize(*t, from, t->recordCount()));
            writeRows(w, *t, from, to);
        } else {
            CborWriter w2(second);
            w2.reserve(writtenSize(*t, from, to));
            writeRows(w2, *t, from, to);
        }
    });
    w.raw(second);
    if (t->truncated()) {
        w.map(1);
        w.text(QLatin1StringView("truncated"));
        w.boolean(true);
    }
}

void writeValue(CborWriter &w, const WireValue &v)
{
    w.array(2);
    switch (v.kind) {
    case WireValue::Kind::Null: w.text(tag::Null); w.null(); break;
    case WireValue::Kind::String: w.text(tag::String); w.text(v.scalar.toString()); break;
    case WireValue::Kind::Int32: w.text(tag::Int32); w.integer(v.scalar.toInt()); break;
    case WireValue::Kind::Int64: w.text(tag::Int64); w.integer(v.scalar.toLongLong()); break;
    case WireValue::Kind::Double: w.text(tag::Double); w.real(v.scalar.toDouble()); break;
    case WireValue::Kind::Bool: w.text(tag::Bool); w.boolean(v.scalar.toBool()); break;
    case WireValue::Kind::Object: w.text(tag::Object); w.any(v.object); break;
    case WireValue::Kind::Reader: w.text(tag::Reader); writeTable(w, v.table.get()); break;
    case WireValue::Kind::Packet: w.text(tag::Packet); writeTable(w, v.table.get()); break;
    case WireValue::Kind::Stream: w.text(tag::Stream); w.bytes(v.bytes); break;
    }
}

void writeValues(CborWriter &w, const QList<WireValue> &values)
{
    w.array(quint64(values.size()));
    for (const WireValue &v : values)
        writeValue(w, v);
}

// Every message is one definite-length map.
template <typename Body> QByteArray encodeMap(quint64 members, Body body)
{
    QByteArray out;
    CborWriter w(out);
    w.map(members);
    body(w);
    return out;
}

// ---------------------------------------------------------------- reading

// The value kinds by their tags.
bool kindOfTag(QByteArrayView t, WireValue::Kind *kind)
{
    static const std::pair<QLatin1StringView, WireValue::Kind> kinds[] = {
        {tag::Null, WireValue::Kind::Null},     {tag::String, WireValue::Kind::String},
        {tag::Int32, WireValue::Kind::Int32},   {tag::Int64, WireValue::Kind::Int64},
        {tag::Double, WireValue::Kind::Double}, {tag::Bool, WireValue::Kind::Bool},
        {tag::Object, WireValue::Kind::Object}, {tag::Reader, WireValue::Kind::Reader},
        {tag::Packet, WireValue::Kind::Packet}, {tag::Stream, WireValue::Kind::Stream},
    };
    for (const auto &[name, k] : kinds) {
        if (t == QByteArrayView(name.data(), name.size())) {
            *kind = k;
            return true;
        }
    }
    return false;
}

class Reader {
public:
    // Reads the caller's body in place; the body outlives the reader.
    // `budget`: how many elements it may build (kMaxCallElements...).
    Reader(const QByteArray &body, quint64 budget) : in(body.constData(), body.size()), budget(budget) {}
    Reader(const CborReader &at, quint64 budget) : in(at), budget(budget) {}

    CborReader in;
    quint64 budget;
    // Where the last stream value's bytes lie in the body (see value()).
    qsizetype streamStart = -1;
    qsizetype streamLength = 0;

    QString text() { return in.text(); }
    void charge(quint64 elements)
    {
        if (elements > budget)
            fail("too many elements");
        budget -= elements;
    }
    qint64 integer() { return in.integer(); }
    bool boolean() { return in.boolean(); }

    // One cell into its column in place, without building a value.
    void cell(TableColumn::Fill &column, qsizetype r)
    {
        if (in.isNull()) {
            in.null();
            column.setNull(r);
            return;
        }
        switch (column.type()) {
        case FieldType::Integer: {
            const qint64 v = in.integer();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                fail("integer column out of range");
            column.setInteger(r, v);
            break;
        }
        case FieldType::Int64: column.setInteger(r, in.integer()); break;
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::Bcd: column.setReal(r, in.number()); break;
        case FieldType::Boolean: column.setBoolean(r, in.boolean()); break;
        case FieldType::Date: column.setInteger(r, QDate::fromString(in.text(), Qt::ISODate).toJulianDay()); break;
        case FieldType::DateTime: column.setDateTime(r, QDateTime::fromString(in.text(), Qt::ISODateWithMs)); break;
        case FieldType::Blob: {
            qsizetype start, length;
            in.bytesSpan(&start, &length);
            column.setBytes(r, QByteArrayView(in.bytesData(start), length));
            break;
        }
        case FieldType::String: column.setBytes(r, in.textBytes()); break;
        }
    }

    // Rows [from, to) into their columns' fills; `textRows`: how many rows
    // the fills' text buffers will hold in the end.
    void rows(std::vector<TableColumn::Fill> &columns, qsizetype from, qsizetype to, qsizetype textRows)
    {
        // After the first rows the text buffers are sized for all of them:
        // grown by doubling, they would be copied over and over.
        constexpr qsizetype kSampleRows = 256;
        const quint64 n = columns.size();
        for (qsizetype r = from; r < to; ++r) {
            if (r == from + kSampleRows)
                for (TableColumn::Fill &c : columns)
                    c.reserveBytesLike(kSampleRows, textRows);
            if (in.array() != n)
                fail("row does not match the columns");
            for (TableColumn::Fill &c : columns)
                cell(c, r);
        }
    }

    std::shared_ptr<MemTable> table()
    {
        const quint64 parts = in.array();
        if (parts != 2 && parts != 3)
            fail("table expected");
        QList<FieldDef> fields;
        const quint64 columnCount = in.array();
        charge(3 * columnCount);   // each column is a pair
        for (quint64 n = columnCount; n > 0; --n) {
            if (in.array() != 2)
                fail("column expected");
            FieldDef f;
            f.name = in.text();
            if (!fieldTypeFromName(in.text(), &f.type))
                fail("unknown column type");
            fields.append(f);
        }
        auto t = std::make_shared<MemTable>();
        t->setFields(fields);
        const quint64 columns = quint64(fields.size());
        const quint64 rowCount = in.array();
        // Rows of nothing are one byte each: millions of them would fit a
        // frame and take far more memory than bytes.
        if (rowCount > 0 && columns == 0)
            fail("rows without columns");
        // A row takes at least its head and one byte per cell.
        if (rowCount > quint64(in.remaining()) / (1 + columns))
            fail("row count beyond the body");
        charge(rowCount * (1 + columns));
        // A whole catalogue is decoded in two halves at once, the second
        // half's reader skimming over the first to find its start. Rows were
        // charged above. A fault the skim meets comes first, as it would
        // reading in order. Both halves write their rows into the same
        // columns, each through fills of its own.
        const CborReader start = in.fork();
        CborReader end = start;
        QList<TableColumn> cells;
        cells.reserve(fields.size());
        for (const FieldDef &f : std::as_const(fields)) {
            cells.append(TableColumn(f.type));
            cells.last().extend(qsizetype(rowCount));
        }
        TableColumn *const columnsData = cells.data();
        std::vector<TableColumn::Fill> fills[2];
        std::exception_ptr skimError;
        try {
            RunInTwoHalves(int(rowCount), kSplitRows, [&](int from, int to, int part) {
                // The first half's texts are reserved for all the rows, so
                // that the second half's are appended without moving them.
                std::vector<TableColumn::Fill> &mine = fills[part];
                mine.reserve(size_t(columns));
                for (quint64 c = 0; c < columns; ++c)
                    mine.emplace_back(columnsData[c], from, to);
                Reader reader(start, 0);
                try {
                    for (int r = 0; r < from; ++r)
                        reader.in.skipRow();
                } catch (...) {
                    skimError = std::current_exception();
                    return;
                }
                reader.rows(mine, from, to, part == 0 ? qsizetype(rowCount) : to - from);
                if (to == int(rowCount))
                    end = reader.in;
            });
        } catch (...) {
            if (!skimError)
                throw;
        }
        if (skimError)
            std::rethrow_exception(skimError);
        in.catchUp(end);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            for (std::vector<TableColumn::Fill> &part : fills)
                if (!part.empty())
                    cells[c].join(part[size_t(c)]);
            cells[c].squeeze();
        }
        t->setColumns(std::move(cells));
        if (parts == 3)
            tableProperties(*t);
        t->open();
        t->first();
        return t;
    }

    // The map after the rows; members this side does not know are skipped.
    void tableProperties(MemTable &t)
    {
        if (!in.isMap())
            fail("table properties expected");
        const quint64 n = in.map();
        charge(2 * n);
        for (quint64 i = 0; i < n; ++i) {
            if (in.textBytes() == QByteArrayView("truncated"))
                t.setTruncated(in.boolean());
            else
                in.skip();
        }
    }

    // With `spanOnly`, a stream value's bytes are left for the caller to cut
    // out of the body (streamStart, streamLength); otherwise they are copied.
    // With `expected`, a value of another kind (null aside) is skipped and
    // comes back with its kind only.
    WireValue value(bool spanOnly = false, const WireValue::Kind *expected = nullptr)
    {
        if (in.array() != 2)
            fail("value expected");
        charge(2);
        WireValue::Kind kind;
        if (!kindOfTag(in.textBytes(), &kind))
            fail("unknown value tag");
        WireValue v;
        if (expected && kind != *expected && kind != WireValue::Kind::Null) {
            in.skip();
            v.kind = kind;
            return v;
        }
        switch (kind) {
        case WireValue::Kind::Null: in.null(); break;
        case WireValue::Kind::String: v = WireValue::string(in.text()); break;
        case WireValue::Kind::Int32: {
            const qint64 i = in.integer();
            if (i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max())
                fail("int32 out of range");
            v = WireValue::int32(qint32(i));
            break;
        }
        case WireValue::Kind::Int64: v = WireValue::int64(in.integer()); break;
        case WireValue::Kind::Double: v = WireValue::real(in.number()); break;
        case WireValue::Kind::Bool: v = WireValue::boolean(in.boolean()); break;
        case WireValue::Kind::Object:
            if (in.isNull()) {
                in.null();
            } else {
                if (!in.isMap())
                    fail("object expected");
                v = WireValue::obj(in.any(&budget).toMap());
            }
            break;
        case WireValue::Kind::Reader: v = WireValue::reader(table()); break;
        case WireValue::Kind::Packet: v = WireValue::packet(table()); break;
        case WireValue::Kind::Stream:
            v.kind = WireValue::Kind::Stream;
            in.bytesSpan(&streamStart, &streamLength);
            if (!spanOnly)
                v.bytes = QByteArray(in.bytesData(streamStart), streamLength);
            break;
        }
        return v;
    }

    // An array of values; with `expected`, one kind per position.
    QList<WireValue> values(const QList<WireValue::Kind> *expected = nullptr)
    {
        const quint64 n = in.array();
        charge(n);
        if (expected && quint64(expected->size()) != n)
            fail("parameter count changed");
        QList<WireValue> list;
        list.reserve(qsizetype(n));
        for (quint64 i = 0; i < n; ++i)
            list.append(value(false, expected ? &expected->at(qsizetype(i)) : nullptr));
        return list;
    }

    // Walks the members of the message map, handing each key to `member`,
    // which must consume the value or return false to have it skipped.
    template <typename F> void members(F member)
    {
        const quint64 n = in.map();
        if (n == 0)
            fail("empty message");
        for (quint64 i = 0; i < n; ++i) {
            const QString key = in.text();
            if (!member(key))
                in.skip();
        }
        if (!in.atEnd())
            fail("data after the message");
    }
};

} // namespace

QByteArray encodeHello(const Hello &h)
{
    return encodeMap(5, [&](CborWriter &w) {
        w.text(QLatin1StringView("msg")); w.text(QLatin1StringView("hello"));
        w.text(QLatin1StringView("protocol")); w.integer(h.protocol);
        w.text(QLatin1StringView("machine")); w.text(h.machineId);
        w.text(QLatin1StringView("user")); w.text(h.user);
        w.text(QLatin1StringView("password")); w.text(h.password);
    });
}

QByteArray encodeCall(const CallRequest &c)
{
    return encodeMap(4, [&](CborWriter &w) {
        w.text(QLatin1StringView("msg")); w.text(QLatin1StringView("call"));
        w.text(QLatin1StringView("type")); w.text(c.commandType);
        w.text(QLatin1StringView("command")); w.text(c.commandText);
        w.text(QLatin1StringView("params")); writeValues(w, c.params);
    });
}

QByteArray encodeReply(const Reply &rep)
{
    return encodeMap(rep.ok ? 4 : 3, [&](CborWriter &w) {
        w.text(QLatin1StringView("msg")); w.text(QLatin1StringView("reply"));
        w.text(QLatin1StringView("ok")); w.boolean(rep.ok);
        if (!rep.ok) {
            w.text(QLatin1StringView("error")); w.text(rep.error);
            return;
        }
        w.text(QLatin1StringView("out")); writeValues(w, rep.out);
        w.text(QLatin1StringView("result")); writeValue(w, rep.result);
    });
}

MessageKind peekMessageKind(const QByteArray &body)
{
    Reader rd(body, 0);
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
    Reader rd(body, 0);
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

CallHeader decodeCallHeader(const QByteArray &body)
{
    Reader rd(body, 0);
    CallHeader h;
    QString msg;
    bool haveCommand = false;
    rd.members([&](const QString &key) {
        if (key == QLatin1String("msg")) msg = rd.text();
        else if (key == QLatin1String("type")) h.commandType = rd.text();
        else if (key == QLatin1String("command")) { h.commandText = rd.text(); haveCommand = true; }
        else if (key == QLatin1String("params")) {
            // Counted and stepped over, nothing built.
            h.paramsAt = rd.in.offset();
            const quint64 n = rd.in.array();
            h.paramCount = qsizetype(n);
            for (quint64 i = 0; i < n; ++i)
                rd.in.skip();
        }
        else return false;
        return true;
    });
    if (msg != QLatin1String("call") || !haveCommand)
        fail("call expected");
    return h;
}

namespace {
QList<WireValue> readParams(const QByteArray &body, const CallHeader &header, const QList<WireValue::Kind> *expected)
{
    if (header.paramsAt < 0)
        return {};
    Reader rd(CborReader(body.constData(), body.size()).at(header.paramsAt), kMaxCallElements);
    return rd.values(expected);
}
} // namespace

QList<WireValue> decodeCallParams(const QByteArray &body, const CallHeader &header,
                                  const QList<WireValue::Kind> &expected)
{
    if (expected.size() != header.paramCount)
        fail("parameter kinds do not fit the count");
    return readParams(body, header, &expected);
}

CallRequest decodeCall(const QByteArray &body)
{
    const CallHeader h = decodeCallHeader(body);
    return CallRequest{h.commandType, h.commandText, readParams(body, h, nullptr)};
}

Reply decodeReply(QByteArray body)
{
    Reply rep;
    qsizetype streamStart = -1, streamLength = 0;
    {
        Reader rd(body, kMaxReplyElements);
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
