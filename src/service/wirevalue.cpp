/*
 * Gives each WireValue kind its lowercase name. The switch covers all ten kinds, so the empty
 * string at its end is reached only for a value outside the enum, such as one made by a cast.
 */
#include "wirevalue.h"

namespace ravel {

QString wireKindName(WireValue::Kind k)
{
    switch (k) {
    case WireValue::Kind::Null: return QStringLiteral("null");
    case WireValue::Kind::String: return QStringLiteral("string");
    case WireValue::Kind::Int32: return QStringLiteral("int32");
    case WireValue::Kind::Int64: return QStringLiteral("int64");
    case WireValue::Kind::Double: return QStringLiteral("double");
    case WireValue::Kind::Bool: return QStringLiteral("bool");
    case WireValue::Kind::Object: return QStringLiteral("object");
    case WireValue::Kind::Reader: return QStringLiteral("reader");
    case WireValue::Kind::Packet: return QStringLiteral("packet");
    case WireValue::Kind::Stream: return QStringLiteral("stream");
    }
    return QString();
}

} // namespace ravel
