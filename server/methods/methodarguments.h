#pragma once
// The arguments of one call as its handler reads them: by the names the
// shared catalogue gives the method's parameters, each as the catalogue's
// type. Their count, kinds and rules are checked before the handler runs
// (argumentrules.h), so a read of a well-named parameter cannot fail.
//
// A name the method does not have, or a read as another type, is a fault of
// the handler, not of the caller: it throws std::logic_error, which the
// dispatcher answers as a server error and logs. The first call that
// reaches the read shows it; the server tests call every method.

#include "service/methodcatalogue.h"
#include "service/transferrecords.h"

#include <QList>
#include <QString>

namespace ravel::server {

class Arguments {
public:
    // Both must outlive the reader.
    Arguments(const MethodInfo &method, const QList<WireValue> &values);

    int integer(const char *name) const;          // int32
    double number(const char *name) const;        // double
    QString text(const char *name) const;         // string
    TSonucBilgisi user(const char *name) const;   // a user record

    const QString &method() const { return m_method.name; }

private:
    const WireValue &value(const char *name, ParamType type) const;

    const MethodInfo &m_method;
    const QList<WireValue> &m_values;
};

} // namespace ravel::server
