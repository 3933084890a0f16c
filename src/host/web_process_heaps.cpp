#include "host/web_process_heaps.hpp"

#include <glib.h>

namespace app_lib::host {
namespace {

struct HeapOption {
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
constexpr HeapOption options[] = {
    {"JSC_heapGrowthMaxIncrease", "0.25"},  // machines with 16 GB or more
    {"JSC_smallHeapGrowthFactor", "1.25"},  // smaller machines, heap under a quarter of the memory
    {"JSC_mediumHeapGrowthFactor", "1.25"},  // smaller machines, heap under half of it
    {"JSC_largeHeapSize", "4194304"},       // below this no collection is forced
    // The C library gives each thread that allocates a pool of its own, up to eight
    // per core, and keeps what is freed in a pool for that pool. The web process runs
    // some forty threads, a worker for each PDF among them; with two pools it held
    // 20 to 35 MiB less all through a day of use at 2,500 participants, and its pages
    // drew as fast.
    {"MALLOC_ARENA_MAX", "2"},
};

}  // namespace

void limit_web_process_heaps() {
    for (const auto& option : options) g_setenv(option.variable, option.value, FALSE);
}

}  // namespace app_lib::host
