/*
 * Builds the MethodRegistry from registerLoginMethods.
 */
#include "loginmethods.h"

namespace ravel::server {

MethodRegistry buildMethodRegistry()
{
    MethodRegistry registry;
    registerLoginMethods(registry);
    return registry;
}

} // namespace ravel::server
