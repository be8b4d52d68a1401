#pragma once
// Command-line words of ravel-call turned into the wire values of a method's
// input parameters, by the catalogue's parameter types.

#include "service/methodcatalogue.h"
#include "service/transferrecords.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace ravel::tools {

// A user-record parameter takes no word: it is `user`. Numbers use the C
// notation ("12", "-3", "1.5"); booleans are true/false or 1/0. Nothing,
// with *error set, when the words do not fit.
std::optional<QList<WireValue>> parseCallArguments(const MethodInfo &method, const QStringList &words,
                                                   const TSonucBilgisi &user, QString *error);

// "BuyukGetir idsi:string" (user-record parameters left out, as they take no word).
QString methodSynopsis(const MethodInfo &method);

} // namespace ravel::tools
