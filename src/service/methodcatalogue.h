#pragma once
// The remote methods of TServerMethods1 that this system calls, as data: one
// table shared by the client, the application server and ravel-call.

#include "wirevalue.h"

#include <QList>
#include <QString>

namespace ravel {

enum class ParamType { String, Int32, Int64, Double, Bool, Object };
enum class ResultKind { None, String, Int32, Bool, Object, Reader, Packet, Stream };

struct ParamInfo {
    QString name;
    ParamType type = ParamType::String;
    QString objectType;   // qualified class name of an Object parameter
};

struct MethodInfo {
    QString name;
    QList<ParamInfo> params;   // inputs in wire order
    QList<ParamInfo> outs;     // out parameters after the inputs (stream sizes)
    ResultKind result = ResultKind::None;
    QString resultType;        // qualified class name of an Object result
};

const QList<MethodInfo> &allMethods();
const MethodInfo *findMethod(const QString &name);

QString paramTypeName(ParamType t);     // "string", "int32", ... as on the wire
QString resultKindName(ResultKind k);   // "none", "string", ..., "stream"

// The wire kind a value of this parameter type travels as.
WireValue::Kind wireKindOf(ParamType t);

// Why `args` do not fit the method's inputs, or empty when they do. A null
// value is accepted for an Object parameter only; an object must carry the
// parameter's class name.
QString argumentMismatch(const MethodInfo &method, const QList<WireValue> &args);
// Why a reply's out parameters and result do not fit the method, or empty.
QString resultMismatch(const MethodInfo &method, const QList<WireValue> &outs,
                       const WireValue &result);

} // namespace ravel
