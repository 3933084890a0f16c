#include "host/web_process_heaps.hpp"

#include <glib.h>

namespace app_lib::host {
namespace {

// Each setting below was measured on WebKitGTK 2.50.6 (Debian 12's
// libwebkit2gtk-4.1-0 2.50.6-1~deb12u2). One the engine no longer heeds
// changes nothing a test sees, so the benchmarks are what shows that it
// stopped working: the day of use (bench/ui/long-day.mjs) for the memory an
// hour keeps, and the interface benchmark (bench/ui/ui-bench.mjs) for a PDF's
// peak and the frames a release holds; what each showed stands beside it.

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
// A PDF of 10,000 peaking some 0.8 GB higher again shows that the engine reads
// them no more.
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

// Left alone, a web process frees its caches only once it nears the machine's
// whole memory, so a day of use kept what each page visit and each PDF had
// filled: the caches of styles, fonts and decoded resources, the code compiled
// for scripts since run no more, the allocator's freed pages. Over the strict
// mark a process releases all of it at every look, as under real pressure,
// which the program's page is from the first tournament opened (its web
// process holds 150 MiB and more). A release holds the page for 80 to 100 ms
// (it collects the script heap at once), so it comes every five minutes: an
// hour of use at 2,500 participants then grew its memory by 7 to 8 %, where it
// had grown by 17 to 18 %; looking every half minute held it no lower. What a
// release drops is made again when next needed. No process is ever ended for
// its memory (the kill mark stays off).
// An hour growing by 17 % again shows that the release no longer comes.
constexpr guint memory_limit_mib = 1024;
constexpr double conservative_mark = 0.05;  // of the limit: 51 MiB
constexpr double strict_mark = 0.1;         // 102 MiB
constexpr double look_every_s = 300;

}  // namespace

void limit_web_process_heaps() {
    for (const auto& option : options) g_setenv(option.variable, option.value, FALSE);
}

GRef<WebKitWebContext> new_web_context(const std::optional<WebProcessModuleFolder>& module) {
    g_autoptr(WebKitMemoryPressureSettings) pressure = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(pressure, memory_limit_mib);
    webkit_memory_pressure_settings_set_conservative_threshold(pressure, conservative_mark);
    webkit_memory_pressure_settings_set_strict_threshold(pressure, strict_mark);
    webkit_memory_pressure_settings_set_poll_interval(pressure, look_every_s);
    auto context = GRef<WebKitWebContext>::adopt(
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", pressure, nullptr)));
    if (module) webkit_web_context_set_web_extensions_directory(context.get(), module->path().c_str());
    return context;
}

}  // namespace app_lib::host
