#pragma once
// One value as it crosses the wire: a tagged scalar, a transfer object in
// its JSON object form, a record set (reader or data packet) or a byte stream.

#include "memtable.h"

#include <QByteArray>
#include <QCborMap>
#include <QString>
#include <QVariant>
#include <memory>

namespace ravel {

struct WireValue {
    enum class Kind { Null, String, Int32, Int64, Double, Bool, Object, Reader, Packet, Stream };

    Kind kind = Kind::Null;
    QVariant scalar;                    // String, Int32, Int64, Double, Bool
    QCborMap object;                    // Object: {"type", "id", "fields"}, members in order
    std::shared_ptr<MemTable> table;    // Reader, Packet
    QByteArray bytes;                   // Stream

    static WireValue null() { return {}; }
    static WireValue string(const QString &s) { return scalarOf(Kind::String, s); }
    static WireValue int32(qint32 v) { return scalarOf(Kind::Int32, v); }
    static WireValue int64(qint64 v) { return scalarOf(Kind::Int64, v); }
    static WireValue real(double v) { return scalarOf(Kind::Double, v); }
    static WireValue boolean(bool v) { return scalarOf(Kind::Bool, v); }
    static WireValue obj(const QCborMap &o) { WireValue w; w.kind = Kind::Object; w.object = o; return w; }
    static WireValue reader(std::shared_ptr<MemTable> t) { return tableOf(Kind::Reader, std::move(t)); }
    static WireValue packet(std::shared_ptr<MemTable> t) { return tableOf(Kind::Packet, std::move(t)); }
    static WireValue stream(const QByteArray &b) { WireValue w; w.kind = Kind::Stream; w.bytes = b; return w; }

    bool isNull() const { return kind == Kind::Null; }

private:
    static WireValue scalarOf(Kind k, const QVariant &v) { WireValue w; w.kind = k; w.scalar = v; return w; }
    static WireValue tableOf(Kind k, std::shared_ptr<MemTable> t) { WireValue w; w.kind = k; w.table = std::move(t); return w; }
};

QString wireKindName(WireValue::Kind k);   // "string", "int32", ... as in docs/protocol.md

} // namespace ravel
