#pragma once
// What the server accepts in the arguments of each remote method, beyond
// what the codec already bounds: the catalogue's count and kinds, and one
// table of rules keyed by method and parameter for every text (its length,
// a search's words, control characters) and for the user record. Checked in
// one place, the dispatcher, before any handler runs; a refusal names the
// method and the argument in Turkish.

#include "service/methodcatalogue.h"

#include <QList>
#include <QString>

namespace ravel::server {

struct TextRule {
    int maxChars = 0;
    int maxWords = 0;         // 0: any number (only searches count words)
    bool multiLine = false;   // line breaks and tabs allowed; other control characters never
    QString label = {};       // what the text is, for the refusal ("makine kimliği")
};

// Every text member of a user record argument is at most this long.
constexpr int kMaxRecordTextChars = 200;

// The rule of a text parameter; null when the method has no such text.
const TextRule *textRule(const QString &method, const QString &param);

// Why the table of rules does not fit the catalogue (a text parameter
// without a rule, a rule for no text parameter), or empty.
QString rulesMismatch();

// Why a call with `count` arguments cannot be for the method, or empty.
QString argumentCountProblem(const MethodInfo &method, qsizetype count);

// Why the arguments are refused, or empty: the wrong count or kinds, a text
// beyond its rule, a user record that is missing, is not a TSonucBilgisi,
// has a member of the wrong type or a text beyond kMaxRecordTextChars.
QString argumentProblem(const MethodInfo &method, const QList<WireValue> &args);

} // namespace ravel::server
