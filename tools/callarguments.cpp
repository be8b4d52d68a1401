/*
 * Turns command-line words into wire values for a catalogued method's parameters, and builds the
 * one-line usage text for a method. Every non-object parameter takes exactly one word, parsed by
 * its declared type. An object parameter takes no word; it is accepted only when it is the
 * user-record type, and then it is filled from the record the caller passes in. The word count is
 * checked before any parsing, so a count mismatch is reported before any word is looked at.
 */
#include "callarguments.h"

namespace ravel::tools {

namespace {

bool takesWord(const ParamInfo &p)
{
    // Object parameters are the only kind that take no word. Both the argument count and the
    // synopsis use this test, so the two always agree.
    return p.type != ParamType::Object;
}

std::optional<WireValue> parseWord(const ParamInfo &p, const QString &word, QString *error)
{
    bool ok = false;
    // Every case that fails to parse leaves the switch and reaches the shared error below. Object
    // also lands there, because it never has a word to parse.
    switch (p.type) {
    case ParamType::String:
        return WireValue::string(word);
    case ParamType::Int32: {
        const int v = word.toInt(&ok);
        if (ok)
            return WireValue::int32(v);
        break;
    }
    case ParamType::Int64: {
        const qint64 v = word.toLongLong(&ok);
        if (ok)
            return WireValue::int64(v);
        break;
    }
    case ParamType::Double: {
        const double v = word.toDouble(&ok);
        if (ok)
            return WireValue::real(v);
        break;
    }
    case ParamType::Bool:
        if (word == QLatin1String("true") || word == QLatin1String("1"))
            return WireValue::boolean(true);
        if (word == QLatin1String("false") || word == QLatin1String("0"))
            return WireValue::boolean(false);
        break;
    case ParamType::Object:
        break;
    }
    *error = QStringLiteral("%1 is %2; \"%3\" is not one").arg(p.name, paramTypeName(p.type), word);
    return std::nullopt;
}

} // namespace

std::optional<QList<WireValue>> parseCallArguments(const MethodInfo &method, const QStringList &words,
                                                   const TSonucBilgisi &user, QString *error)
{
    qsizetype needed = 0;
    for (const ParamInfo &p : method.params)
        needed += takesWord(p) ? 1 : 0;
    // For example, parameters (string, TSonucBilgisi, int32) need 2 words, so 3 words give "…
    // takes 2 argument(s), 3 given".
    if (words.size() != needed) {
        *error = QStringLiteral("%1 takes %2 argument(s), %3 given").arg(method.name).arg(needed).arg(words.size());
        return std::nullopt;
    }
    QList<WireValue> values;
    qsizetype next = 0;
    for (const ParamInfo &p : method.params) {
        if (!takesWord(p)) {
            // An object parameter of any other type cannot be filled from the command line, so the
            // whole call is refused.
            if (p.objectType != QLatin1String(TSonucBilgisi::kTypeName)) {
                *error = QStringLiteral("%1 (%2) cannot be given on the command line").arg(p.name, p.objectType);
                return std::nullopt;
            }
            values.append(WireValue::obj(Marshal(user)));
            continue;
        }
        // next moves forward only for parameters that take a word, so the words map onto those
        // parameters in catalogue order. The count check above keeps next within words.
        const std::optional<WireValue> v = parseWord(p, words.at(next++), error);
        if (!v)
            return std::nullopt;
        values.append(*v);
    }
    return values;
}

QString methodSynopsis(const MethodInfo &method)
{
    QString s = method.name;
    for (const ParamInfo &p : method.params)
        if (takesWord(p))
            s += QLatin1Char(' ') + p.name + QLatin1Char(':') + paramTypeName(p.type);
    return s;
}

} // namespace ravel::tools
