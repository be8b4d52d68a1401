/*
 * Converts the wire values of one answered call into CBOR and then into the JSON that gets
 * printed. Scalars map directly and objects pass through as their stored CBOR. Record sets become
 * a columns/rows table, and byte streams are reduced to their size and SHA-256 hex digest instead
 * of their bytes. callOutputJson puts the result under "result" and names out values by the
 * method's declared out parameters. ToOrderedJson does the final text conversion.
 */
#include "calloutput.h"

#include "service/orderedjson.h"

#include <QCborArray>
#include <QCborMap>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>

namespace ravel::tools {

namespace {

QCborValue cell(FieldType type, const QVariant &v)
{
    // Invalid and null variants both become JSON null before any conversion could turn them into
    // 0, false or "".
    if (!v.isValid() || v.isNull())
        return QCborValue(QCborValue::Null);
    switch (type) {
    case FieldType::Integer:
    case FieldType::Int64: return QCborValue(v.toLongLong());
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd: return QCborValue(v.toDouble());
    case FieldType::Boolean: return QCborValue(v.toBool());
    // Dates and timestamps are written as ISO 8601 text, with timestamps keeping milliseconds.
    case FieldType::Date: return QCborValue(v.toDate().toString(Qt::ISODate));
    case FieldType::DateTime: return QCborValue(v.toDateTime().toString(Qt::ISODateWithMs));
    case FieldType::Blob: return QCborValue(v.toByteArray());
    case FieldType::String: break;
    }
    // String fields, and any value whose case breaks out of the switch, are written in their text
    // form.
    return QCborValue(v.toString());
}

QCborValue table(const MemTable *t)
{
    QCborArray columns;
    QCborArray rows;
    // A null table still yields {"columns":[],"rows":[]}, so both keys are always present.
    if (t) {
        for (const FieldDef &f : t->fields()) {
            QCborMap column;
            column.insert(QStringLiteral("name"), f.name);
            column.insert(QStringLiteral("type"), fieldTypeName(f.type));
            columns.append(column);
        }
        for (int r = 0; r < t->recordCount(); ++r) {
            QCborArray row;
            for (int c = 0; c < t->fieldCount(); ++c)
                row.append(cell(t->fields().at(c).type, t->value(r, c)));
            rows.append(row);
        }
    }
    QCborMap out;
    out.insert(QStringLiteral("columns"), columns);
    out.insert(QStringLiteral("rows"), rows);
    return out;
}

} // namespace

QCborValue wireValueToCbor(const WireValue &value)
{
    switch (value.kind) {
    case WireValue::Kind::Null: return QCborValue(QCborValue::Null);
    case WireValue::Kind::String: return QCborValue(value.scalar.toString());
    case WireValue::Kind::Int32:
    // Int32 and Int64 both go through toLongLong, so one CBOR integer holds either range.
    case WireValue::Kind::Int64: return QCborValue(value.scalar.toLongLong());
    case WireValue::Kind::Double: return QCborValue(value.scalar.toDouble());
    case WireValue::Kind::Bool: return QCborValue(value.scalar.toBool());
    case WireValue::Kind::Object: return value.object;
    case WireValue::Kind::Reader:
    case WireValue::Kind::Packet: return table(value.table.get());
    case WireValue::Kind::Stream: {
        QCborMap s;
        s.insert(QStringLiteral("size"), qint64(value.bytes.size()));
        s.insert(QStringLiteral("sha256"), QString::fromLatin1(
            QCryptographicHash::hash(value.bytes, QCryptographicHash::Sha256).toHex()));
        return s;
    }
    }
    // Reached only when kind holds a value outside the listed enumerators.
    return QCborValue(QCborValue::Null);
}

QByteArray callOutputJson(const MethodInfo &method, const WireValue &result, const QList<WireValue> &outs)
{
    QCborMap out;
    out.insert(QStringLiteral("result"), wireValueToCbor(result));
    if (!method.outs.isEmpty()) {
        QCborMap named;
        // Names and values are paired by position, and the shorter list bounds the loop. Surplus
        // values, or out parameters without a value, are left out instead of being indexed.
        for (qsizetype i = 0; i < method.outs.size() && i < outs.size(); ++i)
            named.insert(method.outs.at(i).name, wireValueToCbor(outs.at(i)));
        out.insert(QStringLiteral("out"), named);
    }
    return ToOrderedJson(out);
}

} // namespace ravel::tools
