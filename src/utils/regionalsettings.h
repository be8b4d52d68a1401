#pragma once
// The regional settings the client formats numbers and money with: the
// user's own, or the Turkish ones of a dealer's machine when the user has
// none. The application server writes its texts (the overdue warning's
// amounts among them) in Turkish, so a user without settings would otherwise
// see "1,340.41" in the grids beside "1.609,16 TL" in those texts.

#include <QProcessEnvironment>

namespace ravel {

// Whether the environment names numeric regional settings of the user's
// own, resolved as the C library does: LC_ALL, else LC_NUMERIC, else LANG.
// Unset, empty, "C", "C.<codeset>" and "POSIX" are none.
bool HasOwnRegionalSettings(const QProcessEnvironment &env);

// Makes the default QLocale of the process the user's own settings, or
// Turkish (Turkey) when the process environment has none.
void ApplyRegionalSettings();

} // namespace ravel
