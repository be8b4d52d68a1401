#pragma once
// The JSON that ravel-call prints for one answered call:
//   {"result": ..., "out": {"size": ...}}
// Objects keep their JSON object form with members in declared order;
// record sets become {"columns":[{"name","type"}...],"rows":[[...]...]};
// byte streams {"size","sha256"}. "out" appears for methods with out
// parameters, keyed by the parameters' names.

#include "service/methodcatalogue.h"

#include <QByteArray>
#include <QCborValue>

namespace ravel::tools {

QCborValue wireValueToCbor(const WireValue &value);
QByteArray callOutputJson(const MethodInfo &method, const WireValue &result, const QList<WireValue> &outs);

} // namespace ravel::tools
