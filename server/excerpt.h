#pragma once
// A bounded excerpt of a text that may come from outside (a search, an SQL
// error quoting it), for a log line or an error reply: never more than a
// few hundred characters of any input, on one line.

#include <QString>

namespace ravel::server {

constexpr int kMaxExcerptChars = 300;

// The text with control characters as blanks, cut to maxChars with "…".
QString excerpt(const QString &text, int maxChars = kMaxExcerptChars);
QString excerpt(const char *text, int maxChars = kMaxExcerptChars);

} // namespace ravel::server
