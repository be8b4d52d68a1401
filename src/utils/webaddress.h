#pragma once
// Addresses on the firm's web host.

#include <QString>

namespace ravel {

// The host's root with its secure scheme: "https://" + host, or the host as
// it stands when it names its own scheme (a demo host without TLS); no
// trailing "/".
QString WebHostRoot(const QString &webHost);

} // namespace ravel
