#pragma once
// JSON text of a CBOR value with map members in their stored order
// (QJsonDocument sorts keys, which would hide the declared field order).

#include <QByteArray>
#include <QCborValue>

namespace ravel {

// Byte strings become base64 text; doubles use the shortest exact form.
QByteArray ToOrderedJson(const QCborValue &value);

} // namespace ravel
