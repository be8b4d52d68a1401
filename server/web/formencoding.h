#pragma once
// What the pages receive: form bodies (application/x-www-form-urlencoded)
// read strictly, and the payment page's address read leniently, as the
// client builds it without encoding its values.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace ravel::server {

using FormFields = QHash<QString, QString>;

// The fields of a form body, or nothing when it is not well formed: a
// broken or non-hex escape, text that is not UTF-8, a control character
// other than a line break or tab, a field named twice, more than maxFields
// fields. '+' is a blank.
std::optional<FormFields> parseFormBody(const QByteArray &body, int maxFields = 32);

// The values of the keys of a query, each running up to the next key of
// the list that follows it ("&key="), so that a value may hold '&' or '='
// as the client leaves them in. Keys missing from the query are empty.
// Escapes are decoded where they are well formed; '+' stays as it is.
FormFields parseLenientQuery(const QByteArray &rawQuery, const QStringList &keys);

} // namespace ravel::server
