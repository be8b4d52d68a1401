#pragma once
// Encoding of a complete address before it is handed to a browser.

#include <QString>

namespace ravel {

// Splits the address into scheme, host, path, query and fragment; scheme,
// host and the separators ("://", "/", "?", "&", "=", "#") stay, and every
// character of path, query and fragment that an address cannot carry
// becomes "%XX" per byte of its UTF-8 form (a blank becomes "%20"). An
// existing "%XX" escape is kept as it is.
QString UrlEncode(const QString &url);

} // namespace ravel
