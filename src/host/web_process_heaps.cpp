#include "host/script_heap.hpp"

#include <glib.h>

namespace app_lib::host {
namespace {

struct EngineOption {
    const char* variable;
    const char* value;
};

// The engine reads its options from JSC_<name> variables. By default a heap may
// grow to four times what it kept alive (twice on machines under 16 GB) before a
// full collection, and every page visit leaves the lists it read as old
// garbage, so memory climbed visit after visit until such a collection. With
// these a heap grows by about a quarter on any machine, and a heap is left
// alone only up to 4 MiB: the collections this adds cost a page visit about
// 15 ms at 2,500 participants, and spare a PDF of 10,000 about 0.8 GB.
constexpr EngineOption options[] = {
    {"JSC_heapGrowthMaxIncrease", "0.25"},  // machines with 16 GB or more
    {"JSC_smallHeapGrowthFactor", "1.25"},  // smaller machines, heap under a quarter of the memory
    {"JSC_mediumHeapGrowthFactor", "1.25"},  // smaller machines, heap under half of it
    {"JSC_largeHeapSize", "4194304"},       // below this no collection is forced
};

}  // namespace

void limit_script_heap_growth() {
    for (const auto& option : options) g_setenv(option.variable, option.value, FALSE);
}

}  // namespace app_lib::host
