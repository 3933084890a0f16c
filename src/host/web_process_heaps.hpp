#pragma once

#include <webkit2/webkit2.h>

#include <optional>

#include "host/gobject_ref.hpp"
#include "host/web_process_module.hpp"

namespace app_lib::host {

// Keeps the web engine's heaps close to what its processes use: the script
// collector collects garbage before a heap has grown much past what it held
// alive at the last full collection, and the C library's allocator keeps few
// pools of freed memory. Must run before the first web view starts its
// processes, which take this process's environment. A value already set in the
// environment is kept.
void limit_web_process_heaps();

// The web context of the program's windows, whose web processes look at their
// memory every five minutes and give back what they hold but no longer need,
// and load the program's module from `module` where there is one.
GRef<WebKitWebContext> new_web_context(const std::optional<WebProcessModuleFolder>& module);

}  // namespace app_lib::host
