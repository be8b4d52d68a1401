/*
 * Keeps one handler per catalogue method name. add refuses names outside the catalogue and second
 * handlers; find returns a pointer into the hash or null; methods returns the registered names.
 */
#include "methodregistry.h"

#include "service/methodcatalogue.h"

#include <algorithm>

namespace ravel::server {

void MethodRegistry::add(const QString &method, MethodHandler handler)
{
    if (!findMethod(method))
        throw std::logic_error("handler for a method outside the catalogue: " + method.toStdString());
    if (m_handlers.contains(method))
        throw std::logic_error("second handler for " + method.toStdString());
    m_handlers.insert(method, std::move(handler));
}

const MethodHandler *MethodRegistry::find(const QString &method) const
{
    const auto it = m_handlers.constFind(method);
    return it == m_handlers.cend() ? nullptr : &it.value();
}

QStringList MethodRegistry::methods() const
{
    // The keys are sorted because QHash gives them in no fixed order.
    QStringList names = m_handlers.keys();
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace ravel::server
