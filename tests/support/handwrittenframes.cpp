/*
 * Writes the fixed front parts of CBOR message bodies with CborWriter, so tests can finish them by
 * hand.
 */
#include "handwrittenframes.h"

#include "service/wiremessages.h"

namespace ravel::test {

void openMessage(CborWriter &w, QLatin1StringView msg)
{
    w.map(4);
    w.text(QLatin1StringView("msg"));
    w.text(msg);
}

// The map of four is msg, type, command and params, and the body ends where the params value
// belongs.
QByteArray callHead(const QString &commandText)
{
    QByteArray body;
    CborWriter w(body);
    openMessage(w, QLatin1StringView("call"));
    w.text(QLatin1StringView("type"));
    w.text(QLatin1StringView(kCommandType));
    w.text(QLatin1StringView("command"));
    w.text(commandText);
    w.text(QLatin1StringView("params"));
    return body;
}

void tagged(CborWriter &w, const char *tag)
{
    w.array(2);
    w.text(QLatin1StringView(tag));
}

} // namespace ravel::test
