/*
 * Reads one call's arguments by parameter name. The name is looked up in the method's catalogue
 * entry, and that entry's position selects the value from the value list. The typed readers all go
 * through value.
 */
#include "methodarguments.h"

#include <stdexcept>

namespace ravel::server {

Arguments::Arguments(const MethodInfo &method, const QList<WireValue> &values)
    : m_method(method), m_values(values)
{
}

// This is a linear search, and position i in params indexes m_values, so the values must already
// match the parameter list in count and order.
const WireValue &Arguments::value(const char *name, ParamType type) const
{
    const QLatin1String wanted(name);
    for (qsizetype i = 0; i < m_method.params.size(); ++i) {
        const ParamInfo &p = m_method.params.at(i);
        if (p.name != wanted)
            continue;
        // A name found under the wrong type throws; the message names both the declared type and
        // the requested one.
        if (p.type != type)
            throw std::logic_error(QStringLiteral("%1.%2 is %3, read as %4")
                                       .arg(m_method.name, p.name, paramTypeName(p.type), paramTypeName(type))
                                       .toStdString());
        return m_values.at(i);
    }
    throw std::logic_error(
        QStringLiteral("%1 has no parameter named \"%2\"").arg(m_method.name, wanted).toStdString());
}

int Arguments::integer(const char *name) const
{
    return value(name, ParamType::Int32).scalar.toInt();
}

double Arguments::number(const char *name) const
{
    return value(name, ParamType::Double).scalar.toDouble();
}

QString Arguments::text(const char *name) const
{
    return value(name, ParamType::String).scalar.toString();
}

TSonucBilgisi Arguments::user(const char *name) const
{
    return Unmarshal<TSonucBilgisi>(value(name, ParamType::Object).object);
}

} // namespace ravel::server
