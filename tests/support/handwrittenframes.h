#pragma once
// Message bodies written member by member, for what the encoder never
// writes: counts beyond the body, explosive tables and objects, parameters
// of a kind the method does not take.

#include "service/cborwriter.h"

#include <QByteArray>
#include <QString>

namespace ravel::test {

// Opens a message map of four members with its "msg" member; the caller
// writes the other three.
void openMessage(CborWriter &w, QLatin1StringView msg);

// The body of a call to commandText up to the value of "params": the caller
// appends the parameter array.
QByteArray callHead(const QString &commandText);

// Opens a tagged value, [tag, value]: the caller writes the value.
void tagged(CborWriter &w, const char *tag);

} // namespace ravel::test
