#pragma once
// The registry this server answers from: every handler group of
// server/methods added to one MethodRegistry.

#include "server/methods/catalogmethods.h"
#include "server/methods/methodregistry.h"

namespace ravel::server {

// Throws std::logic_error when a handler names a method outside the
// catalogue or a second handler names the same one.
MethodRegistry buildMethodRegistry(const SearchLimits &search = {});

} // namespace ravel::server
