#pragma once
// Folding for searches. The client's search box turns every Turkish letter
// into its plain Latin capital while typing ("ş" -> "S", "ı" and "i" -> "I"),
// so a search must find "FİLTRE" for "FILTRE" and "ŞANZIMAN" for "SANZIMAN":
// both sides fold to lower-case plain Latin letters (İ, I, ı, i -> i;
// Ş -> s, Ğ -> g, Ü -> u, Ö -> o, Ç -> c), everything else to lower case.

#include <QString>
#include <QStringList>

namespace ravel::server {

QString turkishFold(const QString &text);

// The folded words of a search text (split at blanks, empty words dropped).
QStringList foldedTokens(const QString &text);

} // namespace ravel::server
