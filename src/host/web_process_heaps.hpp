#pragma once

namespace app_lib::host {

// Tells the web engine's script collector to collect garbage before a heap
// has grown much past what it held alive at the last full collection. Must run
// before the first web view starts its processes, which take this process's
// environment. A value already set in the environment is kept.
void limit_script_heap_growth();

}  // namespace app_lib::host
