#pragma once
// The messages of the wire protocol (docs/protocol.md) and their CBOR
// encoding. Every frame body is exactly one of these.

#include "wirevalue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <stdexcept>

namespace ravel {

constexpr int kProtocolVersion = 1;
constexpr const char *kCommandType = "DataSnap.ServerMethod";
constexpr const char *kCommandPrefix = "TServerMethods1.";

// A body that is not a well-formed message.
class ProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest machine ID, user name and password a handshake may carry.
constexpr int kMaxMachineIdLength = 200;
constexpr int kMaxCredentialLength = 200;

// Client -> server, first frame of every connection.
struct Hello {
    int protocol = kProtocolVersion;
    QString machineId;   // empty before login
    QString user;
    QString password;
};

// Client -> server: one remote method call.
struct CallRequest {
    QString commandType = kCommandType;
    QString commandText;             // "TServerMethods1." + method
    QList<WireValue> params;         // input parameters by position
};

// Server -> client: answer to Hello or CallRequest.
struct Reply {
    bool ok = true;
    QString error;                   // server's message when !ok
    QList<WireValue> out;            // out parameters in order
    WireValue result;
};

enum class MessageKind { Hello, Call, Reply };

// What decoding one body may build besides what its length allows (every
// element takes at least one byte of it): elements in all, counting each
// array element and each map key and value. A call carries a few dozen.
constexpr quint64 kMaxCallElements = 4096;
constexpr quint64 kMaxReplyElements = 64'000'000;

// What a call names, read before its parameters and without building them,
// so that a receiver can refuse the call by its method and parameter count
// before it decodes anything else the caller sent.
struct CallHeader {
    QString commandType = kCommandType;
    QString commandText;
    qsizetype paramCount = 0;
    qsizetype paramsAt = -1;   // where the parameter array starts in the body
};

QByteArray encodeHello(const Hello &h);
QByteArray encodeCall(const CallRequest &c);
QByteArray encodeReply(const Reply &r);

// Each decoder throws ProtocolError on a malformed body.
MessageKind peekMessageKind(const QByteArray &body);
Hello decodeHello(const QByteArray &body);
CallRequest decodeCall(const QByteArray &body);
CallHeader decodeCallHeader(const QByteArray &body);
// The parameters of a call whose header was read. A value is built only
// when it is null or of the kind `expected` names for its position (one
// entry per parameter); any other value is skipped and given back with its
// kind and no content, for the receiver to refuse.
QList<WireValue> decodeCallParams(const QByteArray &body, const CallHeader &header,
                                  const QList<WireValue::Kind> &expected);
// Takes the body by value: a stream result keeps the body's storage (pass
// it with std::move to avoid copying large streams).
Reply decodeReply(QByteArray body);

} // namespace ravel
